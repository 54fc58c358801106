#!/usr/bin/env bash
# Start-up figures of a Release build: milliseconds to the first painted frame and peak resident memory.
# Usage: bench/startup.sh [path/to/corvane] [runs]
set -euo pipefail
bin=${1:-build-release/bin/corvane}
runs=${2:-10}
export QT_QPA_PLATFORM=offscreen
for _ in $(seq "$runs"); do
  /usr/bin/time -f 'max-rss-kb %M wall-s %e' "$bin" --startup-probe 2>&1 | tr '\n' ' '
  echo
done
