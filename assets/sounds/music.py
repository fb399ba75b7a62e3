"""The background tune "bg_music": 16 bars of C major at 104 beats a minute.

A marimba-like melody with a soft echo, a plucked bass on beats 1 and 3, plucked
chords on beats 2 and 4 and a very light shaker on the eighths. The tune is
rendered into a ring buffer exactly 64 beats long: whatever rings past the end
(the last notes' tails, the echo) is added back at the start, so the file loops
without a seam.
"""

import functools
import math

from synth import SR, TAU, midi_hz, seeded

BPM = 104.0
BEATS_PER_BAR = 4
PEAK_DB = -6.0

# One chord a bar; the last bar turns to G7 on its third beat to lead back to the start.
CHORDS = ["C", "Am", "F", "G", "C", "Am", "Dm", "G",
          "F", "G", "Em", "Am", "F", "G", "C", "C/G7"]

TRIADS = {
    "C": (60, 64, 67), "Am": (57, 60, 64), "F": (57, 60, 65), "G": (59, 62, 67),
    "Dm": (57, 62, 65), "Em": (59, 64, 67), "G7": (59, 62, 65),
}

# Bass: the root on beat 1, a second note on beat 3.
BASS = {
    "C": (48, 43), "Am": (45, 52), "F": (41, 48), "G": (43, 50),
    "Dm": (50, 45), "Em": (52, 47), "G7": (43, 50),
}

# The melody, bar by bar: (MIDI note or None for a rest, length in beats).
MELODY = [
    [(76, 1), (79, 1), (84, 1), (79, 1)],
    [(81, 1.5), (79, 0.5), (76, 2)],
    [(77, 1), (81, 1), (84, 1), (81, 1)],
    [(79, 2), (74, 1), (71, 1)],
    [(76, 1), (79, 1), (84, 1), (86, 1)],
    [(88, 1.5), (86, 0.5), (84, 2)],
    [(81, 1), (77, 1), (74, 1), (77, 1)],
    [(79, 3), (None, 1)],
    [(77, 0.5), (81, 0.5), (84, 1), (81, 1), (77, 1)],
    [(79, 0.5), (83, 0.5), (86, 1), (83, 1), (79, 1)],
    [(79, 1), (76, 1), (83, 1), (79, 1)],
    [(81, 2), (76, 2)],
    [(77, 1), (81, 1), (84, 1.5), (81, 0.5)],
    [(83, 1), (86, 1), (79, 2)],
    [(84, 1), (79, 1), (76, 1), (79, 1)],
    [(84, 2), (79, 1), (74, 1)],
]


class Ring:
    """A buffer of fixed length into which sounds are added modulo its length."""

    def __init__(self, n):
        self.data = [0.0] * n

    def add(self, x, start, gain=1.0):
        n = len(self.data)
        for i, v in enumerate(x):
            self.data[(start + i) % n] += gain * v


def tone(sr, f0, dur, parts, attack):
    """Partials (ratio, amplitude, decay time constant) under a short raised-cosine attack
    and a smooth 30 ms fade at the very end of `dur`."""
    n = int(dur * sr)
    a = max(1, int(attack * sr))
    r = int(0.03 * sr)
    out = [0.0] * n
    for ratio, amp, decay in parts:
        f = f0 * ratio
        if f >= 0.45 * sr:
            continue
        w = TAU * f / sr
        k = math.exp(-1.0 / (decay * sr))
        level = amp
        for i in range(n):
            out[i] += level * math.sin(w * i)
            level *= k
    for i in range(a):
        out[i] *= 0.5 - 0.5 * math.cos(math.pi * i / a)
    for i in range(r):
        out[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / r)
    return out


@functools.lru_cache(maxsize=None)
def marimba(sr, note):
    parts = [(1.0, 1.0, 0.55), (2.0, 0.06, 0.3), (3.93, 0.12, 0.06), (9.2, 0.015, 0.015)]
    return tone(sr, midi_hz(note), 1.4, parts, 0.003)


@functools.lru_cache(maxsize=None)
def bass(sr, note, beats, beat):
    parts = [(1.0, 1.0, 0.4), (2.0, 0.35, 0.25), (3.0, 0.12, 0.15)]
    return tone(sr, midi_hz(note), beats * beat, parts, 0.006)


@functools.lru_cache(maxsize=None)
def pluck(sr, note):
    parts = [(k, 1.0 / k ** 1.3, 0.7 / k ** 0.7) for k in range(1, 9)]
    return tone(sr, midi_hz(note), 0.9, parts, 0.004)


def shaker(sr, rng):
    n = int(0.06 * sr)
    out = [0.0] * n
    lp = hp = 0.0
    a_lo = 1.0 - math.exp(-TAU * min(9000.0, 0.45 * sr) / sr)
    a_hi = 1.0 - math.exp(-TAU * 5000.0 / sr)
    k = math.exp(-1.0 / (0.015 * sr))
    level = 1.0
    att = int(0.003 * sr)
    for i in range(n):
        v = rng.uniform(-1.0, 1.0)
        lp += a_lo * (v - lp)
        hp += a_hi * (lp - hp)
        env = (i / att) if i < att else level
        if i >= att:
            level *= k
        out[i] = (lp - hp) * env
    return out


def echo(x, delay, feedback, wet, lowpass_hz, sr):
    """A feedback echo run around the ring twice, so that it is in its steady, looping state."""
    n = len(x)
    line = [0.0] * n
    a = 1.0 - math.exp(-TAU * lowpass_hz / sr)
    s = 0.0
    for _ in range(2):
        for i in range(n):
            j = (i - delay) % n
            s += a * (x[j] + feedback * line[j] - s)
            line[i] = s
    return [v + wet * w for v, w in zip(x, line)]


def render(sr=SR):
    beat = 60.0 / BPM
    total_beats = len(CHORDS) * BEATS_PER_BAR
    n = int(round(total_beats * beat * sr))
    at = lambda b: int(round(b * beat * sr))

    melody = Ring(n)
    accomp = Ring(n)
    rng = seeded("bg_music")

    b = 0.0
    for bar in MELODY:
        for note, length in bar:
            if note is not None:
                melody.add(marimba(sr, note), at(b), 0.55)
            b += length
    assert abs(b - total_beats) < 1e-9, "the melody must fill the loop exactly"

    for bar, chord in enumerate(CHORDS):
        first, _, second = chord.partition("/")
        halves = (first, second or first)
        start = bar * BEATS_PER_BAR
        for half, name in enumerate(halves):
            root, other = BASS[name]
            note = root if half == 0 or second else other
            accomp.add(bass(sr, note, 1.6, beat), at(start + 2 * half), 0.45)
            for note in TRIADS[name]:
                accomp.add(pluck(sr, note), at(start + 2 * half + 1), 0.2)
        accomp.add(pluck(sr, BASS[halves[1]][0] + 12), at(start + 3.5), 0.1)

    for eighth in range(total_beats * 2):
        accomp.add(shaker(sr, rng), at(eighth * 0.5), 0.05 if eighth % 2 else 0.025)

    lead = echo(melody.data, at(0.75), 0.3, 0.22, 2500.0, sr)
    out = [a + b for a, b in zip(lead, accomp.data)]
    p = max(abs(v) for v in out)
    g = 10.0 ** (PEAK_DB / 20.0) / p
    return [v * g for v in out]
