#!/usr/bin/env bash
# Renders the house ads' artwork: content/house/art/<name>.svg -> content/house/images/<name>.png
# (1 px per point) and <name>-hd.png (2 px per point), as the game's own artwork is rendered.
set -euo pipefail
cd "$(dirname "$0")/content/house"
mkdir -p images
for svg in art/*.svg; do
  name=$(basename "$svg" .svg)
  rsvg-convert -z 1 "$svg" -o "images/$name.png"
  rsvg-convert -z 2 "$svg" -o "images/$name-hd.png"
done
echo "rendered $(ls art/*.svg | wc -l) house-ad pictures"
