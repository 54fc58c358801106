#!/usr/bin/env bash
# Start-up figures of a Release build: milliseconds to the first painted shell (fonts and icons loaded), resident
# memory at that moment, and peak resident memory. Runs against a throw-away profile that has seen the welcome.
# With --with-cache first, the profile also holds a stored query cache of about 5 MB (written by
# bench_querypersist), restored before the window opens.
# With --demo first, the program runs on the demo account, and each run also reports the milliseconds until every
# provider has answered and the resident memory then.
# Usage: bench/startup.sh [--with-cache|--demo] [path/to/corvane] [runs]
set -euo pipefail
with_cache=0
demo=()
if [ "${1:-}" = "--with-cache" ]; then
  with_cache=1
  shift
elif [ "${1:-}" = "--demo" ]; then
  demo=(--demo)
  shift
fi
bin=${1:-build-release/bin/corvane}
runs=${2:-10}
export QT_QPA_PLATFORM=offscreen
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
export HOME="$profile" XDG_CONFIG_HOME="$profile/config" XDG_DATA_HOME="$profile/data"
# The flag as local storage writes it: one file per key in the program's data folder.
mkdir -p "$XDG_DATA_HOME/Corvane/storage"
printf 'true' >"$XDG_DATA_HOME/Corvane/storage/corvane-has-seen-onboarding.value"
if [ $with_cache -eq 1 ]; then
  CORVANE_SEED_CACHE_DIR="$XDG_DATA_HOME/Corvane/storage" "$(dirname "$bin")/../bench/bench_querypersist"
  ls -l "$XDG_DATA_HOME/Corvane/storage" | awk '/QUERY_CACHE/ {printf "stored-cache-bytes %s\n", $5}'
fi
for _ in $(seq "$runs"); do
  /usr/bin/time -f 'max-rss-kb %M wall-s %e' "$bin" "${demo[@]}" --startup-probe 2>&1 | grep -v '^QStandardPaths\|corvane\.' | tr '\n' ' '
  if [ ${#demo[@]} -gt 0 ]; then
    "$bin" --demo --loaded-probe 2>/dev/null | sed 's/^rss-kb/loaded-rss-kb/' | tr '\n' ' '
  fi
  echo
done
ls -l "$bin" | awk '{printf "binary-bytes %s\n", $5}'
