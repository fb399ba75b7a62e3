#!/usr/bin/env bash
# Puts the page beside the compiled program in build/web: web/install.sh installs the page's
# own files (index.html, boot script, manifest, icons, service worker) when it is there, or else
# a minimal page that starts the program is written.
set -euo pipefail
out=${1:-build/web}
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$out"
out=$(cd "$out" && pwd)
if [ -f "$root/web/install.sh" ]; then
  # The page's own installer: page, boot script, manifest, icons, and the service worker
  # written with this build's hash and file list.
  bash "$root/web/install.sh" "$out" >/dev/null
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
