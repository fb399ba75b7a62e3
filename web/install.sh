#!/usr/bin/env bash
# Puts the page beside a built game: web/'s page, scripts, manifest and icons beside the
# program and the packs of `make web`, the content-named copies that may be cached for long,
# the build's table in index.html, the service worker written for this build, and .br and
# .gz beside every compressible file (tools/web/install.mjs does the work).
#   web/install.sh BUILD_WEB_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:?usage: web/install.sh BUILD_WEB_FOLDER}
exec node "$here/../tools/web/install.mjs" "$out"
