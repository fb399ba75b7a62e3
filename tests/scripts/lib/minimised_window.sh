#!/usr/bin/env bash
# The game minimised in a real window, under a window manager on a virtual display: it goes
# idle (no drawing, the event loop waiting for the window system), falls silent, and after the
# restore plays on where it was.
#   minimised_window.sh FROSTELLA PICTURE_PROBE WALK_FOLDER
# The game plays "play" with its sound written to a file by SDL's disk driver (at the speed of
# a sound card), while its script waits on the menu long enough for this driver to minimise
# the window, read the process's CPU time, its main thread's wake-ups and the sound written
# over 10 s, and restore it; then the script enters the workshop and saves a picture.
set -euo pipefail
frostella=$1
probe=$2
dir=$3
measure_s=10
max_cpu_ticks=$((measure_s * 100 * 2 / 100))   # 2 % of a core, in clock ticks (100 a second)
max_wakeups=$((measure_s * 10))                # a few a second; SDL's own wake-ups included

for tool in Xvfb openbox xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: tools/install-deps.sh installs it"; exit 1; }
done
rm -rf "$dir"
mkdir -p "$dir"

pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT
fail() { echo "FAILED: $*"; echo "--- the game's output:"; cat "$dir/game.log" 2>/dev/null || true; exit 1; }

source "$(dirname "$0")/display.sh"
start_display 1024x768x24 "$dir" || fail "no display"
# The window manager, waited for until it holds the display (it says so through EWMH, which
# wmctrl reads); one that could not start is started again, and the walk fails plainly if it
# never comes, rather than later as a window that would not minimise.
wm_ready=""
for _ in 1 2 3; do
  openbox >>"$dir/openbox.log" 2>&1 &
  wm=$!
  pids+=($wm)
  for _ in $(seq 1 100); do
    wmctrl -m >/dev/null 2>&1 && { wm_ready=yes; break; }
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$wm_ready" ] && break
done
[ -n "$wm_ready" ] || fail "the window manager did not start: $(cat "$dir/openbox.log")"

# The script: the menu, long enough for the minimise and its measures, then the workshop.
# Its waits are real time in a window, the time away included.
cat >"$dir/walk.txt" <<EOF
wait 2000
shot $dir/menu.png
wait 40000
shot $dir/menu-restored.png
tap 260 305
wait 2500
shot $dir/workshop.png
quit
EOF
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$dir/sound.raw" "$frostella" --edition play \
  --documents "$dir/documents" --photos "$dir/photos" --script "$dir/walk.txt" >"$dir/game.log" 2>&1 &
game=$!
pids+=($game)

window=""
for _ in $(seq 1 100); do
  window=$(xdotool search --onlyvisible --name '^Frostella$' 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || fail "no window came up"
sleep 4   # the menu in its place, its music playing

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$game/stat"; }
wakeups() { awk '/^voluntary_ctxt_switches/ { v = $2 } /^nonvoluntary_ctxt_switches/ { n = $2 } END { print v + n }' \
  "/proc/$game/task/$game/status"; }
sound_bytes() { stat -c %s "$dir/sound.raw"; }
# The loudest sample (signed 16 bits, as the game opens its device) written between two offsets.
loudest() {
  python3 - "$dir/sound.raw" "$1" "$2" <<'EOF'
import array, sys
path, start, end = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
with open(path, "rb") as f:
    f.seek(start)
    data = f.read((end - start) // 2 * 2)
samples = array.array("h", data)
print(max((abs(s) for s in samples), default=-1))
EOF
}
measure() {  # label: CPU ticks, wake-ups, loudest sample over measure_s
  local c0 w0 s0 c1 w1 s1
  c0=$(cpu_ticks); w0=$(wakeups); s0=$(sound_bytes)
  sleep "$measure_s"
  c1=$(cpu_ticks); w1=$(wakeups); s1=$(sound_bytes)
  echo "$1: cpu $((c1 - c0)) ticks, wake-ups $((w1 - w0)), sound $((s1 - s0)) bytes, loudest $(loudest "$s0" "$s1")"
  last_cpu=$((c1 - c0)); last_wakeups=$((w1 - w0)); last_sound=$((s1 - s0)); last_loudest=$(loudest "$s0" "$s1")
}

s0=$(sound_bytes); sleep 1; s1=$(sound_bytes)
shown_loudest=$(loudest "$s0" "$s1")
echo "shown: loudest $shown_loudest"
[ "$shown_loudest" -gt 0 ] || fail "no music before the minimise"

# On a loaded machine the window manager may take the window over only after it came up:
# ask again until it is minimised, for up to 10 s.
minimised=""
for _ in $(seq 1 20); do
  xdotool windowminimize "$window" 2>/dev/null || true
  sleep 0.5
  if [ -z "$(xdotool search --onlyvisible --name '^Frostella$' 2>/dev/null || true)" ]; then minimised=yes; break; fi
done
[ -n "$minimised" ] || fail "the window manager did not minimise the window"
measure minimised
[ "$last_cpu" -le "$max_cpu_ticks" ] || fail "minimised, the game used $last_cpu ticks of CPU in $measure_s s (at most $max_cpu_ticks)"
[ "$last_wakeups" -le "$max_wakeups" ] || fail "minimised, the game's main thread woke $last_wakeups times in $measure_s s (at most $max_wakeups)"
[ "$last_sound" -gt 0 ] || fail "no sound written while minimised: the sound device stopped"
[ "$last_loudest" -eq 0 ] || fail "minimised, the game was heard (loudest sample $last_loudest)"

xdotool windowactivate "$window" 2>/dev/null || xdotool windowmap "$window"
sleep 2
s0=$(sound_bytes); sleep 1; s1=$(sound_bytes)
restored_loudest=$(loudest "$s0" "$s1")
echo "restored: loudest $restored_loudest"
[ "$restored_loudest" -gt 0 ] || fail "the music did not come back after the restore"

wait "$game" || fail "the game exited with $?"
for picture in menu menu-restored workshop; do
  [ -f "$dir/$picture.png" ] || fail "no picture $picture.png"
done
# The start button's middle (canvas 260 305, device pixels 520 610): white on
# the menu; in the workshop that the tap after the restore opened, the waffle cone.
read_px() { "$probe" "$1" 520 610 | awk '/^pixel/ { print $4, $5, $6 }'; }
menu_px=$(read_px "$dir/menu.png")
restored_px=$(read_px "$dir/menu-restored.png")
workshop_px=$(read_px "$dir/workshop.png")
echo "start button: menu $menu_px, restored $restored_px, workshop $workshop_px"
[ "$menu_px" != "$workshop_px" ] || fail "the tap after the restore did not open the workshop"
echo "minimised window walk: ok"
