# A virtual display of the walk's own, for walks that need a real window. Sourced:
#   start_display SCREEN LOG_DIR   e.g. start_display 1024x768x24 "$dir"
# starts Xvfb, exports DISPLAY, and appends Xvfb's pid to the caller's `pids` array.
# Xvfb picks the free number itself (-displayfd), by binding its sockets: two walks starting
# at once (ctest -j, or two clones' suites on one machine) never share a number. `xvfb-run -a`
# chooses from outside, by the lock files it finds, and two of them starting together can
# choose the same one.
start_display() {
  local screen=$1 log_dir=$2 number=""
  Xvfb -displayfd 1 -screen 0 "$screen" -nolisten tcp >"$log_dir/display" 2>"$log_dir/xvfb.log" &
  pids+=($!)
  for _ in $(seq 1 100); do
    number=$(head -n1 "$log_dir/display" 2>/dev/null || true)
    [ -n "$number" ] && break
    sleep 0.1
  done
  [ -n "$number" ] || { echo "Xvfb did not start: $(cat "$log_dir/xvfb.log")"; return 1; }
  export DISPLAY=":$number"
  # Said once it listens; asked until it answers a client, so that the first client to come
  # (a window manager) is never the one that finds it not ready on a loaded machine.
  for _ in $(seq 1 100); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "Xvfb on $DISPLAY does not answer: $(cat "$log_dir/xvfb.log")"
  return 1
}
