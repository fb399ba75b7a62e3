#!/usr/bin/env bash
# Starts the maker-server kit on free local ports, runs the game pointed at it over HTTPS with
# the kit's certificate authority, and stops the kit when the game ends.
#   run-with-game.sh BUILD_FOLDER [game options ...]
set -euo pipefail
build="$1"
shift
kit_dir="$build/maker-server"
run_dir=$(mktemp -d)
"$kit_dir/maker-server" --port-file "$run_dir/ports.json" --log "$kit_dir/requests.log" >"$run_dir/kit.txt" &
kit=$!
stop_kit() {
  kill "$kit" 2>/dev/null || true
  wait "$kit" 2>/dev/null || true
  rm -rf "$run_dir"
}
trap stop_kit EXIT

for _ in $(seq 1 200); do
  [ -s "$run_dir/ports.json" ] && break
  if ! kill -0 "$kit" 2>/dev/null; then
    echo "the maker-server kit did not start" >&2
    exit 1
  fi
  sleep 0.05
done
port=$(sed -n 's/.*"https":\([0-9]*\).*/\1/p' "$run_dir/ports.json")
if [ -z "$port" ]; then
  echo "the maker-server kit wrote no port" >&2
  exit 1
fi
echo "maker-server kit on https://127.0.0.1:$port (requests logged in $kit_dir/requests.log)"
"$build/frostella" --server "https://127.0.0.1:$port" --ca-file "$kit_dir/certs/ca.pem" "$@"
