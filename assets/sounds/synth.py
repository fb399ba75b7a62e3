"""Small synthesis toolkit: oscillators, envelopes, filters and WAV output.

Signals are plain lists of floats in -1..1 at a given sample rate. Everything
is deterministic: randomness comes only from random.Random objects seeded by
the caller.
"""

import math
import random
import struct
import wave
import zlib

SR = 44100
TAU = 2.0 * math.pi


def seeded(name, salt=0):
    """A random generator whose seed depends only on a name (stable across runs)."""
    return random.Random(zlib.crc32(name.encode("utf-8")) ^ (salt * 0x9E3779B1))


def samples(seconds, sr=SR):
    return max(1, int(round(seconds * sr)))


def silence(seconds, sr=SR):
    return [0.0] * samples(seconds, sr)


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


# ---------------------------------------------------------------- envelopes

def env_perc(n, attack, decay, sr=SR, hold=0.0):
    """Raised-cosine attack, optional hold, then an exponential decay with time constant `decay`."""
    a = max(1, int(attack * sr))
    h = int(hold * sr)
    out = [0.0] * n
    k = math.exp(-1.0 / (decay * sr))
    level = 1.0
    for i in range(n):
        if i < a:
            out[i] = 0.5 - 0.5 * math.cos(math.pi * i / a)
        elif i < a + h:
            out[i] = 1.0
        else:
            level *= k
            out[i] = level
    return out


def env_shape(n, points, sr=SR):
    """Piecewise envelope from (time, level) points, smooth (cosine) between points."""
    out = [0.0] * n
    pts = [(int(t * sr), v) for t, v in points]
    for j in range(len(pts) - 1):
        i0, v0 = pts[j]
        i1, v1 = pts[j + 1]
        span = max(1, i1 - i0)
        for i in range(max(0, i0), min(n, i1)):
            u = (i - i0) / span
            w = 0.5 - 0.5 * math.cos(math.pi * u)
            out[i] = v0 + (v1 - v0) * w
    last_i, last_v = pts[-1]
    for i in range(max(0, last_i), n):
        out[i] = last_v
    return out


def apply(x, env):
    return [a * b for a, b in zip(x, env)]


def fade_edges(x, fade_in=0.002, fade_out=0.01, sr=SR):
    """Raised-cosine fades at both ends, so a sound starts and ends at zero."""
    n = len(x)
    fi = min(n // 2, max(1, int(fade_in * sr)))
    fo = min(n // 2, max(1, int(fade_out * sr)))
    y = list(x)
    for i in range(fi):
        y[i] *= 0.5 - 0.5 * math.cos(math.pi * i / fi)
    for i in range(fo):
        y[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / fo)
    return y


# -------------------------------------------------------------- oscillators

def sweep(n, freq, sr=SR, phase=0.0, shape="sine"):
    """An oscillator whose frequency is a function of time in seconds (or a constant)."""
    f = freq if callable(freq) else (lambda t, c=freq: c)
    out = [0.0] * n
    ph = phase
    for i in range(n):
        if shape == "sine":
            out[i] = math.sin(ph)
        elif shape == "tri":
            u = (ph / TAU) % 1.0
            out[i] = 4.0 * u - 1.0 if u < 0.5 else 3.0 - 4.0 * u
        ph += TAU * f(i / sr) / sr
    return out


def partials(n, freq, parts, sr=SR):
    """Additive tone: `parts` is a list of (ratio, amplitude, decay time constant or None)."""
    f = freq if callable(freq) else (lambda t, c=freq: c)
    out = [0.0] * n
    phases = [0.0] * len(parts)
    decays = [math.exp(-1.0 / (d * sr)) if d else 1.0 for _, _, d in parts]
    levels = [a for _, a, _ in parts]
    ratios = [r for r, _, _ in parts]
    nyq = 0.45 * sr
    for i in range(n):
        base = f(i / sr)
        s = 0.0
        for j in range(len(parts)):
            fr = base * ratios[j]
            if fr < nyq:
                s += levels[j] * math.sin(phases[j])
            phases[j] += TAU * fr / sr
            levels[j] *= decays[j]
        out[i] = s
    return out


def noise(n, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


# ------------------------------------------------------------------ filters

def lowpass(x, fc, sr=SR):
    """One-pole low-pass; `fc` a constant or a function of time in seconds."""
    f = fc if callable(fc) else (lambda t, c=fc: c)
    y = [0.0] * len(x)
    s = 0.0
    for i, v in enumerate(x):
        a = 1.0 - math.exp(-TAU * min(f(i / sr), 0.45 * sr) / sr)
        s += a * (v - s)
        y[i] = s
    return y


def highpass(x, fc, sr=SR):
    lp = lowpass(x, fc, sr)
    return [a - b for a, b in zip(x, lp)]


def svf(x, fc, q=0.7, mode="band", sr=SR):
    """State-variable filter (trapezoidal); `fc` a constant or a function of time."""
    f = fc if callable(fc) else (lambda t, c=fc: c)
    k = 1.0 / q
    ic1 = ic2 = 0.0
    y = [0.0] * len(x)
    for i, v in enumerate(x):
        g = math.tan(math.pi * min(f(i / sr), 0.45 * sr) / sr)
        a1 = 1.0 / (1.0 + g * (g + k))
        a2 = g * a1
        a3 = g * a2
        v3 = v - ic2
        v1 = a1 * ic1 + a2 * v3
        v2 = ic2 + a2 * ic1 + a3 * v3
        ic1 = 2.0 * v1 - ic1
        ic2 = 2.0 * v2 - ic2
        if mode == "band":
            y[i] = v1 * k  # unity gain at the centre
        elif mode == "low":
            y[i] = v2
        else:
            y[i] = v - k * v1 - v2
    return y


def dc_block(x, fc=25.0, sr=SR):
    return highpass(x, fc, sr)


# ------------------------------------------------------------------- mixing

def mix(into, x, at=0.0, gain=1.0, sr=SR):
    """Adds `x` into `into` starting at `at` seconds, growing `into` as needed."""
    start = int(round(at * sr))
    end = start + len(x)
    if end > len(into):
        into.extend([0.0] * (end - len(into)))
    for i, v in enumerate(x):
        into[start + i] += gain * v
    return into


def scale(x, gain):
    return [v * gain for v in x]


def peak(x):
    return max(abs(v) for v in x) if x else 0.0


def normalize(x, peak_db=-6.0):
    p = peak(x)
    if p == 0.0:
        return list(x)
    return scale(x, 10.0 ** (peak_db / 20.0) / p)


def rms(x):
    return math.sqrt(sum(v * v for v in x) / len(x)) if x else 0.0


def finish(x, peak_db=-6.0, fade_in=0.002, fade_out=0.015, sr=SR, max_rms_db=-17.0):
    """The last stage of every effect: remove DC, fade both edges, set the level.

    The peak goes to `peak_db`, unless that would make the sound's mean level (RMS) louder
    than `max_rms_db`: long, steady tones are then kept quieter than short knocks.
    """
    y = fade_edges(dc_block(x, sr=sr), fade_in, fade_out, sr)
    p, r = peak(y), rms(y)
    if p == 0.0:
        return y
    gain = min(10.0 ** (peak_db / 20.0) / p, 10.0 ** (max_rms_db / 20.0) / r)
    return scale(y, gain)


# ------------------------------------------------------------------- output

def write_wav(path, x, sr=SR):
    frames = bytearray()
    for v in x:
        s = int(round(max(-1.0, min(1.0, v)) * 32767.0))
        frames += struct.pack("<h", s)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(sr)
        w.writeframes(bytes(frames))


def write_caf(path, x, sr=SR):
    """Core Audio Format, mono 16-bit linear PCM, big-endian samples (format flags 0)."""
    data = bytearray()
    for v in x:
        data += struct.pack(">h", int(round(max(-1.0, min(1.0, v)) * 32767.0)))
    with open(path, "wb") as f:
        f.write(b"caff" + struct.pack(">HH", 1, 0))
        f.write(b"desc" + struct.pack(">q", 32))
        f.write(struct.pack(">d4sIIIII", float(sr), b"lpcm", 0, 2, 1, 1, 16))
        f.write(b"data" + struct.pack(">q", 4 + len(data)) + struct.pack(">I", 0))
        f.write(bytes(data))
