#!/usr/bin/env bash
# `corvane --headless` as a service manager runs it: tokens from $CREDENTIALS_DIRECTORY, then SIGTERM, which must
# end it the ordinary way (exit 0, its event log written), not by the signal. Usage: smoke-headless-term.sh <corvane>
set -eu
bin=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/config" "$tmp/data" "$tmp/runtime" "$tmp/credentials"
chmod 700 "$tmp/runtime" "$tmp/credentials"
HOME="$tmp" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data" XDG_RUNTIME_DIR="$tmp/runtime" \
  CREDENTIALS_DIRECTORY="$tmp/credentials" "$bin" --headless 2>"$tmp/stderr" &
pid=$!
# Ready once it says so; the signal before that would test nothing.
for _ in $(seq 300); do
  grep -q "running headless" "$tmp/stderr" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -TERM "$pid"
rc=0
wait "$pid" || rc=$?
cat "$tmp/stderr"
[ -f "$tmp/data/Corvane/events.sqlite" ] && echo "event log kept"
echo "exit $rc"
