#!/usr/bin/env bash
# Serves the browser edition: the maker-server kit with the built page (build/web) beside its
# endpoints on one origin, until Ctrl-C. Prints the address to open.
#   run-web.sh BUILD_FOLDER WEB_FOLDER [LISTEN_ADDRESS [PORT]]
# LISTEN_ADDRESS is 127.0.0.1 by default (this machine only); 0.0.0.0 lets a phone or tablet
# of the same network open the page. PORT is the plain HTTP port (8080 by default; 0 picks a
# free one); HTTPS takes the next one up when PORT is given, else a free one.
set -euo pipefail
build="$1"
web="$2"
listen="${3:-127.0.0.1}"
port="${4:-8080}"
kit_dir="$build/maker-server"
https_port=0
[ "$port" != 0 ] && https_port=$((port + 1))
run_dir=$(mktemp -d)
trap 'rm -rf "$run_dir"' EXIT
"$kit_dir/maker-server" --web "$web" --listen "$listen" --http-port "$port" --https-port "$https_port" \
  --port-file "$run_dir/ports.json" --log "$kit_dir/requests.log" >/dev/null &
kit=$!
trap 'kill "$kit" 2>/dev/null || true; wait "$kit" 2>/dev/null || true; rm -rf "$run_dir"' EXIT INT TERM
for _ in $(seq 1 200); do
  [ -s "$run_dir/ports.json" ] && break
  kill -0 "$kit" 2>/dev/null || { echo "the maker-server kit did not start (is port $port taken? make run-web WEB_PORT=0)" >&2; exit 1; }
  sleep 0.05
done
http=$(sed -n 's/.*"http":\([0-9]*\).*/\1/p' "$run_dir/ports.json")
https=$(sed -n 's/.*"https":\([0-9]*\).*/\1/p' "$run_dir/ports.json")
token=$(sed -n 's/.*"token":"\([0-9a-f]*\)".*/\1/p' "$run_dir/ports.json")
echo "Frostella in the browser: open http://127.0.0.1:$http/ (Ctrl-C stops it; requests logged in $kit_dir/requests.log)"
echo "  over HTTPS, with the cross-promotion strip filled: https://127.0.0.1:$https/ (trust $kit_dir/certs/ca.pem in the browser first)"
if [ "$listen" != 127.0.0.1 ]; then
  for address in $( [ "$listen" = 0.0.0.0 ] && hostname -I 2>/dev/null || echo "$listen"); do
    case "$address" in *:*) continue ;; esac
    echo "  from another device of this network: http://$address:$http/ (plain HTTP away from this machine: it plays, but the browser keeps no offline copy)"
  done
  echo "  the kit's control (/_kit/fault, /_kit/reset) takes POST from this machine, or with the header X-Kit-Token: $token"
fi
echo "  options in the address, e.g. http://127.0.0.1:$http/?edition=itunes&debug=1"
wait "$kit"
