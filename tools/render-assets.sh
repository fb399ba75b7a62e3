#!/usr/bin/env bash
# Remakes every resource from its source in assets/:
#   assets/<path>.svg      -> resources/<path>.png (1 px per point) and resources/<path>-hd.png (2 px)
#   assets/sounds/*.sh     -> each recipe writes its own sound files into resources/
# An SVG whose name already ends in "-hd" is rendered once, at twice its point size, to that name.
set -euo pipefail
cd "$(dirname "$0")/.."
out=resources
count=0
while IFS= read -r -d '' svg; do
  rel=${svg#assets/}
  base=${rel%.svg}
  mkdir -p "$out/$(dirname "$base")"
  if [[ $base == *-hd ]]; then
    rsvg-convert -z 2 "$svg" -o "$out/$base.png"
  else
    rsvg-convert -z 1 "$svg" -o "$out/$base.png"
    rsvg-convert -z 2 "$svg" -o "$out/$base-hd.png"
  fi
  count=$((count + 1))
done < <(find assets -name '*.svg' -not -path 'assets/sounds/*' -print0 | sort -z)
echo "rendered $count pictures"
if [ -d assets/sounds ]; then
  for recipe in assets/sounds/*.sh; do
    [ -e "$recipe" ] || continue
    bash "$recipe" "$out"
  done
fi
