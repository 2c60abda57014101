#!/usr/bin/env python3
"""Synthesises the sky events' sound clips into assets/sound/, with the building
blocks and the encoder of gen_sounds.py (same rules: fixed seeds, fixed Ogg stream
serials from 200 on, -3 dBFS peaks), so a rerun gives identical files.

Usage: python3 scripts/gen_sky_sounds.py [--wav] [--only NAME ...]
"""
import os
import random
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_sounds as g  # noqa: E402

SR = g.SR


def sfx_sun_move(rng):
    """A bright rising shimmer: the sun sinks in or lifts away."""
    x = g.silence(1.0)
    g.mix_into(x, g.tone(300, .9, "tri", f1=900, a=.2, d=.3, s=.6, r=.3, vib=.2, vib_rate=7), 0, .5)
    g.mix_into(x, g.noise(.9, rng, hp=4000, a=.3, decay=.5), 0, .12)
    for k, n in enumerate(("C6", "E6", "G6")):
        g.mix_into(x, g.tone(g.midi(g.nm(n)), .25, "sine", a=.01, d=.1, s=.4, r=.2), int((.35 + .12 * k) * SR), .25)
    return x


def sfx_sun_needle(rng):
    """A short thin zip."""
    x = g.silence(.16)
    g.mix_into(x, g.tone(2400, .12, "square", f1=900, duty=.25, a=.001, d=.08, s=.2, r=.03), 0, .35)
    g.mix_into(x, g.noise(.1, rng, hp=5000, a=.001, decay=.03), 0, .3)
    return x


def sfx_thunder_rumble(rng):
    """A crack and a low rolling rumble."""
    x = g.silence(1.4)
    g.mix_into(x, g.noise(.12, rng, hp=1500, a=.0005, decay=.04), 0, .9)
    g.mix_into(x, g.noise(1.3, rng, lp=260, a=.03, decay=.5), int(.04 * SR), 1.0)
    g.mix_into(x, g.tone(48, 1.1, "sine", f1=36, a=.05, d=.4, s=.4, r=.4), int(.05 * SR), .6)
    return g.saturate(x, 1.5)


def sfx_kumo_swell(rng):
    """A soft puffing swell."""
    x = g.silence(1.1)
    g.mix_into(x, g.noise(1.0, rng, lp=900, a=.5, decay=.35, sweep=(300, 1400)), 0, .8)
    g.mix_into(x, g.tone(110, 1.0, "sine", f1=170, a=.4, d=.3, s=.6, r=.3), 0, .4)
    return x


def sfx_bird_reveal(rng):
    """A drum roll, one bar long, looped while the answer is revealed."""
    x = g.silence(1.0)
    for k in range(20):
        g.mix_into(x, g.snare(rng, .5 + .02 * k, length=.07), int(k * .05 * SR), 1.0)
    return x


def sfx_bird_right(rng):
    """A short fanfare."""
    x = g.silence(1.2)
    for k, (n, t, d) in enumerate((("C5", 0, .12), ("E5", .12, .12), ("G5", .24, .12), ("C6", .36, .6))):
        g.mix_into(x, g.tone(g.midi(g.nm(n)), d, "square", duty=.25, a=.004, d=.05, s=.7, r=.15, vib=.1), int(t * SR), .45)
        g.mix_into(x, g.tone(g.midi(g.nm(n)) / 2, d, "tri", a=.004, d=.05, s=.7, r=.15), int(t * SR), .3)
    return x


def sfx_bird_wrong(rng):
    """A low falling buzzer."""
    x = g.silence(.9)
    g.mix_into(x, g.tone(180, .35, "saw", f1=150, a=.005, d=.05, s=.8, r=.05), 0, .45)
    g.mix_into(x, g.tone(140, .45, "saw", f1=100, a=.005, d=.05, s=.8, r=.15), int(.38 * SR), .45)
    return g.lowpass(x, 2500)


def sfx_bird_open(rng):
    """A question chime: the boards go up."""
    x = g.silence(.8)
    for k, n in enumerate(("G5", "D6", "B5", "G6")):
        g.mix_into(x, g.tone(g.midi(g.nm(n)), .18, "tri", a=.003, d=.08, s=.5, r=.25), int(k * .1 * SR), .5)
    return x


def sfx_egg_drop(rng):
    """A crow's caw and the drop's plop."""
    x = g.silence(.5)
    g.mix_into(x, g.tone(700, .16, "saw", f1=450, a=.005, d=.05, s=.6, r=.05, vib=.3, vib_rate=30), 0, .35)
    g.mix_into(x, g.tone(500, .12, "sine", f1=160, a=.001, d=.08, s=.1, r=.05), int(.2 * SR), .6)
    return g.lowpass(x, 5000)


SKY = {
    "sun_move": sfx_sun_move, "sun_needle": sfx_sun_needle, "thunder_rumble": sfx_thunder_rumble,
    "kumo_swell": sfx_kumo_swell, "bird_reveal": sfx_bird_reveal, "bird_right": sfx_bird_right,
    "bird_wrong": sfx_bird_wrong, "bird_open": sfx_bird_open, "egg_drop": sfx_egg_drop,
}
QUIET = {"sun_needle": -8.0}  # fires up to 2.5 times a second
SERIAL_BASE = 200  # clear of gen_sounds.py's serials


def main(argv):
    keep_wav = "--wav" in argv
    only = set(argv[argv.index("--only") + 1:]) if "--only" in argv else None
    oggenc = shutil.which("oggenc")
    if not oggenc and not keep_wav:
        print("oggenc not found (apt-get install vorbis-tools); keeping WAV files", file=sys.stderr)
        keep_wav = True
    os.makedirs(g.OUT, exist_ok=True)
    tmp = tempfile.mkdtemp(prefix="qv_sky_sounds_")
    try:
        for serial, (name, fn) in enumerate(SKY.items(), start=SERIAL_BASE):
            if only and name not in only:
                continue
            target = QUIET.get(name, -3.0)
            x = fn(random.Random(g.hash_seed(name)))
            x = g.fade_out(g.normalise(g.trim_silence(g.lowpass(x, 11000)), target), .004)
            if keep_wav:
                g.write_wav(os.path.join(g.OUT, name + ".wav"), x)
                peak = target
            else:
                peak = g.encode(oggenc, x, os.path.join(g.OUT, name + ".ogg"), serial, tmp, target)
            print("%-14s %6.2f s  peak %5.1f dBFS" % (name, len(x) / SR, peak))
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main(sys.argv[1:])
