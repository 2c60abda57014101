#!/usr/bin/env python3
"""Synthesises every sound clip into assets/sound/.

Plain python3 (math, wave, struct, random with fixed seeds), so a rerun gives the same
samples. Clips are written as 16-bit mono WAV into a scratch folder and encoded to
Ogg Vorbis with oggenc (vorbis-tools) at quality 3 with a fixed stream serial; without
oggenc the WAV files themselves are kept. Every clip is normalised to a -3 dBFS peak
(the footstep, tap and counter tick a little lower, they repeat often).

Music loops are rendered one loop long plus a tail, and the tail is folded back onto the
start, so the last beat rings into the first and the loop has no seam.

Usage: python3 scripts/gen_sounds.py [--wav] [--only NAME ...]
"""
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

SR = 44100
OUT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sound"))
TAU = 2 * math.pi


# ---------------------------------------------------------------- building blocks

def midi(m):
    return 440.0 * 2 ** ((m - 69) / 12.0)


NOTE = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8, "A": 9, "A#": 10, "B": 11}


def nm(name):
    """'C5' -> midi number."""
    return 12 * (int(name[-1]) + 1) + NOTE[name[:-1]]


def wave_at(kind, ph, duty=.5):
    ph -= math.floor(ph)
    if kind == "sine":
        return math.sin(TAU * ph)
    if kind == "square":
        return 1.0 if ph < duty else -1.0
    if kind == "tri":
        return 4 * ph - 1 if ph < .5 else 3 - 4 * ph
    if kind == "saw":
        return 2 * ph - 1
    raise ValueError(kind)


def env_adsr(i, n_gate, a, d, s, r):
    """Linear attack, exponential-ish decay to sustain, release after the gate."""
    t = i / SR
    g = n_gate / SR
    if t < a:
        v = t / a if a > 0 else 1.0
    elif t < a + d:
        v = 1 - (1 - s) * ((t - a) / d)
    else:
        v = s
    if t >= g:
        v0 = s if g >= a + d else (g / a if g < a else 1 - (1 - s) * ((g - a) / d))
        v = v0 * max(0.0, 1 - (t - g) / r) if r > 0 else 0.0
    return v


def tone(f0, dur, kind="square", f1=None, duty=.5, a=.005, d=.05, s=.7, r=.05, vib=0.0, vib_rate=6.0, vib_delay=0.0,
         curve="exp", duty_sweep=None):
    """One note: a pitch (optionally swept f0 -> f1 over dur), an envelope and a waveform."""
    n_gate = int(dur * SR)
    n = n_gate + int(r * SR)
    out = [0.0] * n
    ph = 0.0
    for i in range(n):
        t = i / SR
        if f1 is None:
            f = f0
        else:
            k = min(1.0, t / dur) if dur > 0 else 1.0
            f = f0 * (f1 / f0) ** k if curve == "exp" else f0 + (f1 - f0) * k
        if vib and t > vib_delay:
            f *= 2 ** (vib * math.sin(TAU * vib_rate * (t - vib_delay)) / 12.0)
        ph += f / SR
        dt = duty if duty_sweep is None else duty + (duty_sweep - duty) * min(1.0, t / max(dur, 1e-6))
        out[i] = wave_at(kind, ph, dt) * env_adsr(i, n_gate, a, d, s, r)
    return out


def noise(dur, rng, lp=None, hp=None, a=.001, decay=.1, shape="exp", sweep=None):
    """Filtered white noise with an exponential decay; sweep=(lp0, lp1) moves the low-pass."""
    n = int(dur * SR)
    out = [0.0] * n
    y_lp = 0.0
    y_hp = 0.0
    for i in range(n):
        t = i / SR
        x = rng.uniform(-1, 1)
        cut = lp
        if sweep:
            cut = sweep[0] * (sweep[1] / sweep[0]) ** (t / dur)
        if cut:
            al = 1 - math.exp(-TAU * cut / SR)
            y_lp += al * (x - y_lp)
            x = y_lp
        if hp:
            ah = 1 - math.exp(-TAU * hp / SR)
            y_hp += ah * (x - y_hp)
            x = x - y_hp
        e = min(1.0, t / a) if a > 0 else 1.0
        if shape == "exp":
            e *= math.exp(-t / decay)
        else:
            e *= max(0.0, 1 - t / dur)
        out[i] = x * e
    return out


def pluck(f, dur, rng, decay=.996):
    """Karplus-Strong string: the bow's twang."""
    period = max(2, int(SR / f))
    buf = [rng.uniform(-1, 1) for _ in range(period)]
    n = int(dur * SR)
    out = [0.0] * n
    for i in range(n):
        j = i % period
        v = buf[j]
        buf[j] = decay * .5 * (v + buf[(j + 1) % period])
        out[i] = v
    return out


def mix_into(dst, src, start, gain=1.0):
    i0 = int(start * SR) if isinstance(start, float) else start
    if i0 < 0:
        src = src[-i0:]
        i0 = 0
    end = min(len(dst), i0 + len(src))
    for i in range(i0, end):
        dst[i] += src[i - i0] * gain


def lowpass(x, cut):
    al = 1 - math.exp(-TAU * cut / SR)
    y = 0.0
    out = [0.0] * len(x)
    for i, v in enumerate(x):
        y += al * (v - y)
        out[i] = y
    return out


def saturate(x, drive=1.0):
    return [math.tanh(v * drive) for v in x]


def fade_out(x, secs):
    n = int(secs * SR)
    for i in range(max(0, len(x) - n), len(x)):
        x[i] *= (len(x) - i) / n
    return x


def trim_silence(x, floor=1e-4):
    end = len(x)
    while end > 1 and abs(x[end - 1]) < floor:
        end -= 1
    return x[:end]


def normalise(x, peak_db=-3.0):
    peak = max(1e-9, max(abs(v) for v in x))
    g = 10 ** (peak_db / 20.0) / peak
    return [v * g for v in x]


def silence(secs):
    return [0.0] * int(secs * SR)


# ---------------------------------------------------------------- drums

def kick(rng, vol=1.0):
    body = tone(150, .22, "sine", f1=42, a=.001, d=.2, s=0, r=.02)
    click = noise(.012, rng, lp=4000, decay=.004)
    out = [0.0] * len(body)
    mix_into(out, body, 0, vol)
    mix_into(out, click, 0, .35 * vol)
    return out


def snare(rng, vol=1.0, length=.16):
    n = noise(length, rng, lp=7000, hp=900, decay=length / 3)
    t = tone(190, .05, "tri", f1=150, a=.001, d=.05, s=0, r=.02)
    out = [0.0] * len(n)
    mix_into(out, n, 0, vol)
    mix_into(out, t, 0, .5 * vol)
    return out


def hat(rng, vol=1.0, open_=False):
    return [v * vol for v in noise(.2 if open_ else .045, rng, hp=7000, decay=.07 if open_ else .012)]


def shaker(rng, vol=1.0):
    return [v * vol for v in noise(.07, rng, lp=9000, hp=4000, a=.02, decay=.02)]


# ---------------------------------------------------------------- effects

def sfx_jump(rng):
    x = tone(280, .13, "square", f1=760, duty=.25, a=.002, d=.1, s=.5, r=.04)
    return mix(x, [v * .3 for v in tone(560, .13, "sine", f1=1520, a=.002, d=.1, s=.4, r=.04)])


def sfx_walljump(rng):
    x = silence(.26)
    mix_into(x, noise(.08, rng, lp=3000, hp=300, decay=.03), 0, .6)
    mix_into(x, tone(330, .07, "square", f1=620, duty=.25, a=.002, d=.05, s=.6, r=.02), 0)
    mix_into(x, tone(520, .1, "square", f1=1100, duty=.25, a=.002, d=.08, s=.5, r=.04), int(.07 * SR))
    return x


def sfx_land(rng):
    x = silence(.16)
    mix_into(x, tone(130, .1, "sine", f1=55, a=.001, d=.1, s=0, r=.03), 0)
    mix_into(x, noise(.12, rng, lp=900, decay=.03), 0, .8)
    return x


def sfx_step(rng):
    x = silence(.05)
    mix_into(x, noise(.05, rng, lp=2500, hp=400, decay=.01), 0)
    mix_into(x, tone(180, .02, "sine", f1=120, a=.001, d=.02, s=0, r=.01), 0, .6)
    return x


def sfx_damage(rng):
    x = silence(.34)
    mix_into(x, tone(620, .28, "square", f1=140, duty=.4, a=.001, d=.25, s=.2, r=.05, vib=1.2, vib_rate=30), 0)
    mix_into(x, noise(.2, rng, lp=3000, decay=.06), 0, .7)
    return saturate(x, 1.5)


def sfx_lastdamage(rng):
    x = silence(.7)
    mix_into(x, tone(440, .5, "saw", f1=70, a=.001, d=.45, s=.2, r=.15, vib=1.5, vib_rate=18), 0)
    mix_into(x, tone(220, .5, "square", f1=40, duty=.3, a=.001, d=.45, s=.2, r=.15), 0, .6)
    mix_into(x, noise(.45, rng, lp=1800, decay=.14), 0, .9)
    mix_into(x, kick(rng), 0, .8)
    return saturate(lowpass(x, 5000), 1.6)


def sfx_gameover(rng):
    x = silence(1.55)
    seq = [("B4", 0.0, .22), ("A#4", .25, .22), ("A4", .5, .22), ("G#4", .78, .62)]
    for name, t0, d in seq:
        f = midi(nm(name))
        mix_into(x, tone(f, d, "square", duty=.5, a=.005, d=.1, s=.6, r=.12, vib=.25 if d > .3 else 0, vib_rate=5, vib_delay=.1), int(t0 * SR), .6)
        mix_into(x, tone(f / 2, d, "tri", a=.005, d=.1, s=.8, r=.12), int(t0 * SR), .5)
    mix_into(x, tone(midi(nm("E3")), .6, "tri", a=.01, d=.2, s=.7, r=.2), int(.78 * SR), .5)
    return fade_out(lowpass(x, 6000), .15)


def sfx_kamikaihi(rng):
    x = silence(.45)
    for k, (name, t0) in enumerate((("E6", 0.0), ("B6", .06), ("E7", .12))):
        f = midi(nm(name))
        mix_into(x, tone(f, .05, "sine", a=.001, d=.1, s=.3, r=.25), int(t0 * SR), .7)
        mix_into(x, tone(f, .04, "square", duty=.25, a=.001, d=.04, s=0, r=.02), int(t0 * SR), .15)
    mix_into(x, noise(.3, rng, hp=8000, a=.02, decay=.08), int(.1 * SR), .12)
    return x


def sfx_itemget(rng):
    x = silence(.42)
    for k, name in enumerate(("C6", "E6", "G6", "C7")):
        mix_into(x, tone(midi(nm(name)), .06, "square", duty=.5, a=.001, d=.05, s=.5, r=.08), int(k * .055 * SR), .5)
    mix_into(x, tone(midi(nm("C7")), .1, "sine", a=.001, d=.1, s=.4, r=.15, vib=.2, vib_rate=9), int(.22 * SR), .5)
    return x


def sfx_heart(rng):
    x = silence(.7)
    for k, name in enumerate(("C5", "E5", "G5", "C6")):
        mix_into(x, tone(midi(nm(name)), .3 - k * .04, "sine", a=.01, d=.1, s=.6, r=.25, vib=.15, vib_rate=6), int(k * .07 * SR), .5)
        mix_into(x, tone(midi(nm(name)) * 2, .1, "tri", a=.005, d=.1, s=.2, r=.2), int(k * .07 * SR), .15)
    return x


def sfx_speedup(rng):
    x = silence(.55)
    mix_into(x, tone(220, .45, "square", f1=1760, duty=.25, a=.005, d=.3, s=.7, r=.08, vib=.6, vib_rate=22), 0, .6)
    mix_into(x, tone(110, .45, "saw", f1=880, a=.005, d=.3, s=.5, r=.08), 0, .25)
    return lowpass(x, 7000)


def sfx_arrow_shot(rng):
    x = silence(.32)
    twang = pluck(98, .25, rng, decay=.992)
    twang = [v * math.exp(-i / (SR * .06)) for i, v in enumerate(twang)]
    mix_into(x, twang, 0, .7)
    mix_into(x, noise(.28, rng, sweep=(6000, 900), hp=300, a=.02, decay=.09), int(.01 * SR), .9)
    return x


def sfx_warning(rng):
    x = silence(.4)
    for t0 in (0.0, .18):
        mix_into(x, tone(988, .1, "square", duty=.5, a=.002, d=.02, s=.9, r=.02), int(t0 * SR), .5)
        mix_into(x, tone(1976, .1, "square", duty=.25, a=.002, d=.02, s=.9, r=.02), int(t0 * SR), .15)
    return lowpass(x, 8000)


def sfx_bounce(rng):
    x = silence(.34)
    mix_into(x, tone(180, .26, "sine", f1=520, a=.002, d=.2, s=.5, r=.06, vib=1.5, vib_rate=16), 0, .9)
    mix_into(x, tone(180, .2, "tri", f1=520, a=.002, d=.15, s=.3, r=.05), 0, .3)
    return x


def sfx_fire(rng):
    x = silence(.7)
    mix_into(x, noise(.7, rng, sweep=(500, 2500), a=.08, decay=.3), 0, 1.0)
    for _ in range(14):
        t0 = rng.uniform(.02, .55)
        mix_into(x, noise(.012, rng, hp=2000, decay=.003), int(t0 * SR), rng.uniform(.3, .7))
    return fade_out(x, .12)


def sfx_tap(rng):
    x = silence(.06)
    mix_into(x, tone(1300, .02, "sine", f1=900, a=.001, d=.02, s=0, r=.02), 0)
    mix_into(x, noise(.01, rng, hp=3000, decay=.002), 0, .3)
    return x


def sfx_start(rng):
    x = silence(.8)
    for k, name in enumerate(("G4", "C5", "E5", "G5")):
        mix_into(x, tone(midi(nm(name)), .05, "square", duty=.5, a=.001, d=.04, s=.6, r=.03), int(k * .045 * SR), .45)
    for name in ("C5", "E5", "G5", "C6"):
        mix_into(x, tone(midi(nm(name)), .3, "square", duty=.25, a=.003, d=.2, s=.5, r=.25, vib=.12, vib_rate=6, vib_delay=.1), int(.2 * SR), .22)
    mix_into(x, noise(.4, rng, hp=6000, a=.01, decay=.12), int(.2 * SR), .15)
    return x


def sfx_coin(rng):
    x = silence(.09)
    mix_into(x, tone(midi(nm("B6")), .025, "square", duty=.5, a=.001, d=.02, s=.7, r=.005), 0, .5)
    mix_into(x, tone(midi(nm("E7")), .04, "square", duty=.5, a=.001, d=.03, s=.5, r=.015), int(.025 * SR), .5)
    return x


def sfx_buy(rng):
    x = silence(.65)
    mix_into(x, sfx_coin(rng), 0)
    mix_into(x, sfx_coin(rng), int(.08 * SR))
    for name in ("E6", "G#6", "B6"):
        mix_into(x, tone(midi(nm(name)), .08, "sine", a=.002, d=.1, s=.4, r=.35), int(.16 * SR), .35)
    return x


def sfx_error(rng):
    x = silence(.34)
    mix_into(x, tone(220, .11, "square", duty=.5, a=.002, d=.05, s=.8, r=.02), 0, .5)
    mix_into(x, tone(165, .16, "square", duty=.5, a=.002, d=.05, s=.8, r=.04), int(.14 * SR), .5)
    return lowpass(x, 3000)


def sfx_balloon_pop(rng):
    x = silence(.3)
    mix_into(x, noise(.25, rng, hp=900, a=.0005, decay=.04), 0, 1.0)
    mix_into(x, tone(900, .05, "sine", f1=300, a=.001, d=.04, s=0, r=.03), 0, .5)
    for k, name in enumerate(("G6", "C7")):
        mix_into(x, tone(midi(nm(name)), .04, "square", duty=.5, a=.001, d=.03, s=.4, r=.05), int((.07 + k * .05) * SR), .25)
    return x


def sfx_present_open(rng):
    x = silence(.6)
    mix_into(x, noise(.12, rng, lp=2500, a=.002, decay=.05), 0, .5)
    for k, name in enumerate(("E5", "G5", "C6", "E6", "G6")):
        mix_into(x, tone(midi(nm(name)), .08, "tri", a=.002, d=.06, s=.5, r=.15), int((.04 + k * .05) * SR), .5)
    mix_into(x, noise(.35, rng, hp=7000, a=.02, decay=.1), int(.15 * SR), .15)
    return x


# ---------------------------------------------------------------- arrow-storm events

def sfx_storm(rng):
    """The black storm: a dark swell of wind with a low drop under it."""
    x = silence(1.6)
    mix_into(x, noise(1.5, rng, sweep=(300, 2200), a=.35, decay=.6), 0, 1.0)
    mix_into(x, tone(110, 1.2, "saw", f1=55, a=.05, d=.6, s=.4, r=.3), 0, .35)
    mix_into(x, tone(82, 1.0, "sine", f1=41, a=.02, d=.5, s=.5, r=.3), int(.1 * SR), .6)
    return fade_out(lowpass(x, 5000), .3)


def sfx_beam_charge(rng):
    """A hand charging: a rising hum with a tremble, as long as the charge."""
    x = silence(1.3)
    mix_into(x, tone(180, 1.3, "saw", f1=720, a=.05, d=.1, s=.8, r=.05, vib=2.5, vib_rate=18), 0, .35)
    mix_into(x, tone(360, 1.3, "square", f1=1440, duty=.25, a=.1, d=.1, s=.6, r=.05, vib=2, vib_rate=22), 0, .12)
    mix_into(x, noise(1.3, rng, hp=3000, a=.6, decay=.9), 0, .12)
    return lowpass(x, 7000)


def sfx_beam(rng):
    """The beam: a bright blast that rings for its 0.6 s."""
    x = silence(.75)
    mix_into(x, noise(.7, rng, sweep=(8000, 1200), a=.005, decay=.35), 0, .7)
    mix_into(x, tone(880, .65, "saw", f1=440, a=.005, d=.3, s=.6, r=.08, vib=1.5, vib_rate=30), 0, .3)
    mix_into(x, tone(1320, .6, "square", f1=660, duty=.5, a=.005, d=.3, s=.4, r=.08), 0, .12)
    return lowpass(x, 9000)


def sfx_alarm(rng):
    """The push button's siren, one 1.4 s cycle of the flash; it loops."""
    x = silence(1.4)
    for t0 in (0.0, .7):
        mix_into(x, tone(740, .65, "square", f1=1100, duty=.5, a=.01, d=.05, s=.9, r=.04), int(t0 * SR), .35)
        mix_into(x, tone(370, .65, "saw", f1=550, a=.01, d=.05, s=.9, r=.04), int(t0 * SR), .2)
    return lowpass(x, 6000)


def sfx_fanfare(rng):
    """The lucky press: a short bright fanfare."""
    x = silence(2.2)
    line = (("C5", 0, .14), ("C5", .16, .14), ("C5", .32, .14), ("G5", .5, .5), ("E5", 1.05, .18), ("G5", 1.25, .8))
    for name, t0, dur in line:
        mix_into(x, tone(midi(nm(name)), dur, "square", duty=.25, a=.004, d=.08, s=.7, r=.1, vib=.15, vib_rate=6, vib_delay=.1), int(t0 * SR), .35)
        mix_into(x, tone(midi(nm(name)) / 2, dur, "tri", a=.004, d=.08, s=.7, r=.1), int(t0 * SR), .3)
    for name in ("C5", "E5", "G5"):
        mix_into(x, tone(midi(nm(name)), .8, "tri", a=.01, d=.3, s=.6, r=.3), int(1.25 * SR), .2)
    mix_into(x, noise(.6, rng, hp=6000, a=.01, decay=.25), int(1.25 * SR), .15)
    return x


def sfx_button_click(rng):
    """The push button going down: a plastic clack."""
    x = silence(.16)
    mix_into(x, noise(.05, rng, lp=3500, hp=400, a=.0005, decay=.015), 0, .9)
    mix_into(x, tone(520, .06, "sine", f1=260, a=.001, d=.05, s=0, r=.02), 0, .6)
    mix_into(x, noise(.03, rng, lp=5000, hp=800, a=.0005, decay=.01), int(.06 * SR), .5)
    return x


# ---------------------------------------------------------------- ground hazards

def sfx_bomb_drop(rng):
    x = silence(.9)
    mix_into(x, tone(1800, .85, "sine", f1=500, a=.02, d=.1, s=.8, r=.1), 0, .5)
    mix_into(x, noise(.85, rng, hp=3000, a=.05, decay=.6), 0, .08)
    return x


def sfx_explosion(rng):
    x = silence(1.1)
    mix_into(x, noise(1.0, rng, sweep=(3000, 200), a=.001, decay=.35), 0, 1.0)
    mix_into(x, tone(90, .5, "sine", f1=35, a=.001, d=.3, s=.3, r=.2), 0, .9)
    for _ in range(10):
        t0 = rng.uniform(.05, .6)
        mix_into(x, noise(.02, rng, hp=1500, decay=.006), int(t0 * SR), rng.uniform(.2, .5))
    return saturate(fade_out(x, .2), 1.5)


def sfx_stomp(rng):
    x = silence(.45)
    mix_into(x, tone(70, .35, "sine", f1=40, a=.001, d=.25, s=.2, r=.1), 0, 1.0)
    mix_into(x, noise(.2, rng, lp=600, a=.001, decay=.07), 0, .8)
    return saturate(x, 1.3)


def sfx_car(rng):
    x = silence(.5)
    for t0 in (0.0, .22):
        mix_into(x, tone(392, .16, "square", duty=.4, a=.005, d=.03, s=.9, r=.03), int(t0 * SR), .35)
        mix_into(x, tone(494, .16, "square", duty=.4, a=.005, d=.03, s=.9, r=.03), int(t0 * SR), .3)
    return lowpass(x, 4000)


def sfx_needle(rng):
    x = silence(.4)
    mix_into(x, noise(.3, rng, sweep=(800, 7000), a=.01, decay=.1), 0, .7)
    mix_into(x, tone(2400, .3, "tri", f1=3200, a=.001, d=.2, s=.1, r=.1), int(.05 * SR), .35)
    return x


def sfx_rumble(rng):
    x = silence(.8)
    mix_into(x, noise(.75, rng, lp=300, a=.05, decay=.4), 0, 1.0)
    mix_into(x, tone(55, .7, "sine", a=.05, d=.3, s=.5, r=.2, vib=3, vib_rate=11), 0, .5)
    return x


def sfx_roll(rng):
    """A loop: the spiked ball grinding along, one rattle every quarter second."""
    x = silence(1.0)
    mix_into(x, noise(1.0, rng, lp=500, a=.001, decay=100), 0, .4)
    for k in range(4):
        mix_into(x, noise(.04, rng, hp=2500, decay=.01), int(k * .25 * SR), .5)
    return x


def sfx_chomp(rng):
    """A loop: two bites a second over a low growl, so the loop keeps its full second."""
    x = silence(1.0)
    mix_into(x, noise(1.0, rng, lp=200, a=.001, decay=100), 0, .12)
    for t0 in (0.0, .5):
        mix_into(x, tone(300, .12, "square", f1=120, duty=.5, a=.002, d=.08, s=.3, r=.03), int(t0 * SR), .5)
        mix_into(x, noise(.05, rng, lp=1500, decay=.02), int((t0 + .1) * SR), .6)
    return x


def mix(a, b):
    out = [0.0] * max(len(a), len(b))
    mix_into(out, a, 0)
    mix_into(out, b, 0)
    return out


# ---------------------------------------------------------------- music

class Song:
    """A loop of whole bars; notes past the end wrap round to the start."""

    def __init__(self, bpm, bars, beats_per_bar=4):
        self.beat = 60.0 / bpm
        self.length = int(round(bars * beats_per_bar * self.beat * SR))
        self.buf = [0.0] * (self.length + 3 * SR)
        self.bar = beats_per_bar * self.beat

    def at(self, bar, beat=0.0):
        return int(round((bar * self.bar + beat * self.beat) * SR))

    def put(self, samples, pos, gain=1.0):
        mix_into(self.buf, samples, pos, gain)

    def loop(self):
        out = self.buf[:self.length]
        tail = self.buf[self.length:]
        for i, v in enumerate(tail):
            out[i % self.length] += v
        return out


CHORDS = {  # root midi (octave 3) and chord tones as semitone offsets
    "C": (48, (0, 4, 7)), "G": (43, (0, 4, 7)), "Am": (45, (0, 3, 7)), "F": (41, (0, 4, 7)), "Em": (40, (0, 3, 7)),
    "Dm": (38, (0, 3, 7)), "Cmaj7": (48, (0, 4, 7, 11)), "Am7": (45, (0, 3, 7, 10)), "Fmaj7": (41, (0, 4, 7, 11)),
    "Em7": (40, (0, 3, 7, 10)), "D": (50, (0, 4, 7)), "A": (45, (0, 4, 7)), "Bm": (47, (0, 3, 7)),
}


def melody(song, notes, bar0, kind="square", duty=.25, gain=.3, vib=.12, r=.06, octave=0, s=.6, shift=0.0):
    """notes: (beat from bar0, length in beats, note name or None); shift delays the whole line (echoes)."""
    for b, ln, name in notes:
        if name is None:
            continue
        f = midi(nm(name) + 12 * octave)
        d = ln * song.beat * .92
        song.put(tone(f, d, kind, duty=duty, a=.004, d=.08, s=s, r=r, vib=vib, vib_rate=5.5, vib_delay=min(.15, d * .5)),
                 song.at(bar0, b + shift), gain)


def music_run(_rng=None):
    rng = random.Random(140)
    song = Song(140, 14)
    prog = ["C", "G", "Am", "F", "C", "G", "Am", "F", "F", "G", "Em", "Am", "F", "G"]
    # drums: kick on 1 and 3 with a pickup, snare on 2 and 4, eighth hats, a fill before the loop point
    for bar in range(14):
        for beat in (0, 2):
            song.put(kick(rng), song.at(bar, beat), .9)
        if bar % 2 == 1:
            song.put(kick(rng), song.at(bar, 3.5), .6)
        for beat in (1, 3):
            song.put(snare(rng), song.at(bar, beat), .55)
        for k in range(8):
            song.put(hat(rng, open_=(k == 7 and bar % 4 == 3)), song.at(bar, k * .5), .22 if k % 2 else .3)
    for k, b in enumerate((2.5, 2.75, 3.0, 3.25, 3.5, 3.75)):
        song.put(snare(rng, length=.1), song.at(13, b), .3 + k * .05)
    # bass: driving eighths, root and octave
    for bar, ch in enumerate(prog):
        root = CHORDS[ch][0]
        for k in range(8):
            m = root + (12 if k in (2, 6) else 0) + (7 if k == 5 else 0)
            song.put(tone(midi(m), song.beat * .42, "square", duty=.5, a=.003, d=.06, s=.7, r=.03), song.at(bar, k * .5), .28)
            song.put(tone(midi(m - 12), song.beat * .42, "tri", a=.003, d=.06, s=.9, r=.03), song.at(bar, k * .5), .35)
    # chord stabs on the off-beats, quiet
    for bar, ch in enumerate(prog):
        root, tones = CHORDS[ch]
        for beat in (.5, 1.5, 2.5, 3.5):
            for t in tones:
                song.put(tone(midi(root + 12 + t), song.beat * .2, "square", duty=.125, a=.002, d=.05, s=.4, r=.03), song.at(bar, beat), .05)
    # lead
    A = [
        [(0, .5, "E5"), (.5, .5, "G5"), (1, 1, "C6"), (2, .5, "B5"), (2.5, .5, "G5"), (3, 1, "E5")],
        [(0, .5, "D5"), (.5, .5, "G5"), (1, 1, "B5"), (2, .5, "A5"), (2.5, .5, "G5"), (3, 1, "D5")],
        [(0, .5, "C5"), (.5, .5, "E5"), (1, 1, "A5"), (2, .5, "G5"), (2.5, .5, "E5"), (3, .5, "C5"), (3.5, .5, "E5")],
        [(0, 1, "F5"), (1, .5, "A5"), (1.5, .5, "G5"), (2, .5, "F5"), (2.5, .5, "E5"), (3, 1, "D5")],
        [(0, .5, "E5"), (.5, .5, "G5"), (1, 1, "C6"), (2, .5, "B5"), (2.5, .5, "G5"), (3, 1, "E5")],
        [(0, .5, "D5"), (.5, .5, "G5"), (1, 1, "B5"), (2, 1, "D6"), (3, 1, "B5")],
        [(0, 1, "C6"), (1, .5, "B5"), (1.5, .5, "A5"), (2, 1, "E5"), (3, 1, "A5")],
        [(0, 1, "A5"), (1, .5, "G5"), (1.5, .5, "F5"), (2, .5, "E5"), (2.5, .5, "D5"), (3, 1, "C5")],
        [(0, .75, "A5"), (.75, .25, "A5"), (1, .5, "C6"), (1.5, .5, "A5"), (2, 1, "G5"), (3, 1, "F5")],
        [(0, .75, "G5"), (.75, .25, "G5"), (1, .5, "B5"), (1.5, .5, "G5"), (2, 2, "D6")],
        [(0, .5, "B5"), (.5, .5, "G5"), (1, .5, "E5"), (1.5, .5, "G5"), (2, 1, "B5"), (3, 1, "E6")],
        [(0, 1.5, "C6"), (1.5, .5, "B5"), (2, 2, "A5")],
        [(0, .5, "F5"), (.5, .5, "A5"), (1, .5, "C6"), (1.5, .5, "A5"), (2, .5, "F5"), (2.5, .5, "A5"), (3, 1, "C6")],
        [(0, .5, "D6"), (.5, .5, "B5"), (1, .5, "G5"), (1.5, .5, "B5"), (2, 1, "D6")],
    ]
    for bar, notes in enumerate(A):
        melody(song, notes, bar, "square", .25, .2)
        # a soft echo a dotted eighth later gives the lead some room
        melody(song, notes, bar, "square", .5, .06, vib=0, shift=.75)
    # arpeggio sparkle in the B section
    for bar in range(8, 14):
        root, tones = CHORDS[prog[bar]]
        seq = [root + 24 + t for t in tones] + [root + 36]
        for k in range(16):
            song.put(tone(midi(seq[k % len(seq)]), song.beat * .2, "square", duty=.125, a=.001, d=.04, s=.3, r=.02), song.at(bar, k * .25), .06)
    return finish_music(song)


def music_title(_rng=None):
    rng = random.Random(90)
    song = Song(90, 6)
    prog = [["Cmaj7"], ["Am7"], ["Fmaj7"], ["G"], ["Em7"], ["Fmaj7", "G"]]
    for bar, chs in enumerate(prog):
        for half, ch in enumerate(chs):
            span = 4 / len(chs)
            root, tones = CHORDS[ch]
            b0 = half * span
            # warm bass: root then fifth
            song.put(tone(midi(root - 12), span * song.beat * .55, "tri", a=.02, d=.2, s=.8, r=.2), song.at(bar, b0), .5)
            song.put(tone(midi(root - 5), span * song.beat * .35, "tri", a=.02, d=.2, s=.8, r=.2), song.at(bar, b0 + span * .5), .4)
            # soft keys: eighth-note arpeggio up and down
            seq = [root + 12 + t for t in tones] + [root + 24]
            seq = seq + seq[-2:0:-1]
            for k in range(int(span * 2)):
                m = seq[k % len(seq)]
                song.put(tone(midi(m), song.beat * .9, "sine", a=.01, d=.3, s=.3, r=.35), song.at(bar, b0 + k * .5), .16)
                song.put(tone(midi(m) * 2, song.beat * .3, "tri", a=.005, d=.1, s=.1, r=.2), song.at(bar, b0 + k * .5), .03)
    # light percussion: shaker on off-beats, soft kick, rim on 3
    for bar in range(6):
        for k in range(8):
            song.put(shaker(rng), song.at(bar, k * .5), .12 if k % 2 else .07)
        song.put(kick(rng), song.at(bar, 0), .45)
        song.put(kick(rng), song.at(bar, 2.5), .3)
        song.put(snare(rng, length=.06), song.at(bar, 2), .14)
    mel = [
        (0, [(0, 1.5, "E5"), (1.5, .5, "D5"), (2, 2, "G5")]),
        (1, [(0, 1, "E5"), (1, 1, "C5"), (2, 1.5, "A4"), (3.5, .5, "C5")]),
        (2, [(0, 1.5, "A5"), (1.5, .5, "G5"), (2, 1, "E5"), (3, 1, "C5")]),
        (3, [(0, 3, "D5"), (3, .5, "B4"), (3.5, .5, "D5")]),
        (4, [(0, 1.5, "G5"), (1.5, .5, "E5"), (2, 1.5, "B4"), (3.5, .5, "D5")]),
        (5, [(0, 1, "C5"), (1, 1, "A4"), (2, 1, "B4"), (3, .5, "D5")]),
    ]
    for bar, notes in mel:
        melody(song, notes, bar, "tri", .5, .3, vib=.1, r=.25, s=.7)
        melody(song, notes, bar, "sine", .5, .12, vib=.1, r=.3, octave=1, s=.5)
    return finish_music(song, drive=1.1)


def music_muteki(_rng=None):
    rng = random.Random(160)
    song = Song(160, 8)
    prog = ["D", "C", "G", "A", "D", "C", "G", "A"]
    for bar in range(8):
        for beat in range(4):
            song.put(kick(rng), song.at(bar, beat), .85)
            song.put(hat(rng, open_=True), song.at(bar, beat + .5), .14)
        for beat in (1, 3):
            song.put(snare(rng), song.at(bar, beat), .55)
        for k in range(16):
            song.put(hat(rng), song.at(bar, k * .25), .14 if k % 2 else .2)
    for k, b in enumerate((3.0, 3.25, 3.5, 3.75)):
        song.put(snare(rng, length=.09), song.at(7, b), .35 + .06 * k)
    for bar, ch in enumerate(prog):
        root = CHORDS[ch][0]
        root = root - 12 if root >= 48 else root
        for k in range(8):
            m = root + (12 if k % 2 else 0)
            song.put(tone(midi(m), song.beat * .4, "saw", a=.002, d=.05, s=.6, r=.02), song.at(bar, k * .5), .16)
            song.put(tone(midi(m), song.beat * .4, "square", duty=.5, a=.002, d=.05, s=.7, r=.02), song.at(bar, k * .5), .14)
        # fast rising arpeggio, the invincible shimmer
        _, tones = CHORDS[ch]
        seq = [root + 24 + t for t in tones] + [root + 36] + [root + 36 + tones[1]]
        for k in range(16):
            song.put(tone(midi(seq[k % len(seq)]), song.beat * .2, "square", duty=.25, a=.001, d=.03, s=.4, r=.02), song.at(bar, k * .25), .07)
    lead = [
        (0, [(0, .5, "F#5"), (.5, .5, "A5"), (1, .5, "D6"), (1.5, .5, "A5"), (2, 1, "F#6"), (3, 1, "E6")]),
        (1, [(0, .5, "E6"), (.5, .5, "D6"), (1, .5, "C6"), (1.5, .5, "G5"), (2, 2, "E6")]),
        (2, [(0, .5, "D6"), (.5, .5, "B5"), (1, .5, "G5"), (1.5, .5, "B5"), (2, 1, "D6"), (3, 1, "G6")]),
        (3, [(0, 1.5, "E6"), (1.5, .5, "C#6"), (2, 1, "A5"), (3, .5, "C#6"), (3.5, .5, "E6")]),
        (4, [(0, .5, "F#6"), (.5, .5, "E6"), (1, .5, "D6"), (1.5, .5, "A5"), (2, 1, "F#6"), (3, 1, "A6")]),
        (5, [(0, .5, "G6"), (.5, .5, "E6"), (1, .5, "C6"), (1.5, .5, "E6"), (2, 2, "G6")]),
        (6, [(0, .5, "D6"), (.5, .5, "G6"), (1, .5, "B6"), (1.5, .5, "G6"), (2, 1, "D6"), (3, 1, "B5")]),
        (7, [(0, 1, "A5"), (1, .5, "C#6"), (1.5, .5, "E6"), (2, 2, "A6")]),
    ]
    for bar, notes in lead:
        melody(song, notes, bar, "square", .25, .17, vib=.15)
        melody(song, notes, bar, "square", .5, .06, vib=0, octave=-1)
    return finish_music(song, drive=1.3)


def finish_music(song, drive=1.2):
    x = song.loop()
    x = normalise(x, 0.0)
    x = saturate(x, drive)
    return normalise(x, -3.0)


# ---------------------------------------------------------------- whole-stage events

def sfx_cursor_dash(rng):
    """A cursor's dash: a sharp rising zip and a thin whoosh."""
    x = silence(.3)
    mix_into(x, tone(600, .12, "saw", f1=2400, a=.002, d=.1, s=.4, r=.04), 0, .45)
    mix_into(x, tone(1200, .1, "square", f1=3000, duty=.125, a=.002, d=.08, s=.3, r=.03), int(.02 * SR), .2)
    mix_into(x, noise(.26, rng, sweep=(1500, 7000), hp=600, a=.01, decay=.08), 0, .7)
    return x


def sfx_dark_fall(rng):
    """The darkness falling: a low, sinking drone with a soft thump."""
    x = silence(1.5)
    mix_into(x, tone(220, 1.2, "sine", f1=55, a=.05, d=.6, s=.5, r=.3), 0, .8)
    mix_into(x, tone(330, 1.0, "tri", f1=82, a=.05, d=.5, s=.4, r=.3, vib=2, vib_rate=5), 0, .35)
    mix_into(x, tone(90, .25, "sine", f1=40, a=.002, d=.2, s=0, r=.05), 0, .9)
    mix_into(x, noise(1.2, rng, sweep=(3000, 200), a=.1, decay=.5), 0, .25)
    return fade_out(x, .3)


def sfx_flood_water(rng):
    """Running water for as long as the flood lasts: a 2 s loop whose tail is
    folded onto its start, so it repeats without a seam."""
    length, fold = 2.0, .3
    n, m = int(length * SR), int(fold * SR)
    x = silence(length + fold)
    mix_into(x, noise(length + fold, rng, lp=1400, hp=120, a=.001, decay=1e9), 0, .55)
    mix_into(x, noise(length + fold, rng, lp=5000, hp=1800, a=.001, decay=1e9), 0, .18)
    for _ in range(26):  # bubbles: short rising blips
        t0 = rng.uniform(0, length + fold - .08)
        f = rng.uniform(380, 900)
        mix_into(x, tone(f, .05, "sine", f1=f * 1.8, a=.002, d=.04, s=0, r=.01), int(t0 * SR), rng.uniform(.12, .3))
    out = x[:n]
    m = min(m, len(x) - n)
    for i in range(m):
        k = i / m
        out[i] = out[i] * k + x[n + i] * (1 - k)
    return normalise(out, -3.0)


def sfx_door_slide(rng):
    """Paper doors sliding on their rails, then a wooden knock as they stop."""
    x = silence(1.3)
    mix_into(x, noise(1.0, rng, lp=2500, hp=500, a=.1, decay=1e9, shape="lin"), 0, .5)
    for t0 in (1.0, 1.12):
        mix_into(x, tone(260, .08, "sine", f1=180, a=.001, d=.07, s=0, r=.02), int(t0 * SR), .9)
        mix_into(x, noise(.05, rng, lp=1800, decay=.015), int(t0 * SR), .6)
    return x


def sfx_gogogo(rng):
    """A figure rising: a menacing low rumble that swells and fades."""
    x = silence(.7)
    mix_into(x, tone(55, .6, "saw", f1=62, a=.15, d=.2, s=.8, r=.1, vib=3, vib_rate=9), 0, .6)
    mix_into(x, noise(.65, rng, lp=300, a=.15, decay=.4), 0, .8)
    return lowpass(x, 1200)


# ---------------------------------------------------------------- output

EFFECTS = {
    "jump": sfx_jump, "walljump": sfx_walljump, "land": sfx_land, "step": sfx_step, "damage": sfx_damage,
    "lastdamage": sfx_lastdamage, "gameover": sfx_gameover, "kamikaihi": sfx_kamikaihi, "itemget": sfx_itemget,
    "heart": sfx_heart, "speedup": sfx_speedup, "arrow_shot": sfx_arrow_shot, "warning": sfx_warning,
    "bounce": sfx_bounce, "fire": sfx_fire, "tap": sfx_tap, "start": sfx_start, "coin": sfx_coin, "buy": sfx_buy,
    "error": sfx_error,
}
MUSIC = {"music_run": music_run, "music_title": music_title, "music_muteki": music_muteki}
# Added later: numbered after the music so every earlier file keeps its stream serial.
LATER = {"balloon_pop": sfx_balloon_pop, "present_open": sfx_present_open}
# The whole-stage events' clips, numbered after those; the water loop is rendered
# whole (no trim or fade, which would put a seam in it).
FIELD_EVENTS = {"cursor_dash": sfx_cursor_dash, "dark_fall": sfx_dark_fall, "flood_water": sfx_flood_water,
                "door_slide": sfx_door_slide, "gogogo": sfx_gogogo}
# The ground hazards, after those; their two loops are rendered whole as well.
GROUND = {
    "bomb_drop": sfx_bomb_drop, "explosion": sfx_explosion, "stomp": sfx_stomp, "car": sfx_car,
    "needle": sfx_needle, "rumble": sfx_rumble, "roll": sfx_roll, "chomp": sfx_chomp,
}
LOOPS = {"flood_water", "roll", "chomp"}
# The arrow-storm clips, on serials of their own so other added clips never renumber them.
STORM = {"storm": sfx_storm, "beam_charge": sfx_beam_charge, "beam": sfx_beam, "alarm": sfx_alarm,
         "fanfare": sfx_fanfare, "button_click": sfx_button_click}
STORM_SERIAL = 300
QUIET = {"step": -7.0, "tap": -6.0, "coin": -6.0}


def write_wav(path, x):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in x))


def main(argv):
    keep_wav = "--wav" in argv
    only = set(argv[argv.index("--only") + 1:]) if "--only" in argv else None
    oggenc = shutil.which("oggenc")
    if not oggenc and not keep_wav:
        print("oggenc not found (apt-get install vorbis-tools); keeping WAV files", file=sys.stderr)
        keep_wav = True
    os.makedirs(OUT, exist_ok=True)
    tmp = tempfile.mkdtemp(prefix="qv_sounds_")
    try:
        jobs = [(k, f, False) for k, f in EFFECTS.items()] + [(k, f, True) for k, f in MUSIC.items()]
        jobs += [(k, f, False) for k, f in LATER.items()]
        jobs += [(k, f, k in LOOPS) for k, f in FIELD_EVENTS.items()]
        jobs += [(k, f, k in LOOPS) for k, f in GROUND.items()]
        serials = list(range(1, len(jobs) + 1)) + list(range(STORM_SERIAL, STORM_SERIAL + len(STORM)))
        jobs += [(k, f, False) for k, f in STORM.items()]
        for serial, (name, fn, is_music) in zip(serials, jobs):
            if only and name not in only:
                continue
            x = fn(random.Random(hash_seed(name)))
            if not is_music:
                # take the fizz off the naive square waves
                x = trim_silence(lowpass(x, 11000))
                x = normalise(x, QUIET.get(name, -3.0))
                x = fade_out(x, .004)
            target = QUIET.get(name, -3.0)
            if keep_wav:
                write_wav(os.path.join(OUT, name + ".wav"), x)
                peak = target
            else:
                peak = encode(oggenc, x, os.path.join(OUT, name + ".ogg"), serial, tmp, target)
            print("%-14s %6.2f s  peak %5.1f dBFS" % (name, len(x) / SR, peak))
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def encode(oggenc, x, dst, serial, tmp, target):
    """Encode to Vorbis; the codec overshoots sharp waves a little, so measure the decoded
    peak and re-encode with a corrected gain until it sits at the target."""
    wav = os.path.join(tmp, "clip.wav")
    back = os.path.join(tmp, "back.wav")
    oggdec = shutil.which("oggdec")
    gain = 1.0
    peak = target
    for _ in range(4):
        write_wav(wav, [v * gain for v in x])
        subprocess.run([oggenc, "-Q", "-q", "3", "-s", str(serial), "-o", dst, wav], check=True)
        if not oggdec:
            break
        subprocess.run([oggdec, "-Q", "-o", back, dst], check=True)
        peak = wav_peak_db(back)
        if abs(peak - target) <= .3:
            break
        gain *= 10 ** ((target - peak) / 20.0)
    return peak


def wav_peak_db(path):
    with wave.open(path, "rb") as w:
        data = w.readframes(w.getnframes())
    peak = max(1, max(abs(v) for v in struct.unpack("<%dh" % (len(data) // 2), data)))
    return 20 * math.log10(peak / 32767.0)


def hash_seed(name):
    """A stable per-clip seed (str hashes are salted per process)."""
    h = 2166136261
    for ch in name.encode():
        h = ((h ^ ch) * 16777619) & 0xFFFFFFFF
    return h


if __name__ == "__main__":
    main(sys.argv[1:])
