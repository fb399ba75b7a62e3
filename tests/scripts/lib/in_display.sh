#!/usr/bin/env bash
# Runs a command in a virtual display of its own (display.sh), then ends the display.
#   in_display.sh SCREEN LOG_DIR COMMAND...
set -euo pipefail
screen=$1
log_dir=$2
shift 2
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT
mkdir -p "$log_dir"
source "$(dirname "$0")/display.sh"
start_display "$screen" "$log_dir"
"$@"
