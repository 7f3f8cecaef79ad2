#!/usr/bin/env bash
# Draws the program's icon, tressik.ico, at the sizes Windows shows (20 and
# 24 pixels are the small icon at 125 % and 150 %): a sheet of paper on a
# teal tile whose lines each begin with a dot, a sorted list of extensions.
# It is the design of the desktop icon, drawn at 256 pixels.
# Run by hand after changing the design; the build uses the committed icon.
# Needs ImageMagick.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert=/usr/bin/convert
"$convert" -size 256x256 xc:none -fill white -draw 'roundrectangle 16,16 239,239 44,44' \
  "$work/mask.png"
"$convert" -size 256x256 gradient:'#2f8f83-#1d5f63' "$work/mask.png" -alpha off \
  -compose CopyOpacity -composite "$work/tile.png"
"$convert" "$work/tile.png" \
  -fill '#fdfcf7' -draw "path 'M68 48 h88 l36 36 v124 a12 12 0 0 1 -12 12 H68 a12 12 0 0 1 -12 -12 V60 a12 12 0 0 1 12 -12 z'" \
  -fill '#d5e4df' -draw "path 'M156 48 v24 a12 12 0 0 0 12 12 h24 z'" \
  -fill '#e8793a' -draw 'circle 84,112 84,122' -draw 'circle 84,148 84,158' \
  -draw 'circle 84,184 84,194' \
  -fill none -stroke '#1d5f63' -strokewidth 12 -draw 'stroke-linecap round line 108,112 144,112' \
  -draw 'stroke-linecap round line 108,148 164,148' -draw 'stroke-linecap round line 108,184 152,184' \
  "$work/tressik.png"
"$convert" "$work/tressik.png" -define icon:auto-resize=256,48,32,24,20,16 tressik.ico
