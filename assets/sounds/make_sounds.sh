#!/usr/bin/env bash
# Makes every sound of the game from scratch, as <name>.ogg (Ogg Vorbis) and <name>.caf
# (16-bit PCM) in the folder given as the first argument (the resource root, "resources").
# Needs python3 (standard library only) and sox. The output is the same on every run.
set -euo pipefail
out=${1:?usage: make_sounds.sh OUTPUT_FOLDER}
here=$(cd "$(dirname "$0")" && pwd)
export PYTHONDONTWRITEBYTECODE=1
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$here/render.py" "$work" "$out"

names=()
for wav in "$work"/*.wav; do
  name=$(basename "$wav" .wav)
  # -R: repeatable (fixed) stream numbers; Vorbis quality 3 (4 for the music).
  quality=3
  [ "$name" = bg_music ] && quality=4
  sox -R "$wav" -C "$quality" --comment "" "$out/$name.ogg"
  names+=("$name")
done

python3 "$here/verify.py" "$out" "${names[@]}"
echo "made ${#names[@]} sounds"
