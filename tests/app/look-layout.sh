#!/usr/bin/env bash
# Renders one view at each window size the program allows and fails on any layout fault the look tool names
# (overlaps, cut texts, squeezed buttons, sideways scrolling); the pictures stay in OUT for review.
#   look-layout.sh LOOK OUT NAME [look options...]
set -u
look=$1
out=$2
name=$3
shift 3
mkdir -p "$out"
status=0
for size in 900x600 1000x700 1400x900 1600x1200; do
  "$look" --tokens --size "$size" --check-layout --out "$out/$name-$size.png" "$@" || status=1
done
exit $status
