#!/usr/bin/env bash
# Renders one view at each window size the program allows and fails on any layout fault the look tool names
# (overlaps, cut texts, squeezed buttons, sideways scrolling); the pictures stay in OUT for review.
#   look-layout.sh LOOK OUT NAME [look options...]
# The sizes render side by side: the look tool spends most of a run waiting for its views to settle, not
# computing. Each one's output is printed whole, in size order.
set -u
look=$1
out=$2
name=$3
shift 3
mkdir -p "$out"
sizes=(900x600 1000x700 1400x900 1600x1200)
pids=()
for size in "${sizes[@]}"; do
  "$look" --tokens --size "$size" --check-layout --out "$out/$name-$size.png" "$@" >"$out/$name-$size.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!sizes[@]}"; do
  wait "${pids[$i]}" || status=1
  cat "$out/$name-${sizes[$i]}.log"
  rm -f "$out/$name-${sizes[$i]}.log"
done
exit $status
