"""Recipes of the short effects: button, camera, lick, pop, the bases, the toys,
the puzzle and the workshop's toppings (sauces splash, sprinkles sprinkle, fruits plop,
cookies crunch: the sounds named in assets/catalogue.md).

Every recipe takes the sample rate and returns the finished signal (DC removed,
edges faded, peak set). Random parts use a generator seeded by the sound's name.
"""

import math

from synth import (
    SR, TAU, apply, env_perc, env_shape, finish, lowpass, highpass, midi_hz, mix,
    noise, partials, samples, scale, seeded, silence, svf, sweep,
)


def glide(f0, f1, dur):
    """Exponential glide from f0 to f1 over `dur` seconds, then steady."""
    ratio = f1 / f0
    return lambda t: f0 * ratio ** min(1.0, t / dur)


def contour(points):
    """Frequency following (time, Hz) points, exponential between points."""
    def f(t):
        if t <= points[0][0]:
            return points[0][1]
        for (t0, f0), (t1, f1) in zip(points, points[1:]):
            if t < t1:
                u = (t - t0) / (t1 - t0)
                return f0 * (f1 / f0) ** u
        return points[-1][1]
    return f


def burst(rng, dur, attack, decay, sr, lo=None, hi=None, band=None, q=1.0):
    """A noise burst, optionally band-limited, with a percussive envelope."""
    n = samples(dur, sr)
    x = noise(n, rng)
    if band:
        x = svf(x, band, q, "band", sr)
    if hi:
        x = lowpass(lowpass(x, hi, sr), hi, sr)
    if lo:
        x = highpass(x, lo, sr)
    return apply(x, env_perc(n, attack, decay, sr))


def thump(f0, f1, dur, decay, sr, sweep_time=0.05):
    n = samples(dur, sr)
    return apply(sweep(n, glide(f0, f1, sweep_time), sr), env_perc(n, 0.001, decay, sr))


def bell(f0, dur, sr, decay=0.35, bright=1.0, attack=0.002):
    """A soft bell: a few inharmonic partials that die away faster the higher they are."""
    n = samples(dur, sr)
    parts = [(1.0, 1.0, decay), (2.0, 0.18 * bright, decay * 0.5),
             (2.76, 0.22 * bright, decay * 0.35), (5.4, 0.06 * bright, decay * 0.15)]
    return apply(partials(n, f0, parts, sr), env_perc(n, attack, 10.0, sr))


def marimba(f0, dur, sr, decay=0.4):
    n = samples(dur, sr)
    parts = [(1.0, 1.0, decay), (3.93, 0.18, decay * 0.15), (9.2, 0.03, decay * 0.04)]
    return apply(partials(n, f0, parts, sr), env_perc(n, 0.003, 10.0, sr))


def voiced(n, f, harmonics, tilt, sr):
    """A buzzy voice: `harmonics` partials falling off as 1/k**tilt."""
    return partials(n, f, [(k, 1.0 / k ** tilt, None) for k in range(1, harmonics + 1)], sr)


# ------------------------------------------------------------ start-up set

def snd_button(sr, rng):
    n = samples(0.09, sr)
    tone = apply(sweep(n, glide(1100.0, 480.0, 0.045), sr), env_perc(n, 0.001, 0.018, sr))
    tick = burst(rng, 0.02, 0.0003, 0.003, sr, hi=4000.0)
    out = mix(scale(tone, 0.9), tick, 0.0, 0.25, sr)
    return finish(out, -6.0, 0.0005, 0.02, sr)


def camera(sr, rng):
    out = silence(0.2, sr)
    for at, gain, pitch in ((0.0, 1.0, 1.0), (0.085, 0.75, 0.85)):
        click = burst(rng, 0.03, 0.0003, 0.005, sr, band=2600.0 * pitch, q=1.3)
        n = samples(0.04, sr)
        ring = apply(sweep(n, 1750.0 * pitch, sr), env_perc(n, 0.0005, 0.008, sr))
        body = thump(240.0 * pitch, 150.0 * pitch, 0.05, 0.014, sr, 0.02)
        mix(out, click, at, gain, sr)
        mix(out, ring, at, 0.35 * gain, sr)
        mix(out, body, at, 0.5 * gain, sr)
    whirr_n = samples(0.06, sr)
    whirr = svf(noise(whirr_n, rng), 1200.0, 2.0, "band", sr)
    mix(out, apply(whirr, env_shape(whirr_n, [(0, 0), (0.03, 1), (0.06, 0)], sr)), 0.02, 0.12, sr)
    return finish(lowpass(out, 7000.0, sr), -6.0, 0.0005, 0.02, sr)


def lick(sr, rng):
    dur = 0.38
    n = samples(dur, sr)
    fc = lambda t: 350.0 * (1600.0 / 350.0) ** min(1.0, t / 0.3) * (1.0 + 0.15 * math.sin(TAU * 9.0 * t))
    wet = svf(noise(n, rng), fc, 3.0, "band", sr)
    wet = apply(wet, env_shape(n, [(0, 0), (0.04, 0.7), (0.12, 1.0), (0.26, 0.55), (dur, 0)], sr))
    out = lowpass(wet, 5000.0, sr)
    for at, f0, f1 in ((0.05, 600.0, 1300.0), (0.24, 700.0, 1500.0)):
        m = samples(0.03, sr)
        blip = apply(sweep(m, glide(f0, f1, 0.02), sr), env_perc(m, 0.002, 0.008, sr))
        mix(out, blip, at, 0.25, sr)
    return finish(out, -6.0, 0.003, 0.04, sr)


def pop(sr, rng):
    out = burst(rng, 0.12, 0.0003, 0.022, sr, lo=500.0, hi=7000.0)
    mix(out, thump(180.0, 55.0, 0.3, 0.06, sr, 0.1), 0.0, 0.9, sr)
    mix(out, burst(rng, 0.05, 0.0003, 0.01, sr, band=1300.0, q=2.0), 0.0, 0.5, sr)
    return finish(out, -6.0, 0.0003, 0.04, sr)


# -------------------------------------------------------------- the bases

def grains(out, rng, start, length, count, sr, lo=1500.0, hi=3500.0, gain=1.0):
    """Crunchy crackle: many tiny band-passed noise grains, getting softer."""
    for i in range(count):
        at = start + length * (i / count) ** 1.3 + rng.uniform(0.0, 0.008)
        g = gain * (1.0 - 0.7 * i / count) * rng.uniform(0.5, 1.0)
        grain = burst(rng, 0.03, 0.0005, rng.uniform(0.003, 0.008), sr,
                      band=rng.uniform(lo, hi), q=1.5)
        mix(out, grain, at, g, sr)
    return out


def cup_waffel(sr, rng):
    out = scale(thump(150.0, 90.0, 0.12, 0.04, sr), 0.8)
    grains(out, rng, 0.0, 0.2, 16, sr)
    out.extend([0.0] * (samples(0.3, sr) - len(out)))
    return finish(lowpass(out, 6000.0, sr), -6.0, 0.0005, 0.04, sr)


def clink(f0, dur, sr, decays=(0.35, 0.2, 0.1, 0.06)):
    n = samples(dur, sr)
    parts = [(1.0, 1.0, decays[0]), (2.32, 0.45, decays[1]),
             (4.25, 0.2, decays[2]), (6.63, 0.08, decays[3])]
    return apply(partials(n, f0, parts, sr), env_perc(n, 0.0008, 10.0, sr))


def cup_glass(sr, rng):
    out = scale(clink(1180.0, 0.6, sr), 0.8)
    mix(out, clink(1235.0, 0.5, sr), 0.09, 0.4, sr)
    mix(out, burst(rng, 0.02, 0.0003, 0.002, sr, hi=5000.0), 0.0, 0.2, sr)
    return finish(out[:samples(0.6, sr)], -6.0, 0.0005, 0.08, sr)


def cup_plate(sr, rng):
    out = scale(thump(230.0, 160.0, 0.1, 0.025, sr), 0.9)
    ring = [(1.0, 1.0, 0.18), (1.58, 0.6, 0.12), (2.41, 0.35, 0.08), (3.3, 0.15, 0.05)]
    for at, f0, g in ((0.0, 880.0, 0.5), (0.06, 905.0, 0.22)):
        n = samples(0.38, sr)
        mix(out, apply(partials(n, f0, ring, sr), env_perc(n, 0.0008, 10.0, sr)), at, g, sr)
        mix(out, burst(rng, 0.02, 0.0003, 0.003, sr, hi=4000.0), at, 0.3 * g, sr)
    return finish(out[:samples(0.45, sr)], -6.0, 0.0005, 0.06, sr)


def cup_cake(sr, rng):
    flump = burst(rng, 0.2, 0.005, 0.05, sr, hi=600.0)
    out = scale(flump, 0.9)
    mix(out, thump(110.0, 70.0, 0.2, 0.06, sr), 0.0, 0.8, sr)
    mix(out, marimba(midi_hz(84), 0.45, sr, 0.2), 0.07, 0.3, sr)
    mix(out, marimba(midi_hz(88), 0.4, sr, 0.2), 0.15, 0.3, sr)
    out.extend([0.0] * max(0, samples(0.55, sr) - len(out)))
    return finish(out[:samples(0.55, sr)], -6.0, 0.002, 0.06, sr)


# --------------------------------------------------------------- the toys

def squeak_tone(dur, points, sr, rng=None):
    n = samples(dur, sr)
    tone = voiced(n, contour(points), 4, 1.0, sr)
    tone = svf(tone, 1500.0, 1.2, "band", sr)
    env = env_shape(n, [(0, 0), (0.012, 1.0), (dur - 0.04, 0.85), (dur, 0)], sr)
    return apply(tone, env)


def duck(sr, rng):
    out = squeak_tone(0.18, [(0, 900.0), (0.06, 1300.0), (0.18, 1000.0)], sr)
    mix(out, squeak_tone(0.2, [(0, 950.0), (0.07, 1350.0), (0.2, 950.0)], sr), 0.23, 1.0, sr)
    return finish(lowpass(out, 4000.0, sr), -7.0, 0.002, 0.03, sr)


def dolphin(sr, rng):
    dur = 0.55
    n = samples(dur, sr)
    path = contour([(0, 1400.0), (0.08, 2500.0), (0.2, 1700.0), (0.3, 1800.0), (0.48, 2600.0), (dur, 2300.0)])
    f = lambda t: path(t) * (1.0 + (0.03 * math.sin(TAU * 24.0 * t) if t > 0.28 else 0.0))
    tone = sweep(n, f, sr)
    env = env_shape(n, [(0, 0), (0.015, 1.0), (0.19, 0.8), (0.24, 0.25), (0.3, 0.9), (0.47, 0.8), (dur, 0)], sr)
    return finish(apply(tone, env), -10.0, 0.003, 0.05, sr)


def ball(sr, rng):
    out = silence(0.6, sr)
    at = 0.0
    for gap, gain in ((0.22, 1.0), (0.16, 0.7), (0.11, 0.5), (0.08, 0.35), (0.0, 0.22)):
        n = samples(0.12, sr)
        body = partials(n, glide(270.0, 140.0, 0.03), [(1.0, 1.0, 0.035), (2.1, 0.25, 0.015)], sr)
        body = apply(body, env_perc(n, 0.001, 1.0, sr))
        mix(out, body, at, gain, sr)
        mix(out, burst(rng, 0.02, 0.0003, 0.003, sr, hi=2000.0), at, 0.3 * gain, sr)
        at += gap
    return finish(out[:samples(0.6, sr)], -6.0, 0.0005, 0.04, sr)


def bear(sr, rng):
    out = []
    for at, dur, points in ((0.0, 0.22, [(0, 150.0), (0.1, 172.0), (0.22, 160.0)]),
                            (0.27, 0.28, [(0, 195.0), (0.1, 185.0), (0.28, 135.0)])):
        n = samples(dur, sr)
        f = contour(points)
        src = voiced(n, lambda t: f(t) * (1.0 + 0.012 * math.sin(TAU * 5.5 * t)), 18, 1.4, sr)
        growl = [1.0 + 0.12 * math.sin(TAU * 22.0 * i / sr) for i in range(n)]
        src = apply(src, growl)
        formed = [a + 0.5 * b for a, b in zip(svf(src, 320.0, 3.0, "band", sr), svf(src, 850.0, 4.0, "band", sr))]
        env = env_shape(n, [(0, 0), (0.03, 1.0), (dur - 0.07, 0.8), (dur, 0)], sr)
        mix(out, apply(formed, env), at, 1.0, sr)
    return finish(out, -6.0, 0.003, 0.03, sr)


def helicopter(sr, rng):
    dur = 0.6
    n = samples(dur, sr)
    rotor = lowpass(lowpass(noise(n, rng), 900.0, sr), 900.0, sr)
    rate = 14.0
    chop = [(0.5 - 0.5 * math.cos(TAU * rate * i / sr)) ** 3 for i in range(n)]
    rotor = apply(rotor, chop)
    hum = scale(lowpass(sweep(n, 95.0, sr, shape="tri"), 600.0, sr), 0.25)
    out = [a + b for a, b in zip(rotor, hum)]
    out = apply(out, env_shape(n, [(0, 0), (0.08, 1.0), (0.42, 1.0), (dur, 0)], sr))
    return finish(out, -8.0, 0.005, 0.05, sr)


def horn(f0, dur, sr, harmonics=6, cutoff=1500.0, bend=0.02, release=0.05):
    n = samples(dur, sr)
    f = lambda t: f0 * 2.0 ** (-1.0 / 12.0 * max(0.0, 1.0 - t / bend)) if bend else f0
    tone = lowpass(lowpass(voiced(n, f, harmonics, 1.2, sr), cutoff, sr), cutoff, sr)
    env = env_shape(n, [(0, 0), (0.02, 1.0), (dur - release, 0.9), (dur, 0)], sr)
    return apply(tone, env)


def boat(sr, rng):
    out = horn(233.0, 0.2, sr, 8, 1400.0, 0.03)
    mix(out, horn(233.0, 0.3, sr, 8, 1400.0, 0.03, 0.08), 0.28, 1.0, sr)
    return finish(out, -6.0, 0.003, 0.04, sr)


def engine(dur, f, am_rate, cutoff, sr, depth=0.35):
    n = samples(dur, sr)
    tone = voiced(n, f, 14, 1.0, sr)
    chug = [1.0 - depth + depth * math.sin(TAU * am_rate * i / sr) for i in range(n)]
    return lowpass(lowpass(apply(tone, chug), cutoff, sr), cutoff, sr)


def truck(sr, rng):
    dur = 0.6
    n = samples(dur, sr)
    f = contour([(0, 62.0), (0.25, 78.0), (dur, 70.0)])
    out = engine(dur, f, 11.0, 700.0, sr, 0.45)
    rumble = lowpass(noise(n, rng), 300.0, sr)
    out = [a + 0.6 * b for a, b in zip(out, rumble)]
    out = apply(out, env_shape(n, [(0, 0), (0.06, 0.8), (0.25, 1.0), (0.45, 0.8), (dur, 0)], sr))
    return finish(out, -7.0, 0.005, 0.06, sr)


def motorbike(sr, rng):
    dur = 0.6
    n = samples(dur, sr)
    f = contour([(0, 90.0), (0.3, 190.0), (0.42, 175.0), (dur, 160.0)])
    out = engine(dur, f, 45.0, 1200.0, sr, 0.25)
    out = lowpass(out, lambda t: 900.0 + 1400.0 * min(1.0, t / 0.3), sr)
    out = apply(out, env_shape(n, [(0, 0), (0.05, 0.7), (0.3, 1.0), (0.45, 0.8), (dur, 0)], sr))
    return finish(out, -8.0, 0.005, 0.06, sr)


def car(sr, rng):
    def beep(dur):
        n = samples(dur, sr)
        tone = [a + b for a, b in zip(voiced(n, 415.0, 6, 1.3, sr), voiced(n, 523.0, 6, 1.3, sr))]
        tone = lowpass(lowpass(tone, 2000.0, sr), 2000.0, sr)
        return apply(tone, env_shape(n, [(0, 0), (0.008, 1.0), (dur - 0.025, 0.9), (dur, 0)], sr))
    out = beep(0.12)
    mix(out, beep(0.16), 0.18, 1.0, sr)
    return finish(out, -8.0, 0.002, 0.03, sr)


def lift(sr, rng):
    out = []
    n = samples(0.24, sr)
    whirr = lowpass(sweep(n, glide(200.0, 320.0, 0.24), sr, shape="tri"), 1200.0, sr)
    whirr = [a + 0.3 * b for a, b in zip(whirr, lowpass(noise(n, rng), 1500.0, sr))]
    mix(out, apply(whirr, env_shape(n, [(0, 0), (0.05, 0.4), (0.18, 0.4), (0.24, 0)], sr)), 0.0, 1.0, sr)
    mix(out, bell(midi_hz(84), 0.4, sr, 0.3), 0.2, 1.0, sr)
    return finish(out[:samples(0.6, sr)], -6.0, 0.005, 0.08, sr)


def windmill(sr, rng):
    dur = 0.6
    out = silence(dur, sr)
    for i, at in enumerate((0.0, 0.18, 0.36)):
        m = samples(0.22, sr)
        fc = lambda t, lo=700.0 + 60 * i: lo * (2.0 ** min(1.0, t / 0.2))
        swish = svf(noise(m, rng), fc, 1.5, "band", sr)
        swish = apply(swish, env_shape(m, [(0, 0), (0.09, 1.0), (0.22, 0)], sr))
        mix(out, swish, at, 1.0 - 0.15 * i, sr)
    return finish(out[:samples(dur, sr)], -7.0, 0.005, 0.05, sr)


def clop(rng, f0, sr):
    out = burst(rng, 0.08, 0.0003, 0.012, sr, band=f0, q=6.0)
    n = samples(0.08, sr)
    mix(out, apply(sweep(n, f0, sr), env_perc(n, 0.0005, 0.02, sr)), 0.0, 0.35, sr)
    mix(out, thump(200.0, 150.0, 0.06, 0.015, sr), 0.0, 0.4, sr)
    return out


def horse(sr, rng):
    out = silence(0.55, sr)
    for at, f0, g in ((0.0, 950.0, 1.0), (0.12, 640.0, 0.85), (0.3, 950.0, 0.95), (0.42, 640.0, 0.8)):
        mix(out, clop(rng, f0, sr), at, g, sr)
    return finish(out[:samples(0.55, sr)], -6.0, 0.0005, 0.03, sr)


# ------------------------------------------------------------- the puzzle

def win(sr, rng):
    out = []
    for i, note in enumerate((72, 76, 79, 84)):
        mix(out, marimba(midi_hz(note), 0.5, sr, 0.3), 0.1 * i, 0.8, sr)
    for note in (72, 76, 79, 84):
        mix(out, bell(midi_hz(note), 0.8, sr, 0.35, 0.6, 0.004), 0.42, 0.35, sr)
    for i in range(7):
        note = rng.choice((91, 93, 96, 98, 100))
        mix(out, bell(midi_hz(note), 0.25, sr, 0.08, 0.3), 0.45 + 0.07 * i + rng.uniform(0, 0.02), 0.12, sr)
    return finish(out[:samples(1.2, sr)], -6.0, 0.002, 0.1, sr)


def slide_short(sr, rng):
    dur = 0.15
    n = samples(dur, sr)
    fc = lambda t: 800.0 * (1.6 ** min(1.0, t / 0.12))
    swish = svf(noise(n, rng), fc, 0.9, "band", sr)
    out = apply(lowpass(swish, 3000.0, sr), env_shape(n, [(0, 0), (0.03, 1.0), (0.1, 0.5), (0.13, 0.15), (dur, 0)], sr))
    tap = burst(rng, 0.03, 0.0005, 0.006, sr, band=700.0, q=4.0)
    mix(out, tap, 0.115, 0.8, sr)
    return finish(out[:n], -8.0, 0.005, 0.02, sr)


# ---------------------------------------------------------- the toppings

def splash(sr, rng):
    n = samples(0.35, sr)
    out = apply(lowpass(svf(noise(n, rng), 900.0, 0.8, "band", sr), 2500.0, sr),
                env_shape(n, [(0, 0), (0.01, 1.0), (0.08, 0.35), (0.35, 0)], sr))
    out = scale(out, 0.6)
    for i in range(5):
        m = samples(0.05, sr)
        f0 = rng.uniform(450.0, 800.0)
        drop = apply(sweep(m, glide(f0, f0 * 2.4, 0.025), sr), env_perc(m, 0.001, 0.012, sr))
        mix(out, drop, 0.02 + 0.05 * i + rng.uniform(0, 0.02), rng.uniform(0.4, 0.8) * (1 - 0.12 * i), sr)
    return finish(out[:n], -6.0, 0.001, 0.05, sr)


def crunch(sr, rng):
    out = scale(thump(120.0, 80.0, 0.1, 0.03, sr), 0.6)
    grains(out, rng, 0.0, 0.25, 26, sr, 900.0, 2800.0)
    out.extend([0.0] * max(0, samples(0.32, sr) - len(out)))
    return finish(lowpass(out[:samples(0.32, sr)], 5000.0, sr), -6.0, 0.0005, 0.04, sr)


def sprinkle(sr, rng):
    out = silence(0.4, sr)
    for i in range(18):
        at = 0.32 * (i / 18) ** 1.2 + rng.uniform(0, 0.01)
        m = samples(0.03, sr)
        f0 = rng.uniform(2200.0, 4200.0)
        ping = apply(sweep(m, f0, sr), env_perc(m, 0.0005, 0.006, sr))
        mix(out, ping, at, rng.uniform(0.4, 1.0) * (1 - 0.5 * i / 18), sr)
    return finish(out[:samples(0.4, sr)], -9.0, 0.0005, 0.04, sr)


def plop(sr, rng):
    n = samples(0.2, sr)
    out = apply(sweep(n, glide(220.0, 620.0, 0.06), sr), env_perc(n, 0.002, 0.045, sr))
    mix(out, thump(140.0, 90.0, 0.1, 0.03, sr), 0.0, 0.5, sr)
    return finish(out[:n], -6.0, 0.001, 0.04, sr)


# The name of every effect file (without extension) and its recipe.
EFFECTS = {
    "snd_button": snd_button, "camera": camera, "lick": lick, "pop": pop,
    "cup_waffel": cup_waffel, "cup_glass": cup_glass, "cup_plate": cup_plate, "cup_cake": cup_cake,
    "duck": duck, "dolphin": dolphin, "ball": ball, "bear": bear, "helicopter": helicopter,
    "boat": boat, "truck": truck, "lift": lift, "motorbike": motorbike, "car": car,
    "windmill": windmill, "horse": horse,
    "win": win, "slide_short": slide_short,
    "splash": splash, "crunch": crunch, "sprinkle": sprinkle, "plop": plop,
}


def render(name, sr=SR):
    return EFFECTS[name](sr, seeded(name))
