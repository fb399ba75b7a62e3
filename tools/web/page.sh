#!/usr/bin/env bash
# Puts the page beside the compiled program in build/web: the page's own files from web/
# (index.html, its scripts, manifest, service worker, icons) when they are there, or else a
# minimal page that starts the program.
set -euo pipefail
out=${1:-build/web}
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)
if [ -f "$root/web/index.html" ]; then
  (cd "$root/web" && find . -type f ! -name '*.sh' -print0 | while IFS= read -r -d '' f; do
    mkdir -p "$out/$(dirname "$f")"; cp -p "$f" "$out/$f"; done)
else
  cat > "$out/index.html" <<'PAGE'
<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1, maximum-scale=1, user-scalable=no">
<title>Frostella</title>
<style>
  html, body { margin: 0; width: 100%; height: 100%; overflow: hidden; background: #000; touch-action: none; }
  #canvas { position: fixed; left: 0; top: 0; display: block; width: 100% !important; height: 100% !important; }
</style>
</head>
<body>
<canvas id="canvas" tabindex="-1" oncontextmenu="event.preventDefault()"></canvas>
<script src="frostella.js"></script>
</body>
</html>
PAGE
fi
