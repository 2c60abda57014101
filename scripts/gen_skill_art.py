#!/usr/bin/env python3
"""Writes the loadout and skill pictures into assets/art/ (standard library only).

Every special move and ability has a glyph drawn once here; the icon (a card),
the slot picture (a medal) and the description picture (a small stage scene)
are built from it, so the three always agree. Also writes the run-side
pictures of the moves (shot, barrier, helicopter, ball head and body) and the
crawler. Deterministic: a rerun gives identical files.
"""
import math
import os

INK = "#2b2d42"
WHITE = "#ffffff"
PALE = "#dfe5ee"
ORANGE = "#ff9f1c"
YELLOW = "#ffd23f"
RED = "#ff4d6d"
SLATE = "#66758f"
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "art")


def svg(w, h, body, defs=""):
    d = f"<defs>{defs}</defs>" if defs else ""
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">{d}{body}</svg>\n'


def line(points, width, colour):
    pts = "L".join(f"{x:g} {y:g}" for x, y in points)
    return (f'<path d="M{pts}" fill="none" stroke="{colour}" stroke-width="{width:g}" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')


def limb(points, s, colour=WHITE):
    return line(points, 19 * s, INK) + line(points, 12 * s, colour)


def figure(x, y, s=1.0, pose="stand", face=True):
    """The stick figure in the game's style; (x, y) is between the feet."""
    def p(px, py):
        return (x + (px - 70) * s, y + (py - 161) * s)
    poses = {
        # name: (head, neck, hip, far arm, near arm, far leg, near leg)
        "stand": ((70, 38), (70, 65), (70, 112), [(70, 78), (55, 118)], [(70, 78), (86, 118)],
                  [(70, 112), (60, 161)], [(70, 112), (81, 161)]),
        "run": ((78, 40), (74, 67), (68, 112), [(73, 80), (50, 100)], [(73, 80), (98, 96)],
                [(68, 112), (48, 150)], [(68, 112), (92, 140), (90, 161)]),
        "dive": ((70, 120), (70, 95), (70, 50), [(70, 100), (48, 132)], [(70, 100), (92, 132)],
                 [(70, 50), (64, 5)], [(70, 50), (76, 5)]),
        "jump": ((70, 30), (70, 57), (70, 104), [(70, 70), (48, 40)], [(70, 70), (92, 40)],
                 [(70, 104), (56, 140), (64, 158)], [(70, 104), (86, 126), (82, 150)]),
        "kick": ((62, 40), (64, 67), (70, 112), [(66, 80), (40, 96)], [(66, 80), (92, 66)],
                 [(70, 112), (56, 160)], [(70, 112), (104, 112), (126, 104)]),
    }
    head, neck, hip, farA, nearA, farL, nearL = poses[pose]
    out = limb([p(*q) for q in farA], s, PALE) + limb([p(*q) for q in farL], s, PALE)
    out += line([p(*neck), p(*hip)], 19 * s, INK)
    hx, hy = p(*head)
    out += f'<circle cx="{hx:g}" cy="{hy:g}" r="{28.5 * s:g}" fill="{INK}"/>'
    out += line([p(*neck), p(*hip)], 12 * s, WHITE)
    out += limb([p(*q) for q in nearL], s) + limb([p(*q) for q in nearA], s)
    out += f'<circle cx="{hx:g}" cy="{hy:g}" r="{25 * s:g}" fill="{WHITE}"/>'
    if face:
        out += (f'<g transform="translate({hx:g} {hy:g}) scale({s:g})"><ellipse cx="-2" cy="-3" rx="3.4" ry="4.8" fill="{INK}"/>'
                f'<ellipse cx="10" cy="-3" rx="3.4" ry="4.8" fill="{INK}"/>'
                f'<path d="M-3 7q5 6 11 0" fill="none" stroke="{INK}" stroke-width="3" stroke-linecap="round"/></g>')
    return out


def arrow_shape(x, y, angle, s=1.0, colour="#3d3d3d"):
    """A small arrow like the launchers' (shaft, head, fletching), pointing at angle degrees."""
    return (f'<g transform="translate({x:g} {y:g}) rotate({angle:g}) scale({s:g})">'
            f'<path d="M-30 0H18" stroke="{INK}" stroke-width="9" stroke-linecap="round"/>'
            f'<path d="M-30 0H18" stroke="{colour}" stroke-width="4" stroke-linecap="round"/>'
            f'<path d="M30 0L14 -9V9Z" fill="{colour}" stroke="{INK}" stroke-width="3.5" stroke-linejoin="round"/>'
            f'<path d="M-30 0l-8 -8M-30 0l-8 8M-24 0l-8 -8M-24 0l-8 8" stroke="{RED}" stroke-width="3" stroke-linecap="round"/></g>')


def burst(x, y, r, colour=YELLOW):
    pts = []
    for i in range(16):
        a = math.pi * 2 * i / 16
        rr = r if i % 2 == 0 else r * 0.5
        pts.append(f"{x + rr * math.cos(a):.1f} {y + rr * math.sin(a):.1f}")
    return f'<path d="M{"L".join(pts)}Z" fill="{colour}" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>'


def sparkle(x, y, r, colour=WHITE):
    return (f'<path d="M{x} {y - r}Q{x + r * .15} {y - r * .15} {x + r} {y}Q{x + r * .15} {y + r * .15} {x} {y + r}'
            f'Q{x - r * .15} {y + r * .15} {x - r} {y}Q{x - r * .15} {y - r * .15} {x} {y - r}Z" fill="{colour}" '
            f'stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>')


def present(x, y, s=1.0):
    return (f'<g transform="translate({x:g} {y:g}) scale({s:g})"><rect x="-16" y="-12" width="32" height="26" rx="4" fill="{RED}" stroke="{INK}" stroke-width="3.5"/>'
            f'<rect x="-19" y="-18" width="38" height="9" rx="3" fill="#ff7a93" stroke="{INK}" stroke-width="3.5"/>'
            f'<path d="M0 -18V14" stroke="{YELLOW}" stroke-width="6"/><path d="M0 -18q-12 -12 -14 -2q4 4 14 2q12 -12 14 -2q-4 4 -14 2" fill="{YELLOW}" stroke="{INK}" stroke-width="2.5"/></g>')


def helicopter(x, y, s=1.0):
    return (f'<g transform="translate({x:g} {y:g}) scale({s:g})">'
            f'<path d="M-60 -44H60" stroke="{INK}" stroke-width="9" stroke-linecap="round"/><path d="M-60 -44H60" stroke="{PALE}" stroke-width="4" stroke-linecap="round"/>'
            f'<path d="M0 -44V-30" stroke="{INK}" stroke-width="7"/>'
            f'<path d="M10 -8H70L80 -22" fill="none" stroke="{INK}" stroke-width="11" stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="M10 -8H70L80 -22" fill="none" stroke="{ORANGE}" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>'
            f'<circle cx="80" cy="-22" r="8" fill="{PALE}" stroke="{INK}" stroke-width="3"/>'
            f'<path d="M-42 -6Q-42 -32 -6 -32H8Q32 -32 32 -6Q32 18 6 18H-16Q-42 18 -42 -6Z" fill="{ORANGE}" stroke="{INK}" stroke-width="4.5"/>'
            f'<path d="M-36 -8Q-34 -26 -10 -26H-4V-2H-36Z" fill="#9fe6ff" stroke="{INK}" stroke-width="3.5" stroke-linejoin="round"/>'
            f'<path d="M-30 30H24M-22 18V30M14 18V30" fill="none" stroke="{INK}" stroke-width="5" stroke-linecap="round"/>'
            f'<path d="M-28 -18q6 -4 12 -2" fill="none" stroke="{WHITE}" stroke-width="3" stroke-linecap="round" opacity=".8"/></g>')


def ball_face(x, y, r):
    return (f'<circle cx="{x}" cy="{y}" r="{r}" fill="{WHITE}" stroke="{INK}" stroke-width="{max(3, r / 6):.1f}"/>'
            f'<path d="M{x - r * .8} {y + r * .2}a{r * .8} {r * .8} 0 0 0 {r * 1.6} 0a{r * .8} {r * .5} 0 0 1 -{r * 1.6} 0z" fill="{PALE}" opacity=".8"/>'
            f'<ellipse cx="{x + r * .1}" cy="{y - r * .15}" rx="{r * .12}" ry="{r * .18}" fill="{INK}"/>'
            f'<ellipse cx="{x + r * .5}" cy="{y - r * .15}" rx="{r * .12}" ry="{r * .18}" fill="{INK}"/>'
            f'<path d="M{x + r * .05} {y + r * .25}q{r * .25} {r * .25} {r * .5} 0" fill="none" stroke="{INK}" stroke-width="{max(2, r / 10):.1f}" stroke-linecap="round"/>')


# --- the glyphs, in a 100 x 100 box ---------------------------------------------------------

def g_kakasi():
    return (line([(50, 44), (50, 94)], 9, "#8a5a2b") + line([(18, 56), (82, 56)], 11, INK) + line([(18, 56), (82, 56)], 5, "#b07a45")
            + f'<path d="M32 54L41 61L37 76L50 69L63 76L59 61L68 54Z" fill="#4f9dde" stroke="{INK}" stroke-width="3.5" stroke-linejoin="round"/>'
            + f'<circle cx="50" cy="36" r="13" fill="#f3dfb4" stroke="{INK}" stroke-width="3.5"/>'
            + f'<path d="M45 34l-3 -3M42 34l3 -3M58 34l-3 -3M55 34l3 -3M44 41q6 3 12 0" fill="none" stroke="{INK}" stroke-width="2.2" stroke-linecap="round"/>'
            + f'<path d="M24 27Q50 14 76 27Q66 30 50 30Q34 30 24 27Z" fill="{YELLOW}" stroke="{INK}" stroke-width="3.5" stroke-linejoin="round"/>'
            + f'<path d="M38 25Q40 10 50 10Q60 10 62 25Z" fill="{YELLOW}" stroke="{INK}" stroke-width="3.5" stroke-linejoin="round"/>'
            + arrow_shape(88, 84, 200, 0.45) + arrow_shape(14, 86, -20, 0.45))


def g_shield():
    return (f'<circle cx="50" cy="52" r="40" fill="#7fd8ff" fill-opacity=".45" stroke="{INK}" stroke-width="4"/>'
            f'<circle cx="50" cy="52" r="33" fill="none" stroke="{WHITE}" stroke-width="3" opacity=".7"/>'
            + figure(50, 82, 0.32)
            + f'<path d="M22 30A34 34 0 0 1 42 16" fill="none" stroke="{WHITE}" stroke-width="6" stroke-linecap="round"/>'
            + arrow_shape(90, 20, 140, 0.4) + burst(84, 28, 9))


def g_warp():
    ghosts = "".join(f'<g opacity="{o}">{figure(x, 84, 0.3, "run", False)}</g>' for x, o in ((22, .25), (38, .5)))
    return (ghosts + figure(58, 84, 0.3, "run")
            + f'<path d="M24 30Q50 4 78 24" fill="none" stroke="{INK}" stroke-width="4" stroke-dasharray="6 6" stroke-linecap="round"/>'
            + f'<circle cx="82" cy="28" r="10" fill="none" stroke="{ORANGE}" stroke-width="4"/>'
            + sparkle(82, 28, 9, YELLOW) + sparkle(70, 12, 5))


def g_sixvectors():
    out = ""
    for i in range(6):
        a = -90 + i * 60
        x, y = 50 + 34 * math.cos(math.radians(a)), 50 + 34 * math.sin(math.radians(a))
        out += line([(50, 50), (x, y)], 10, INK) + line([(50, 50), (x, y)], 4, YELLOW)
        out += f'<circle cx="{x:.1f}" cy="{y:.1f}" r="8" fill="{YELLOW}" stroke="{INK}" stroke-width="3"/>'
    return out + (f'<circle cx="50" cy="50" r="15" fill="{ORANGE}" stroke="{INK}" stroke-width="4"/>'
                  f'<text x="50" y="57" font-family="sans-serif" font-weight="bold" font-size="20" text-anchor="middle" fill="{WHITE}" stroke="{INK}" stroke-width="1">6</text>')


def g_tyakuti():
    return (f'<path d="M8 90Q50 66 92 90" fill="none" stroke="{ORANGE}" stroke-width="6" stroke-linecap="round"/>'
            f'<path d="M18 96Q50 80 82 96" fill="none" stroke="{YELLOW}" stroke-width="5" stroke-linecap="round"/>'
            + line([(30, 12), (30, 34)], 4, INK) + line([(70, 8), (70, 30)], 4, INK) + line([(40, 4), (40, 20)], 4, INK)
            + figure(50, 84, 0.36, "dive") + burst(50, 88, 8, ORANGE))


def g_heri():
    return helicopter(50, 40, 0.55) + present(50, 82, 0.6) + line([(50, 56), (50, 66)], 3, INK)


def g_outball():
    return (f'<path d="M20 80Q30 40 62 40" fill="none" stroke="{INK}" stroke-width="4" stroke-dasharray="5 6" stroke-linecap="round"/>'
            + f'<g opacity=".45">{figure(22, 94, 0.26, "stand", False)}</g>'
            + line([(44, 50), (56, 52)], 4, INK) + line([(42, 60), (54, 60)], 4, INK)
            + ball_face(72, 40, 20))


def g_speedup():
    return (f'<path d="M26 66Q26 44 44 44L60 52Q78 56 84 66Q86 76 76 76H30Q26 76 26 66Z" fill="{RED}" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
            f'<path d="M26 70H84" stroke="{WHITE}" stroke-width="5"/>'
            f'<path d="M44 50l6 8M52 54l6 8" stroke="{WHITE}" stroke-width="3.5" stroke-linecap="round"/>'
            f'<path d="M30 46Q18 30 34 22Q34 34 44 40Z" fill="{WHITE}" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>'
            + line([(8, 52), (20, 52)], 4, INK) + line([(4, 62), (18, 62)], 4, INK) + line([(10, 72), (20, 72)], 4, INK))


def g_jumppower():
    coil = "".join(f'<path d="M30 {80 - i * 10}Q50 {72 - i * 10} 70 {80 - i * 10}" fill="none" stroke="{INK}" stroke-width="9" stroke-linecap="round"/>'
                   f'<path d="M30 {80 - i * 10}Q50 {72 - i * 10} 70 {80 - i * 10}" fill="none" stroke="{PALE}" stroke-width="4" stroke-linecap="round"/>' for i in range(4))
    return (f'<rect x="24" y="82" width="52" height="10" rx="4" fill="{SLATE}" stroke="{INK}" stroke-width="3.5"/>' + coil
            + f'<path d="M50 6L70 30H58V44H42V30H30Z" fill="{YELLOW}" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>')


def g_wallpower():
    bricks = "".join(f'<rect x="{4 + (i % 2) * 0}" y="{8 + i * 18}" width="26" height="16" rx="2" fill="#9aa7bd" stroke="{INK}" stroke-width="3"/>' for i in range(5))
    return (bricks + burst(34, 56, 12, YELLOW) + figure(62, 88, 0.3, "kick")
            + f'<path d="M44 40Q64 14 92 18" fill="none" stroke="{ORANGE}" stroke-width="5" stroke-linecap="round"/>'
            + f'<path d="M92 18l-12 -6l2 12z" fill="{ORANGE}" stroke="{INK}" stroke-width="2.5" stroke-linejoin="round"/>')


def g_wjump():
    chevron = lambda y, c: (f'<path d="M22 {y + 22}L50 {y}L78 {y + 22}" fill="none" stroke="{INK}" stroke-width="15" stroke-linecap="round" stroke-linejoin="round"/>'
                            f'<path d="M22 {y + 22}L50 {y}L78 {y + 22}" fill="none" stroke="{c}" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>')
    return (chevron(10, YELLOW) + chevron(38, ORANGE)
            + f'<ellipse cx="50" cy="86" rx="22" ry="6" fill="{INK}" opacity=".25"/>' + sparkle(82, 70, 6) + sparkle(18, 74, 5))


# name, glyph, card colours (light, dark)
SKILLS = [
    ("kakasi", g_kakasi), ("shield", g_shield), ("warp", g_warp), ("sixvectors", g_sixvectors),
    ("tyakuti", g_tyakuti), ("heri", g_heri), ("outball", g_outball),
]
ABILITIES = [("speedup", g_speedup), ("jumppower", g_jumppower), ("wallpower", g_wallpower), ("wjump", g_wjump)]
CARD = {"skill": ("#fff1c9", "#ffb347"), "ability": ("#d8f6ff", "#5cc6e8")}


def icon(kind, glyph):
    light, dark = CARD[kind]
    defs = (f'<radialGradient id="c" cx=".35" cy=".3" r=".85"><stop offset="0" stop-color="{light}"/>'
            f'<stop offset="1" stop-color="{dark}"/></radialGradient>')
    body = (f'<rect x="12" y="16" width="180" height="180" rx="36" fill="{INK}" opacity=".25"/>'
            f'<rect x="8" y="8" width="180" height="180" rx="36" fill="url(#c)" stroke="{INK}" stroke-width="7"/>'
            f'<rect x="20" y="20" width="156" height="156" rx="26" fill="none" stroke="{WHITE}" stroke-width="3" opacity=".5"/>'
            f'<g transform="translate(28 28) scale(1.4)">{glyph()}</g>'
            f'<path d="M24 70A70 70 0 0 1 60 24" fill="none" stroke="{WHITE}" stroke-width="7" stroke-linecap="round" opacity=".7"/>')
    return svg(200, 200, body, defs)


def slot(kind, glyph):
    light, dark = CARD[kind]
    defs = (f'<radialGradient id="m" cx=".4" cy=".35" r=".8"><stop offset="0" stop-color="{WHITE}"/>'
            f'<stop offset=".6" stop-color="{light}"/><stop offset="1" stop-color="{dark}"/></radialGradient>')
    ribbon = (f'<path d="M40 150L30 172L50 166L58 182L70 156Z" fill="{RED}" stroke="{INK}" stroke-width="3.5" stroke-linejoin="round"/>'
              f'<path d="M136 150L146 172L126 166L118 182L106 156Z" fill="{RED}" stroke="{INK}" stroke-width="3.5" stroke-linejoin="round"/>')
    body = (ribbon + f'<circle cx="88" cy="84" r="78" fill="{YELLOW}" stroke="{INK}" stroke-width="6"/>'
            f'<circle cx="88" cy="84" r="66" fill="url(#m)" stroke="{INK}" stroke-width="4"/>'
            f'<g transform="translate(38 34) scale(1.0)">{glyph()}</g>'
            + sparkle(150, 20, 10) + sparkle(22, 30, 7))
    return svg(176, 184, body, defs)


# --- description scenes (400 x 225): a slice of the stage with the move at work ----------------

def stage(inner):
    defs = ('<linearGradient id="s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#bfe6ff"/>'
            '<stop offset="1" stop-color="#eaf7ff"/></linearGradient>')
    body = (f'<rect x="4" y="4" width="392" height="217" rx="22" fill="url(#s)" stroke="{INK}" stroke-width="6"/>'
            f'<clipPath id="k"><rect x="4" y="4" width="392" height="217" rx="22"/></clipPath><g clip-path="url(#k)">'
            f'<ellipse cx="80" cy="60" rx="40" ry="14" fill="{WHITE}" opacity=".8"/><ellipse cx="300" cy="44" rx="52" ry="16" fill="{WHITE}" opacity=".8"/>'
            f'<rect x="0" y="180" width="400" height="50" fill="{SLATE}"/><rect x="0" y="180" width="400" height="9" fill="#8c9bb4"/>'
            f'<path d="M0 180H400" stroke="{INK}" stroke-width="4"/>{inner}</g>')
    return svg(400, 225, body, defs)


def d_kakasi():
    return stage(f'<g transform="translate(150 80) scale(1.0)">{g_kakasi()}</g>'
                 + arrow_shape(90, 60, 30, 0.7) + arrow_shape(320, 60, 150, 0.7) + arrow_shape(200, 30, 90, 0.7)
                 + figure(330, 180, 0.45))


def d_shield():
    return stage(f'<circle cx="200" cy="140" r="52" fill="#7fd8ff" fill-opacity=".4" stroke="{INK}" stroke-width="4"/>'
                 f'<circle cx="200" cy="140" r="44" fill="none" stroke="{WHITE}" stroke-width="3" opacity=".7"/>'
                 + figure(200, 180, 0.45) + burst(150, 104, 14) + arrow_shape(110, 80, 35, 0.7)
                 + burst(252, 108, 12) + arrow_shape(300, 70, 150, 0.7))


def d_warp():
    ghosts = "".join(f'<g opacity="{o}">{figure(x, 180, 0.42, "run", False)}</g>' for x, o in ((70, .2), (110, .35), (150, .55)))
    return stage(ghosts + figure(300, 110, 0.42, "run")
                 + f'<path d="M90 120Q200 20 296 60" fill="none" stroke="{INK}" stroke-width="4" stroke-dasharray="8 8" stroke-linecap="round"/>'
                 + sparkle(300, 40, 14, YELLOW) + sparkle(330, 70, 8)
                 + f'<g transform="translate(322 26)"><path d="M0 0l10 24l6 -8l10 2z" fill="{WHITE}" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/></g>')


def d_sixvectors():
    out = figure(110, 180, 0.45)
    for i, (x, y) in enumerate(((360, 40), (300, 20), (380, 120))):
        out += line([(120, 130), (x, y)], 3, INK + '" stroke-dasharray="6 8')
        out += f'<circle cx="{120 + (x - 120) * .6:.0f}" cy="{130 + (y - 130) * .6:.0f}" r="9" fill="{YELLOW}" stroke="{INK}" stroke-width="3"/>'
    out += burst(360, 40, 14) + arrow_shape(372, 58, 120, 0.6)
    out += (f'<g transform="translate(30 26)"><rect width="92" height="40" rx="12" fill="{WHITE}" stroke="{INK}" stroke-width="3.5"/>'
            + "".join(f'<circle cx="{13 + i * 13}" cy="20" r="5" fill="{YELLOW if i < 3 else PALE}" stroke="{INK}" stroke-width="2"/>' for i in range(6))
            + '</g>')
    return stage(out)


def d_tyakuti():
    return stage(f'<g opacity=".35">{figure(200, 96, 0.42, "dive", False)}</g>'
                 + line([(180, 20), (180, 60)], 4, INK) + line([(220, 16), (220, 56)], 4, INK)
                 + f'<path d="M80 182Q200 120 320 182" fill="none" stroke="{ORANGE}" stroke-width="7" stroke-linecap="round"/>'
                 + f'<path d="M40 186Q200 100 360 186" fill="none" stroke="{YELLOW}" stroke-width="5" stroke-linecap="round" opacity=".8"/>'
                 + figure(200, 180, 0.45, "stand") + burst(90, 150, 12) + burst(310, 150, 12)
                 + arrow_shape(70, 130, 20, 0.6) + arrow_shape(330, 130, 160, 0.6))


def d_heri():
    return stage(helicopter(250, 56, 0.8) + line([(250, 84), (250, 98)], 3, INK) + present(250, 112, 0.7)
                 + present(170, 166, 0.8) + f'<path d="M330 50H380M340 64H386" stroke="{WHITE}" stroke-width="4" stroke-linecap="round"/>'
                 + figure(110, 180, 0.45, "run")
                 + f'<g transform="translate(24 20)"><rect width="78" height="40" rx="12" fill="{WHITE}" stroke="{INK}" stroke-width="3.5"/>'
                 f'<text x="39" y="29" font-family="sans-serif" font-weight="bold" font-size="24" text-anchor="middle" fill="{INK}">15s</text></g>')


def d_outball():
    return stage(f'<g opacity=".5">{figure(90, 180, 0.45, "stand", False)}</g>'
                 + f'<path d="M100 120Q200 -10 300 150" fill="none" stroke="{INK}" stroke-width="4" stroke-dasharray="8 8" stroke-linecap="round"/>'
                 + ball_face(300, 152, 26) + line([(250, 140), (266, 146)], 4, INK) + line([(246, 160), (264, 160)], 4, INK)
                 + f'<path d="M150 160Q200 190 260 168" fill="none" stroke="{ORANGE}" stroke-width="4" stroke-linecap="round"/>'
                 + f'<path d="M150 160l12 -2l-4 10z" fill="{ORANGE}" stroke="{INK}" stroke-width="2" stroke-linejoin="round"/>'
                 + f'<g transform="translate(300 20)"><rect width="78" height="40" rx="12" fill="{WHITE}" stroke="{INK}" stroke-width="3.5"/>'
                 f'<text x="39" y="29" font-family="sans-serif" font-weight="bold" font-size="24" text-anchor="middle" fill="{INK}">40s</text></g>')


def d_speedup():
    ghosts = "".join(f'<g opacity="{o}">{figure(x, 180, 0.45, "run", False)}</g>' for x, o in ((110, .2), (160, .4)))
    return stage(ghosts + figure(230, 180, 0.45, "run")
                 + "".join(line([(40 + i * 6, 110 + i * 18), (120 + i * 6, 110 + i * 18)], 5, WHITE) for i in range(3))
                 + f'<g transform="translate(300 60) scale(.9)">{g_speedup()}</g>')


def d_jumppower():
    return stage(f'<g opacity=".35">{figure(170, 180, 0.45, "stand", False)}</g>' + figure(170, 90, 0.45, "jump")
                 + f'<path d="M220 170V40" stroke="{INK}" stroke-width="4" stroke-dasharray="6 6"/>'
                 + f'<path d="M220 26l-12 18h24z" fill="{YELLOW}" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>'
                 + f'<g transform="translate(270 70) scale(.9)">{g_jumppower()}</g>')


def d_wallpower():
    bricks = "".join(f'<rect x="{-10 + (i % 2) * 14}" y="{10 + i * 30}" width="60" height="28" rx="3" fill="#9aa7bd" stroke="{INK}" stroke-width="3"/>' for i in range(6))
    return stage(bricks + f'<rect x="0" y="0" width="48" height="225" fill="{SLATE}" opacity=".3"/>' + burst(56, 110, 16)
                 + figure(100, 150, 0.45, "kick")
                 + f'<path d="M110 90Q220 0 340 60" fill="none" stroke="{ORANGE}" stroke-width="6" stroke-linecap="round"/>'
                 + f'<path d="M344 62l-18 -2l10 -14z" fill="{ORANGE}" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>')


def d_wjump():
    return stage(f'<g opacity=".3">{figure(120, 180, 0.45, "stand", False)}</g>'
                 + f'<g opacity=".55">{figure(170, 120, 0.45, "jump", False)}</g>' + figure(250, 84, 0.45, "jump")
                 + f'<ellipse cx="170" cy="124" rx="26" ry="7" fill="{WHITE}" stroke="{INK}" stroke-width="3"/>'
                 + sparkle(170, 124, 10, YELLOW)
                 + f'<path d="M130 170Q150 130 166 128M186 120Q220 90 240 80" fill="none" stroke="{INK}" stroke-width="4" stroke-dasharray="6 6"/>')


SCENES = {"kakasi": d_kakasi, "shield": d_shield, "warp": d_warp, "sixvectors": d_sixvectors, "tyakuti": d_tyakuti,
          "heri": d_heri, "outball": d_outball, "speedup": d_speedup, "jumppower": d_jumppower,
          "wallpower": d_wallpower, "wjump": d_wjump}


# --- the run's pictures --------------------------------------------------------------------------

def run_pictures():
    files = {}
    files["skill_shot"] = svg(50, 90, (
        f'<defs><radialGradient id="g" cx=".5" cy=".3" r=".6"><stop offset="0" stop-color="{WHITE}"/><stop offset="1" stop-color="{YELLOW}"/></radialGradient></defs>'
        f'<path d="M25 4Q44 30 25 86Q6 30 25 4Z" fill="{ORANGE}" opacity=".45"/>'
        f'<path d="M25 6Q38 28 25 54Q12 28 25 6Z" fill="url(#g)" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
        f'<circle cx="25" cy="26" r="6" fill="{WHITE}"/>'))
    files["baria"] = svg(250, 250, (
        f'<defs><radialGradient id="b" cx=".5" cy=".5" r=".5"><stop offset=".7" stop-color="#7fd8ff" stop-opacity=".08"/>'
        f'<stop offset=".95" stop-color="#7fd8ff" stop-opacity=".55"/><stop offset="1" stop-color="#3aa7e0" stop-opacity=".8"/></radialGradient></defs>'
        f'<circle cx="125" cy="125" r="118" fill="url(#b)" stroke="{INK}" stroke-width="5" stroke-opacity=".6"/>'
        f'<circle cx="125" cy="125" r="104" fill="none" stroke="{WHITE}" stroke-width="4" opacity=".5" stroke-dasharray="30 18"/>'
        f'<path d="M40 90A92 92 0 0 1 92 34" fill="none" stroke="{WHITE}" stroke-width="12" stroke-linecap="round" opacity=".8"/>'
        f'<circle cx="190" cy="190" r="8" fill="{WHITE}" opacity=".7"/>'))
    files["heri"] = svg(260, 130, helicopter(120, 80, 1.3))  # faces left: it comes in from the right
    files["ball_head"] = svg(80, 80, ball_face(40, 40, 34) + '<path d="M16 30A26 26 0 0 1 30 14" fill="none" stroke="#fff" stroke-width="5" stroke-linecap="round" opacity=".9"/>')
    # The body left behind: the figure without its head, pale, waiting.
    body = figure(60, 118, 0.7, "stand", False)
    body = body.replace(f'<circle cx="60" cy="{118 + (38 - 161) * 0.7:g}" r="{28.5 * 0.7:g}" fill="{INK}"/>', "")
    body = body.replace(f'<circle cx="60" cy="{118 + (38 - 161) * 0.7:g}" r="{25 * 0.7:g}" fill="{WHITE}"/>', "")
    files["ball_body"] = svg(120, 120, (f'<g opacity=".75">{body}</g>'
                                        f'<circle cx="60" cy="{118 + (38 - 161) * 0.7:.1f}" r="18" fill="none" stroke="{INK}" stroke-width="4" stroke-dasharray="6 5"/>'))
    # The crawler, facing right, feet along the bottom edge; its body stands ahead of the feet.
    legs = "".join(line([(18 + i * 14, 44), (14 + i * 14, 58)], 5, INK) for i in range(5))
    files["skebo"] = svg(90, 60, (
        legs + f'<path d="M8 40Q8 18 30 16H62Q86 16 86 36Q86 48 72 48H20Q8 48 8 40Z" fill="#9be36a" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
        + "".join(f'<path d="M{24 + i * 12} 18Q{30 + i * 12} 32 {24 + i * 12} 46" fill="none" stroke="#5fae3b" stroke-width="3"/>' for i in range(4))
        + f'<circle cx="72" cy="28" r="8" fill="{WHITE}" stroke="{INK}" stroke-width="3"/><circle cx="74" cy="28" r="3.5" fill="{INK}"/>'
        + f'<path d="M70 16Q72 4 80 6M64 17Q62 6 56 6" fill="none" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>'
        + f'<circle cx="80" cy="6" r="3" fill="{RED}"/><circle cx="56" cy="6" r="3" fill="{RED}"/>'))
    files["slot_empty"] = svg(270, 270, (
        f'<rect x="10" y="14" width="252" height="252" rx="34" fill="{INK}" opacity=".2"/>'
        f'<rect x="6" y="6" width="252" height="252" rx="34" fill="#fff6e5" stroke="{INK}" stroke-width="6"/>'
        f'<rect x="22" y="22" width="220" height="220" rx="24" fill="none" stroke="#edd6b0" stroke-width="4" stroke-dasharray="16 10"/>'
        f'<text x="132" y="150" font-family="sans-serif" font-weight="bold" font-size="64" text-anchor="middle" fill="#edd6b0">?</text>'))
    files["slot_frame"] = svg(200, 200, (
        f'<rect x="8" y="8" width="184" height="184" rx="30" fill="none" stroke="{INK}" stroke-width="14"/>'
        f'<rect x="8" y="8" width="184" height="184" rx="30" fill="none" stroke="{YELLOW}" stroke-width="7"/>'
        + sparkle(22, 22, 12) + sparkle(178, 178, 10)))
    files["equipped_mark"] = svg(76, 76, (
        f'<circle cx="40" cy="42" r="32" fill="{INK}" opacity=".25"/>'
        f'<circle cx="37" cy="37" r="32" fill="#3ccf6e" stroke="{INK}" stroke-width="5"/>'
        f'<path d="M22 38L33 49L53 27" fill="none" stroke="{INK}" stroke-width="12" stroke-linecap="round" stroke-linejoin="round"/>'
        f'<path d="M22 38L33 49L53 27" fill="none" stroke="{WHITE}" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>'))
    return files


def main():
    os.makedirs(OUT, exist_ok=True)
    files = {}
    for name, glyph in SKILLS:
        files[f"skill_{name}"] = icon("skill", glyph)
        files[f"slot_{name}"] = slot("skill", glyph)
    for name, glyph in ABILITIES:
        files[f"ability_{name}"] = icon("ability", glyph)
        files[f"slot_{name}"] = slot("ability", glyph)
    for name, scene in SCENES.items():
        files[f"setumei_{name}"] = scene()
    files.update(run_pictures())
    for name, text in sorted(files.items()):
        with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8") as f:
            f.write(text)
    print(f"wrote {len(files)} pictures")


if __name__ == "__main__":
    main()
