#!/usr/bin/env bash
# Draws the app's icons (web/icons/icon-<size>.png) from the menu's ice cream
# (assets/menu/ice-cream.svg) on a soft pink tile. The tile fills the square and the ice cream
# stays inside the middle 80 %, so that a launcher's round or rounded-square mask ("maskable")
# never cuts it. Run it after the ice cream's artwork changes; the pictures are committed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
art="$here/../assets/menu/ice-cream.svg"
tmp=$(mktemp --suffix=.svg)
trap 'rm -f "$tmp"' EXIT
{
  cat <<'HEAD'
<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">
  <defs>
    <radialGradient id="icon-tile" cx="0.5" cy="0.38" r="0.75">
      <stop offset="0" stop-color="#FFF6FA"/>
      <stop offset="1" stop-color="#FFB0C7"/>
    </radialGradient>
  </defs>
  <rect width="512" height="512" fill="url(#icon-tile)"/>
HEAD
  # The artwork nested as it is, placed by its own outer element.
  sed -e '/<?xml/d' -e '0,/<svg /s/<svg /<svg x="120" y="92" width="272" height="304" /' \
      -e '0,/width="204" height="228"/s/ width="204" height="228"//' "$art"
  echo '</svg>'
} > "$tmp"
mkdir -p "$here/icons"
for size in 192 512; do
  rsvg-convert -w "$size" -h "$size" "$tmp" -o "$here/icons/icon-$size.png"
done
echo "icons written to $here/icons"
