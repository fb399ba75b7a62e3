#!/usr/bin/env bash
# Puts the page beside a built game: copies web/'s page, manifest and icons into the build's
# folder (beside frostella.js, .wasm and .data) and writes the service worker with the
# build's hash and file list, so that a new build replaces the browser's cached copy.
#   web/install.sh BUILD_WEB_FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:?usage: web/install.sh BUILD_WEB_FOLDER}
[ -f "$out/frostella.js" ] || { echo "web/install.sh: no frostella.js in $out (run make web)" >&2; exit 1; }
mkdir -p "$out/icons"
cp "$here/index.html" "$here/boot.js" "$here/manifest.webmanifest" "$out/"
cp "$here/icons/"*.png "$out/icons/"
# Every file of the build but the worker itself, by path from the folder, sorted so that the
# same build always gives the same hash.
mapfile -t files < <(cd "$out" && find . -type f ! -name sw.js ! -name '*.part' -printf '%P\n' | LC_ALL=C sort)
build=$(cd "$out" && sha256sum -- "${files[@]}" | sha256sum | cut -c1-16)
list="["
for file in "${files[@]}"; do
  list+="{\"path\":\"$file\",\"bytes\":$(stat -c %s "$out/$file")},"
done
list="${list%,}]"
sed -e "s|__FROSTELLA_BUILD__|$build|" -e "s|__FROSTELLA_FILES__|$list|" "$here/sw.js" > "$out/sw.js.part"
mv "$out/sw.js.part" "$out/sw.js"
echo "web/install.sh: page installed in $out (build $build, ${#files[@]} files)"
