#!/usr/bin/env bash
# Runs a command beside the maker-server kit: starts the kit on free local ports with its log
# in LOG, replaces __KIT__ in the command's arguments with the kit's HTTPS address, runs the
# command and stops the kit. Exits with the command's status. KIT_FAULTS, when set, names a
# faults file the kit starts with.
#   with-kit.sh KIT_PROGRAM LOG COMMAND [ARGS ...]
set -euo pipefail
kit_program="$1"
log="$2"
shift 2
run_dir=$(mktemp -d)
kit_options=()
[ -n "${KIT_FAULTS:-}" ] && kit_options+=(--faults "$KIT_FAULTS")
"$kit_program" --port-file "$run_dir/ports.json" --log "$log" "${kit_options[@]}" >"$run_dir/kit.txt" &
kit=$!
stop_kit() {
  kill "$kit" 2>/dev/null || true
  wait "$kit" 2>/dev/null || true
  rm -rf "$run_dir"
}
trap stop_kit EXIT
for _ in $(seq 1 200); do
  [ -s "$run_dir/ports.json" ] && break
  kill -0 "$kit" 2>/dev/null || { echo "the maker-server kit did not start" >&2; exit 1; }
  sleep 0.05
done
port=$(sed -n 's/.*"https":\([0-9]*\).*/\1/p' "$run_dir/ports.json")
if [ -z "$port" ]; then
  echo "the maker-server kit wrote no port" >&2
  exit 1
fi
echo "maker-server kit on https://127.0.0.1:$port (requests logged in $log)" >&2
args=()
for arg in "$@"; do args+=("${arg//__KIT__/https://127.0.0.1:$port}"); done
set +e
"${args[@]}"
status=$?
set -e
exit $status
