#!/usr/bin/env bash
# Draws the program's icon, tressik.ico, at the sizes Windows shows: a sheet
# of paper with a folded corner on a blue tile, listing three extensions as
# a dot and a line each. Run by hand after changing the design; the build
# uses the committed icon. Needs ImageMagick.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/convert -size 256x256 xc:none \
  -fill '#1f5fa8' -draw 'roundrectangle 8,8 247,247 40,40' \
  -fill white -draw 'polygon 64,36 156,36 196,76 196,220 64,220' \
  -fill '#b9d3f0' -draw 'polygon 156,36 156,76 196,76' \
  -fill '#e8731c' -draw 'circle 88,112 88,124' -fill '#333333' -draw 'rectangle 108,106 176,118' \
  -fill '#2e9e4f' -draw 'circle 88,152 88,164' -fill '#333333' -draw 'rectangle 108,146 168,158' \
  -fill '#c0392b' -draw 'circle 88,192 88,204' -fill '#333333' -draw 'rectangle 108,186 160,198' \
  "$work/tressik.png"
/usr/bin/convert "$work/tressik.png" -define icon:auto-resize=256,48,32,16 tressik.ico
