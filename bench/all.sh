#!/usr/bin/env bash
# Every figure of the benchmarks in one run (under three minutes on a loaded two-core machine): start-up against the
# bare Qt window with and without a stored cache, the demo account with lists of 2 000 (loaded time, memory and the
# longest stall of the window's thread), wake-ups of the idle program, the derivations over big lists, the stored
# cache, and the canvas. Ratios against the bare window come last in each start-up block.
# Usage: bench/all.sh [build-dir]   (a Release build with the benchmarks: build-release by default)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build-release}
bin="$build/bin/corvane"
export QT_QPA_PLATFORM=offscreen
section() { printf '\n== %s\n' "$1"; }

section "start-up, empty shell"
"$here/startup.sh" "$bin" 7 2>/dev/null | grep -v '^probe-first'
section "start-up, with a stored cache"
"$here/startup.sh" --with-cache "$bin" 5 2>/dev/null | grep -v '^probe-first'
section "demo account, lists of 2 000"
CORVANE_DEMO_LISTS=2000 "$here/startup.sh" --demo "$bin" 5 2>/dev/null | grep '^median-loaded\|^median-longest\|^binary'

section "idle, window minimised, no account"
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
mkdir -p "$profile/data/Corvane/storage"
printf 'true' >"$profile/data/Corvane/storage/corvane-has-seen-onboarding.value"
HOME="$profile" XDG_CONFIG_HOME="$profile/config" XDG_DATA_HOME="$profile/data" "$bin" --idle-probe 20 2>/dev/null
section "idle, window minimised, demo account"
"$bin" --demo --idle-probe 20 2>/dev/null

section "derivations over 10 000 items per list"
"$build/bench/bench_derivations" --benchmark_min_time=0.2 2>/dev/null | grep '^BM_'
section "stored query cache"
"$build/bench/bench_querypersist" --benchmark_min_time=0.2 2>/dev/null | grep '^BM_'
section "canvas, 500 nodes / 1 000 edges"
"$build/bench/bench_topology" 2>/dev/null
