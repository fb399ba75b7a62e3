"""Checks the made sound files: both formats present, readable, of the intended length and level.

Usage: python3 verify.py OUT_DIR NAME...   (prints one line a sound; exits 1 on any fault)
"""

import math
import os
import struct
import subprocess
import sys

MAX_PEAK = 10.0 ** (-5.0 / 20.0)   # nothing louder than -5 dBFS, so far from clipping
EDGE = 0.01                          # effects start and end at (near) silence


def read_caf(path):
    with open(path, "rb") as f:
        raw = f.read()
    if raw[:4] != b"caff" or struct.unpack(">HH", raw[4:8]) != (1, 0):
        raise ValueError("not a CAF file")
    pos, desc, data = 8, None, None
    while pos + 12 <= len(raw):
        kind, size = raw[pos:pos + 4], struct.unpack(">q", raw[pos + 4:pos + 12])[0]
        body = raw[pos + 12:pos + 12 + size]
        if kind == b"desc":
            desc = struct.unpack(">d4sIIIII", body)
        elif kind == b"data":
            data = body[4:]
        pos += 12 + size
    if desc is None or data is None:
        raise ValueError("desc or data chunk missing")
    rate, fmt, flags, bpp, fpp, channels, bits = desc
    if (fmt, bpp, fpp, channels, bits) != (b"lpcm", 2, 1, 1, 16) or flags & 1:
        raise ValueError("not mono 16-bit integer PCM: %r" % (desc,))
    order = "<" if flags & 2 else ">"
    count = len(data) // 2
    return rate, [v / 32768.0 for v in struct.unpack("%s%dh" % (order, count), data[:2 * count])]


def ogg_info(path):
    out = subprocess.run(["soxi", path], capture_output=True, text=True, check=True).stdout
    fields = dict((k.strip(), v.strip()) for k, v in (l.split(":", 1) for l in out.splitlines() if ":" in l))
    if "Vorbis" not in fields.get("Sample Encoding", ""):
        raise ValueError("not Ogg Vorbis")
    channels = int(fields["Channels"])
    rate = float(fields["Sample Rate"])
    frames = int(fields["Duration"].split("=")[1].split()[0])
    stat = subprocess.run(["sox", path, "-n", "stat"], capture_output=True, text=True, check=True).stderr
    vals = dict((k.strip(), v.strip()) for k, v in (l.split(":", 1) for l in stat.splitlines() if ":" in l))
    top = max(abs(float(vals["Maximum amplitude"])), abs(float(vals["Minimum amplitude"])))
    return channels, rate, frames, top, float(vals["RMS     amplitude"])


def check(out_dir, name):
    faults = []
    caf = os.path.join(out_dir, name + ".caf")
    ogg = os.path.join(out_dir, name + ".ogg")
    rate, x = read_caf(caf)
    dur = len(x) / rate
    top = max(abs(v) for v in x)
    rms = math.sqrt(sum(v * v for v in x) / len(x))
    music = name == "bg_music"
    if music:
        if not 20.0 <= dur <= 40.0:
            faults.append("music length %.2f s" % dur)
        steps = sorted(abs(b - a) for a, b in zip(x, x[1:]))
        seam = abs(x[0] - x[-1])
        if seam > steps[int(0.999 * len(steps))]:
            faults.append("loop seam jumps by %.4f" % seam)
    else:
        if rate != 44100:
            faults.append("rate %d" % rate)
        if not 0.05 <= dur <= 1.2:
            faults.append("length %.3f s" % dur)
        if abs(x[0]) > EDGE or abs(x[-1]) > EDGE:
            faults.append("edges not silent")
    if top > MAX_PEAK:
        faults.append("CAF peak %.2f dBFS" % (20 * math.log10(top)))
    channels, orate, frames, otop, orms = ogg_info(ogg)
    odur = frames / orate
    if channels != 1 or orate != 44100:
        faults.append("Ogg not mono 44100 Hz")
    if abs(odur - dur) > 0.002:
        faults.append("Ogg length %.3f s, CAF %.3f s" % (odur, dur))
    if otop > 10.0 ** (-3.0 / 20.0):
        faults.append("Ogg peak %.2f dBFS" % (20 * math.log10(otop)))
    size = os.path.getsize(ogg)
    if music and size > 600 * 1024:
        faults.append("Ogg %d KB" % (size // 1024))
    print("%-12s %7.3f s  peak %6.2f dBFS  rms %6.1f dBFS  caf %5d Hz %7.1f KB  ogg %6.1f KB  %s" % (
        name, dur, 20 * math.log10(top), 20 * math.log10(rms), rate,
        os.path.getsize(caf) / 1024, size / 1024, "; ".join(faults) or "ok"))
    return not faults


def main():
    out_dir, names = sys.argv[1], sys.argv[2:]
    good = all([check(out_dir, n) for n in names])
    sys.exit(0 if good else 1)


if __name__ == "__main__":
    main()
