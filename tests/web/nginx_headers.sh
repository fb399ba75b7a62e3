#!/usr/bin/env bash
# The production nginx configuration (tools/web/nginx) against a small page folder: the types,
# the precompressed copy chosen, 304 for an unchanged file, caching by name, the
# Content-Security-Policy, and no file reached through a symlink. Exits 77 (skipped) without
# nginx or its brotli module.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
command -v nginx >/dev/null || [ -x /usr/sbin/nginx ] || { echo "no nginx (tools/install-deps.sh)"; exit 77; }
[ -f /usr/lib/nginx/modules/ngx_http_brotli_static_module.so ] || { echo "no brotli_static module"; exit 77; }
command -v curl >/dev/null || { echo "no curl"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/frostella-nginx-test.XXXXXX")
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
page="$work/page"
mkdir -p "$page/icons" "$work/private"
printf '<!doctype html>page' >"$page/index.html"
printf 'self.x = 1;' >"$page/sw.js"
printf '{}' >"$page/manifest.webmanifest"
printf 'wasm bytes' >"$page/frostella.wasm"
printf 'wasm bytes' >"$page/frostella.0123456789abcdef.wasm"
printf 'packed' >"$page/frostella.0123456789abcdef.data"
printf 'packed' >"$page/frostella.0123456789ABCDEF.data"
printf 'plain script' >"$page/frostella.js"
printf 'brotli script' >"$page/frostella.js.br"
printf 'gzip script' >"$page/frostella.js.gz"
printf 'png bytes' >"$page/icons/icon-192.png"
printf 'outside the page' >"$work/private/secret.txt"
ln -s "$work/private/secret.txt" "$page/secret.txt"
ln -s "$work/private" "$page/private"
ln -s "$page/index.html" "$page/start.html"

bash "$root/tools/web/nginx/serve.sh" "$page" "$work/port" 2>"$work/serve.log" &
server=$!
for _ in $(seq 1 200); do
  [ -s "$work/port" ] && break
  kill -0 "$server" 2>/dev/null || { cat "$work/serve.log"; echo "FAIL: nginx did not start"; exit 1; }
  sleep 0.05
done
port=$(cat "$work/port")
failures=0

# fetch PATH [HEADER ...]: the answer's head in $work/head (names in lower case), body in $work/body.
fetch() {
  local path="$1"
  shift
  local args=()
  for header in "$@"; do args+=(-H "$header"); done
  curl -s --max-time 10 -D "$work/head.raw" -o "$work/body" "${args[@]}" "http://127.0.0.1:$port$path"
  tr -d '\r' <"$work/head.raw" | sed 's/^\([^:]*\):/\L\1:/' >"$work/head"
}
status() { sed -n '1s/^HTTP\/[0-9.]* \([0-9]*\).*/\1/p' "$work/head"; }
header() { sed -n "s/^$1: //p" "$work/head" | head -1; }
check() {  # check WHAT GOT WANTED
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: got '$2', wanted '$3'"
    failures=$((failures + 1))
  fi
}
check_prefix() {
  case "$2" in "$3"*) ;; *) echo "FAIL: $1: got '$2', wanted it to start with '$3'"; failures=$((failures + 1)) ;; esac
}

year="public, max-age=31536000, immutable"
# path | status | Content-Type start | Cache-Control
while IFS='|' read -r path code type cache; do
  fetch "$path"
  check "$path status" "$(status)" "$code"
  check_prefix "$path type" "$(header content-type)" "$type"
  check "$path caching" "$(header cache-control)" "$cache"
  check "$path nosniff" "$(header x-content-type-options)" "nosniff"
  check_prefix "$path etag" "$(header etag)" '"'
done <<TABLE
/|200|text/html|no-cache
/index.html|200|text/html|no-cache
/sw.js|200|application/javascript|no-cache
/manifest.webmanifest|200|application/manifest+json|no-cache
/frostella.wasm|200|application/wasm|no-cache
/frostella.0123456789abcdef.wasm|200|application/wasm|$year
/frostella.0123456789abcdef.data|200|application/octet-stream|$year
/frostella.0123456789ABCDEF.data|200|application/octet-stream|no-cache
/icons/icon-192.png|200|image/png|no-cache
TABLE

# Accept-Encoding | Content-Encoding | body
while IFS='|' read -r accept encoding body; do
  fetch /frostella.js ${accept:+"Accept-Encoding: $accept"}
  check "Accept-Encoding '$accept': encoding" "$(header content-encoding)" "$encoding"
  check "Accept-Encoding '$accept': body" "$(cat "$work/body")" "$body"
  check "Accept-Encoding '$accept': vary" "$(header vary)" "Accept-Encoding"
  check_prefix "Accept-Encoding '$accept': type" "$(header content-type)" "application/javascript"
done <<'TABLE'
gzip, deflate, br|br|brotli script
br, gzip|br|brotli script
gzip|gzip|gzip script
||plain script
TABLE

# Unchanged: 304 by the tag; another tag: the file.
fetch /index.html
tag=$(header etag)
fetch /index.html "If-None-Match: $tag"
check "If-None-Match of the tag" "$(status)" 304
check "304 caching" "$(header cache-control)" "no-cache"
fetch /index.html 'If-None-Match: "other"'
check "If-None-Match of another tag" "$(status)" 200
fetch /frostella.wasm "Range: bytes=0-3"
check "a range" "$(status)" 206
check "a range's bytes" "$(cat "$work/body")" "wasm"

# The page's policy: its own origin and wasm, nothing else.
fetch /
csp=$(header content-security-policy)
for part in "default-src 'none'" "script-src 'self' 'wasm-unsafe-eval'" "connect-src 'self'" "worker-src 'self'" \
            "frame-ancestors 'none'" "object-src 'none'"; do
  case "$csp" in *"$part"*) ;; *) echo "FAIL: the policy lacks \"$part\": $csp"; failures=$((failures + 1)) ;; esac
done
case "$csp" in *"'unsafe-eval'"*|*"*"*|*"http:"*|*"https:"*) echo "FAIL: the policy allows too much: $csp"; failures=$((failures + 1)) ;; esac

# No symlink is followed, out of the folder or in it.
for path in /secret.txt /private/secret.txt /start.html /../private/secret.txt /%2E%2E/private/secret.txt; do
  fetch "$path"
  case "$(status)" in 200) echo "FAIL: $path was served"; failures=$((failures + 1)) ;; esac
  if grep -q "outside the page" "$work/body"; then echo "FAIL: $path showed the file outside"; failures=$((failures + 1)); fi
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "nginx: every header as it should be"
