#!/usr/bin/env bash
# Starts the maker-server kit on free local ports, runs the game pointed at it over HTTPS with
# the kit's certificate authority, and stops the kit when the game ends.
#   run-with-game.sh BUILD_FOLDER [game options ...]
set -euo pipefail
build="$1"
shift
kit_dir="$build/maker-server"
exec bash "$(dirname "$0")/with-kit.sh" "$kit_dir/maker-server" "$kit_dir/requests.log" \
  "$build/frostella" --server __KIT__ --ca-file "$kit_dir/certs/ca.pem" "$@"
