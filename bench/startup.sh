#!/usr/bin/env bash
# Start-up figures of a Release build: milliseconds to the first painted shell (fonts and icons loaded), resident
# memory at that moment, and peak resident memory. Runs against a throw-away profile that has seen the welcome.
# With --with-cache first, the profile also holds a stored query cache of about 5 MB (written by
# bench_querypersist), restored before the window opens.
# With --demo first, the program runs on the demo account, and each run also reports the milliseconds until every
# provider has answered, the resident memory then and the longest stall of the window's thread meanwhile.
# Each run is paired with one of the bare Qt window (bench_bareprobe, built beside the program): absolute times drift
# on a shared machine, so the figures that count are the medians' ratios, printed last.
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
export HOME="$profile" XDG_CONFIG_HOME="$profile/config" XDG_DATA_HOME="$profile/data"
# The flag as local storage writes it: one file per key in the program's data folder.
mkdir -p "$XDG_DATA_HOME/Corvane/storage"
printf 'true' >"$XDG_DATA_HOME/Corvane/storage/corvane-has-seen-onboarding.value"
if [ $with_cache -eq 1 ]; then
  CORVANE_SEED_CACHE_DIR="$XDG_DATA_HOME/Corvane/storage" "$(dirname "$bin")/../bench/bench_querypersist"
  ls -l "$XDG_DATA_HOME/Corvane/storage" | awk '/QUERY_CACHE/ {printf "stored-cache-bytes %s\n", $5}'
fi
probe=$(dirname "$bin")/../bench/bench_bareprobe
lines=$(mktemp)
trap 'rm -rf "$profile" "$lines"' EXIT
for _ in $(seq "$runs"); do
  {
    if [ -x "$probe" ]; then
      "$probe" 2>/dev/null | tr '\n' ' '
    fi
    /usr/bin/time -f 'max-rss-kb %M wall-s %e' "$bin" "${demo[@]}" --startup-probe 2>&1 | grep -v '^QStandardPaths\|corvane\.\|propagateSizeHints' | tr '\n' ' '
    if [ ${#demo[@]} -gt 0 ]; then
      "$bin" --demo ${CORVANE_DEMO_LISTS:+--demo-lists "$CORVANE_DEMO_LISTS"} --loaded-probe 2>/dev/null | sed 's/^rss-kb/loaded-rss-kb/' | tr '\n' ' '
    fi
    echo
  } | tee -a "$lines"
done
ls -l "$bin" | awk '{printf "binary-bytes %s\n", $5}'
# Medians of each figure, and the program's first frame and memory against the bare window's.
awk '
  { for (i = 1; i < NF; i += 2) if ($(i + 1) ~ /^[0-9.]+$/) v[$i] = v[$i] " " $(i + 1) }
  function median(list,   a, n, i, j, t) {
    n = split(list, a, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  END {
    for (k in v) m[k] = median(v[k])
    for (k in m) printf "median-%s %s\n", k, m[k]
    if (m["probe-first-frame-ms"] > 0) printf "first-frame-ratio %.2f\n", m["first-frame-ms"] / m["probe-first-frame-ms"]
    if (m["probe-rss-kb"] > 0) printf "rss-ratio %.2f\n", m["rss-kb"] / m["probe-rss-kb"]
  }' "$lines" | sort
