"""Renders every sound: <wav dir>/<name>.wav (for the Ogg encoder) and <out dir>/<name>.caf.

Usage: python3 render.py WAV_DIR OUT_DIR
"""

import multiprocessing
import os
import sys

import effects
import music
import synth

# The music's CAF (plain PCM) is made at half the rate to keep it small.
MUSIC_CAF_RATE = 22050


NAMES = ["bg_music"] + sorted(effects.EFFECTS)


def job(args):
    name, wav_dir, out_dir = args
    if name == "bg_music":
        synth.write_wav(os.path.join(wav_dir, name + ".wav"), music.render(synth.SR))
        synth.write_caf(os.path.join(out_dir, name + ".caf"), music.render(MUSIC_CAF_RATE), MUSIC_CAF_RATE)
    else:
        x = effects.render(name)
        synth.write_wav(os.path.join(wav_dir, name + ".wav"), x)
        synth.write_caf(os.path.join(out_dir, name + ".caf"), x)
    return name


def main():
    wav_dir, out_dir = sys.argv[1], sys.argv[2]
    tasks = [(n, wav_dir, out_dir) for n in NAMES]
    with multiprocessing.Pool(min(len(tasks), os.cpu_count() or 1)) as pool:
        for _ in pool.imap_unordered(job, tasks):
            pass


if __name__ == "__main__":
    main()
