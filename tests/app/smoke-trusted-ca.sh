#!/usr/bin/env bash
# Starts the program with a user settings file that trusts one more CA (reading it loads Qt's TLS backend): the
# first frame must come without any Qt warning. Usage: smoke-trusted-ca.sh <corvane binary>
set -eu
bin=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/config/Corvane" "$tmp/data" "$tmp/runtime"
chmod 700 "$tmp/runtime"
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj "/CN=smoke test CA" -keyout "$tmp/ca.key" \
  -out "$tmp/config/Corvane/ca.pem" 2>/dev/null
printf '{"trustedCaCertificates": ["ca.pem"]}\n' > "$tmp/config/Corvane/settings.json"
HOME="$tmp" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_RUNTIME_DIR="$tmp/runtime" \
  "$bin" --startup-probe 2>&1
