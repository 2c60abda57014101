#!/usr/bin/env python3
"""Writes the 54 stage backgrounds, assets/art/bg_00.svg ... bg_53.svg (1920x1080).

Every picture is layered flat shapes and gradients drawn from a fixed seed, so a rerun
writes the same files. The middle band, where the stage, the character and the arrows
are, holds only distant layers and gets a soft wash, so the action stays readable.
Three shop pages of 18: everyday places and times of day; seasons, weather and night;
fantastic worlds. Run from anywhere: python3 scripts/gen_backgrounds.py
"""
import math
import os
import random

W, H = 1920, 1080
OUT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "art"))


# ---------------------------------------------------------------- colours

def rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def hexc(r, g, b):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in (r, g, b))


def mix(a, b, t):
    ra, rb = rgb(a), rgb(b)
    return hexc(*(x + (y - x) * t for x, y in zip(ra, rb)))


def n(v):
    """Short number text: one decimal at most."""
    s = "%.1f" % v
    if s.endswith(".0"):
        s = s[:-2]
    return "0" if s == "-0" else s


# ---------------------------------------------------------------- picture

class Pic:
    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.defs = []
        self.body = []
        self.count = 0

    def uid(self, p):
        self.count += 1
        return "%s%d" % (p, self.count)

    def add(self, s):
        self.body.append(s)

    def lin(self, stops, x2=0, y2=1, y1=0, units=None):
        i = self.uid("l")
        u = ' gradientUnits="userSpaceOnUse"' if units else ""
        if units:
            x1_, y1_, x2_, y2_ = units
            coords = 'x1="%s" y1="%s" x2="%s" y2="%s"' % (n(x1_), n(y1_), n(x2_), n(y2_))
        else:
            coords = 'x1="0" y1="%s" x2="%s" y2="%s"' % (n(y1), n(x2), n(y2))
        st = "".join('<stop offset="%s" stop-color="%s"%s/>' % (
            n(o * 100) + "%", c, (' stop-opacity="%s"' % a) if a != 1 else "") for o, c, a in norm(stops))
        self.defs.append('<linearGradient id="%s" %s%s>%s</linearGradient>' % (i, coords, u, st))
        return "url(#%s)" % i

    def rad(self, stops, cx=.5, cy=.5, r=.5):
        i = self.uid("r")
        st = "".join('<stop offset="%s" stop-color="%s"%s/>' % (
            n(o * 100) + "%", c, (' stop-opacity="%s"' % a) if a != 1 else "") for o, c, a in norm(stops))
        self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s">%s</radialGradient>' % (i, cx, cy, r, st))
        return "url(#%s)" % i

    def svg(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
                '<defs>%s</defs>%s</svg>\n' % (W, H, W, H, "".join(self.defs), "".join(self.body)))


def norm(stops):
    out = []
    for s in stops:
        if len(s) == 2:
            out.append((s[0], s[1], 1))
        else:
            out.append(s)
    return out


# ---------------------------------------------------------------- layers

def sky(p, stops):
    p.add('<rect width="%d" height="%d" fill="%s"/>' % (W, H, p.lin(stops)))


def glow(p, cx, cy, r, col, op=.6):
    p.add('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (n(cx), n(cy), n(r), p.rad([(0, col, op), (1, col, 0)])))


def sun(p, cx, cy, r, col="#fff3b0", halo="#fff7d6", halo_r=3.2, halo_op=.55):
    glow(p, cx, cy, r * halo_r, halo, halo_op)
    p.add('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (n(cx), n(cy), n(r * 1.18), halo))
    p.add('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (n(cx), n(cy), n(r), col))


def moon(p, cx, cy, r, col="#fdf6d8", crescent=0.0, halo="#fdf6d8", craters=True):
    glow(p, cx, cy, r * 3, halo, .28)
    if crescent:
        m = p.uid("m")
        p.defs.append('<mask id="%s"><circle cx="%s" cy="%s" r="%s" fill="#fff"/><circle cx="%s" cy="%s" r="%s" fill="#000"/></mask>'
                      % (m, n(cx), n(cy), n(r), n(cx + r * crescent), n(cy - r * crescent * .35), n(r * .95)))
        p.add('<circle cx="%s" cy="%s" r="%s" fill="%s" mask="url(#%s)"/>' % (n(cx), n(cy), n(r), col, m))
        return
    p.add('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (n(cx), n(cy), n(r), col))
    if craters:
        dk = mix(col, "#a89f8a", .35)
        for dx, dy, rr in ((-.3, -.2, .22), (.28, .1, .15), (-.05, .38, .12), (.18, -.38, .09)):
            p.add('<circle cx="%s" cy="%s" r="%s" fill="%s" opacity=".55"/>' % (n(cx + dx * r), n(cy + dy * r), n(rr * r), dk))


def stars(p, count, y0, y1, cols=("#ffffff",), rmin=1.2, rmax=3.2, sparkle=.08, op=(.5, 1), x0=0, x1=W):
    rng = p.rng
    dots, spk = [], []
    for _ in range(count):
        x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
        c = rng.choice(cols)
        if rng.random() < sparkle:
            s = rng.uniform(6, 12)
            spk.append('<path d="M%s %sq%s %s %s %sq%s %s %s %sq%s %s %s %sq%s %s %s %sz" fill="%s"/>' % (
                n(x), n(y - s), n(s * .15), n(s * .85), n(s), n(s), n(-s * .85), n(s * .15), n(-s), n(s),
                n(-s * .15), n(-s * .85), n(-s), n(-s), n(s * .85), n(-s * .15), n(s), n(-s), c))
        else:
            dots.append('<circle cx="%s" cy="%s" r="%s" fill="%s" opacity="%s"/>' % (
                n(x), n(y), n(rng.uniform(rmin, rmax)), c, "%.2f" % rng.uniform(*op)))
    p.add("<g>%s%s</g>" % ("".join(dots), "".join(spk)))


def cloud_shapes(rng, x, y, w):
    """A puffy cloud sitting on a rounded base from x to x+w at height y (shapes without fill)."""
    h = w * .26
    out = ['<rect x="%s" y="%s" width="%s" height="%s" rx="%s"/>' % (n(x), n(y - h), n(w), n(h), n(h / 2))]
    k = 3 if w < 320 else 4
    for i in range(k):
        t = (i + .5) / k
        r = w * (.12 + .13 * math.sin(math.pi * t)) * rng.uniform(.85, 1.15)
        cx = x + w * (.2 + .6 * t) + rng.uniform(-.03, .03) * w
        out.append('<circle cx="%s" cy="%s" r="%s"/>' % (n(cx), n(y - h * .5 - r * .6), n(r)))
    return out


def draw_cloud(p, shapes, lift, col, shade=None, op=1):
    """One flat-shaded cloud body: the shade peeks out under the lifted top colour."""
    body = "".join(shapes)
    g = '<g opacity="%s">' % op if op != 1 else "<g>"
    if shade:
        g += '<g fill="%s">%s</g><g fill="%s" transform="translate(0 %s)">%s</g>' % (shade, body, col, n(-lift), body)
    else:
        g += '<g fill="%s">%s</g>' % (col, body)
    p.add(g + "</g>")


def cloud(p, x, y, w, col="#ffffff", shade=None, op=1):
    draw_cloud(p, cloud_shapes(p.rng, x, y, w), w * .045, col, shade, op)


def cloud_bank(p, y, w, col, shade, fill_below=True, jitter=40):
    """A sea of clouds across the whole width, with the space below filled."""
    rng = p.rng
    shapes = []
    x = -w * .5
    while x < W + w * .2:
        ww = w * rng.uniform(.75, 1.25)
        shapes += cloud_shapes(rng, x, y + rng.uniform(-jitter, jitter), ww)
        x += ww * rng.uniform(.45, .6)
    if fill_below:
        shapes.append('<rect x="0" y="%s" width="%d" height="%s"/>' % (n(y - 30), W, n(H - y + 30)))
    draw_cloud(p, shapes, 18, col, shade)


def clouds(p, count, y0, y1, wmin, wmax, col="#ffffff", shade=None, op=1):
    rng = p.rng
    for i in range(count):
        w = rng.uniform(wmin, wmax)
        x = (i + rng.uniform(0, .7)) * W / count - w * .3
        # keep the puffs inside the picture
        cloud(p, x, max(rng.uniform(y0, y1), w * .52 + 16), w, col, shade, op)


def ridge_pts(rng, base, amp, waves=3, step=48, rough=0.0):
    ph = [rng.uniform(0, 6.3) for _ in range(waves)]
    fr = [rng.uniform(.6, 1.3) * (k + 1) for k in range(waves)]
    pts = []
    for i in range(-1, W // step + 3):
        x = i * step
        y = base
        for k in range(waves):
            y -= amp / (k + 1) * math.sin(x / W * math.pi * 2 * fr[k] * .5 + ph[k])
        y += rng.uniform(-rough, rough)
        pts.append((x, y))
    return pts


def smooth(pts, bottom=H):
    d = "M%s %sL%s %s" % (n(pts[0][0]), n(bottom), n(pts[0][0]), n(pts[0][1]))
    for i in range(1, len(pts) - 1):
        mx, my = (pts[i][0] + pts[i + 1][0]) / 2, (pts[i][1] + pts[i + 1][1]) / 2
        d += "Q%s %s %s %s" % (n(pts[i][0]), n(pts[i][1]), n(mx), n(my))
    d += "L%s %sZ" % (n(pts[-1][0]), n(bottom))
    return d


def hill(p, base, amp, col, waves=3, step=64, bottom=H, op=1):
    pts = ridge_pts(p.rng, base, amp, waves, step)
    p.add('<path d="%s" fill="%s"%s/>' % (smooth(pts, bottom), col, (' opacity="%s"' % op) if op != 1 else ""))
    return pts


def y_at(pts, x):
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        if x0 <= x <= x1:
            return y0 + (y1 - y0) * (x - x0) / (x1 - x0)
    return pts[-1][1]


def mountains(p, base, hmin, hmax, count, col, shade, snow=None, jag=.25):
    rng = p.rng
    xs = [(i + rng.uniform(-.25, .25)) * W / (count - 1) for i in range(-1, count + 1)]
    peaks = [(x, base - rng.uniform(hmin, hmax)) for x in xs]
    outline = []
    for i, (x, y) in enumerate(peaks):
        outline.append((x, y))
        if i + 1 < len(peaks):
            nx, ny = peaks[i + 1]
            vx = (x + nx) / 2 + rng.uniform(-30, 30)
            vy = max(y, ny) + (base - max(y, ny)) * rng.uniform(.35, .7)
            outline.append((vx, vy))
    d = "M%s %s" % (n(outline[0][0]), n(H))
    for x, y in outline:
        d += "L%s %s" % (n(x), n(y))
    d += "L%s %sZ" % (n(outline[-1][0]), n(H))
    p.add('<path d="%s" fill="%s"/>' % (d, col))
    # shaded right flank of each peak
    sh = []
    for i in range(0, len(outline) - 1, 2):
        (px, py), (vx, vy) = outline[i], outline[i + 1]
        sh.append("M%s %sL%s %sL%s %sL%s %sZ" % (n(px), n(py), n(vx), n(vy), n(vx - (vx - px) * .1), n(H), n(px + (vx - px) * .15), n(H)))
    p.add('<path d="%s" fill="%s"/>' % ("".join(sh), shade))
    if snow:
        caps = []
        for i in range(0, len(outline), 2):
            px, py = outline[i]
            hgt = base - py
            if hgt < hmin + (hmax - hmin) * .35:
                continue
            t = .3
            lx, ly = px - (px - outline[i - 1][0]) * t if i else px - 60 * t, py + ((outline[i - 1][1] if i else base) - py) * t
            rx, ry = px + ((outline[i + 1][0] if i + 1 < len(outline) else px + 60) - px) * t, py + ((outline[i + 1][1] if i + 1 < len(outline) else base) - py) * t
            caps.append("M%s %sL%s %sL%s %sL%s %sL%s %sL%s %sZ" % (
                n(px), n(py), n(rx), n(ry), n(px + (rx - px) * .45), n(ry - (ry - py) * .25),
                n(px), n(ry + 4), n(px - (px - lx) * .45), n(ly - (ly - py) * .2), n(lx), n(ly)))
        p.add('<path d="%s" fill="%s"/>' % ("".join(caps), snow))
    return outline


def conifer(x, y, h, col, dark=None):
    w = h * .42
    s = '<path d="M%s %sL%s %sL%s %sL%s %sL%s %sL%s %sL%s %sZ" fill="%s"/>' % (
        n(x), n(y - h), n(x + w * .6), n(y - h * .45), n(x + w * .35), n(y - h * .45), n(x + w), n(y - h * .05),
        n(x - w), n(y - h * .05), n(x - w * .35), n(y - h * .45), n(x - w * .6), n(y - h * .45), col)
    if dark:
        s += '<path d="M%s %sL%s %sL%s %sL%s %sL%s %sZ" fill="%s"/>' % (
            n(x), n(y - h), n(x + w * .6), n(y - h * .45), n(x + w * .35), n(y - h * .45), n(x + w), n(y - h * .05), n(x), n(y - h * .05), dark)
    return s + '<rect x="%s" y="%s" width="%s" height="%s" fill="%s"/>' % (n(x - h * .04), n(y - h * .06), n(h * .08), n(h * .1), dark or col)


def round_tree(x, y, h, col, dark=None, trunk="#7a5236"):
    r = h * .32
    s = '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>' % (n(x - h * .05), n(y - h * .45), n(h * .1), n(h * .45), n(h * .03), trunk)
    crown = '<circle cx="%s" cy="%s" r="%s"/><circle cx="%s" cy="%s" r="%s"/><circle cx="%s" cy="%s" r="%s"/>' % (
        n(x), n(y - h + r), n(r), n(x - r * .6), n(y - h * .5), n(r * .7), n(x + r * .65), n(y - h * .52), n(r * .72))
    if dark:
        s += '<g fill="%s">%s</g><g fill="%s" transform="translate(%s %s)">%s</g>' % (dark, crown, col, n(-r * .12), n(-r * .14), crown)
    else:
        s += '<g fill="%s">%s</g>' % (col, crown)
    return s


def trees_on(p, pts, kind, step, hmin, hmax, col, dark=None, x0=-40, x1=W + 40, jitter=.4, sink=6):
    rng = p.rng
    out = []
    x = x0
    while x < x1:
        h = rng.uniform(hmin, hmax)
        y = y_at(pts, x) + sink
        out.append((conifer if kind == "pine" else round_tree)(x, y, h, col, dark))
        x += step * rng.uniform(1 - jitter, 1 + jitter)
    p.add("<g>%s</g>" % "".join(out))


def skyline(p, base, col, hmin, hmax, wmin=60, wmax=140, windows=None, lit=.0, gap=(4, 18), roof=True, x0=-20):
    rng = p.rng
    out, win = [], []
    x = x0
    while x < W + 20:
        w = rng.uniform(wmin, wmax)
        h = rng.uniform(hmin, hmax)
        out.append('<rect x="%s" y="%s" width="%s" height="%s" fill="%s"/>' % (n(x), n(base - h), n(w), n(h + H - base), col))
        r = rng.random()
        if roof and r < .18:
            out.append('<rect x="%s" y="%s" width="3" height="%s" fill="%s"/>' % (n(x + w * .5), n(base - h - 40), n(40), col))
        elif roof and r < .32:
            out.append('<path d="M%s %sL%s %sL%s %sZ" fill="%s"/>' % (n(x), n(base - h), n(x + w / 2), n(base - h - w * .35), n(x + w), n(base - h), col))
        elif roof and r < .42:
            out.append('<rect x="%s" y="%s" width="%s" height="%s" fill="%s"/>' % (n(x + w * .2), n(base - h - 18), n(w * .6), n(20), col))
        if windows:
            cols = max(1, int((w - 12) / 22))
            rows = max(1, int((h - 16) / 30))
            ox = x + (w - cols * 22) / 2 + 5
            for i in range(cols):
                for j in range(rows):
                    if rng.random() < lit:
                        win.append('<rect x="%s" y="%s" width="11" height="15" rx="2"/>' % (n(ox + i * 22), n(base - h + 14 + j * 30)))
        x += w + rng.uniform(*gap)
    p.add("<g>%s</g>" % "".join(out))
    if win:
        p.add('<g fill="%s">%s</g>' % (windows, "".join(win)))


def sea(p, y, top, bottom, lines="#ffffff", line_op=.35, count=40, ymax=H):
    p.add('<rect x="0" y="%s" width="%d" height="%s" fill="%s"/>' % (n(y), W, n(ymax - y), p.lin([(0, top), (1, bottom)])))
    rng = p.rng
    segs = []
    for _ in range(count):
        yy = rng.uniform(y + 8, ymax - 10)
        t = (yy - y) / (ymax - y)
        w = 20 + 90 * t
        x = rng.uniform(0, W)
        segs.append('<path d="M%s %sq%s %s %s 0"/>' % (n(x), n(yy), n(w / 2), n(-4 - 6 * t), n(w)))
    p.add('<g fill="none" stroke="%s" stroke-width="3" stroke-linecap="round" opacity="%s">%s</g>' % (lines, line_op, "".join(segs)))


def reflection(p, cx, y, width, col, rows=8, op=.5):
    out = []
    for i in range(rows):
        w = width * (1 - i / rows * .7) * p.rng.uniform(.7, 1.1)
        out.append('<rect x="%s" y="%s" width="%s" height="6" rx="3"/>' % (n(cx - w / 2 + p.rng.uniform(-20, 20)), n(y + 10 + i * 22), n(w)))
    p.add('<g fill="%s" opacity="%s">%s</g>' % (col, op, "".join(out)))


def particles(p, count, kind, cols, y0=0, y1=H, smin=6, smax=14, op=.8):
    rng = p.rng
    out = []
    for _ in range(count):
        x, y, s = rng.uniform(0, W), rng.uniform(y0, y1), rng.uniform(smin, smax)
        c = rng.choice(cols)
        a = rng.uniform(0, 360)
        if kind == "snow":
            out.append('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (n(x), n(y), n(s / 2), c))
        elif kind == "petal":
            out.append('<path d="M0 0C%s %s %s %s 0 %sC%s %s %s %s 0 0Z" fill="%s" transform="translate(%s %s) rotate(%s)"/>' % (
                n(s * .6), n(s * .3), n(s * .5), n(s * .9), n(s * 1.2), n(-s * .5), n(s * .9), n(-s * .6), n(s * .3), c, n(x), n(y), n(a)))
        elif kind == "leaf":
            out.append('<path d="M0 %sQ%s 0 0 %sQ%s 0 0 %sZ" fill="%s" transform="translate(%s %s) rotate(%s)"/>' % (
                n(-s), n(s * .7), n(s), n(-s * .7), n(-s), c, n(x), n(y), n(a)))
        elif kind == "rain":
            out.append('<path d="M%s %sl%s %s" stroke="%s"/>' % (n(x), n(y), n(-s * .25), n(s * 2.2), c))
        elif kind == "bubble":
            out.append('<circle cx="%s" cy="%s" r="%s" fill="none" stroke="%s" stroke-width="3"/>' % (n(x), n(y), n(s / 2), c))
        elif kind == "dot":
            out.append('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (n(x), n(y), n(s / 2), c))
    extra = ' stroke-width="3" stroke-linecap="round"' if kind == "rain" else ""
    p.add('<g opacity="%s"%s>%s</g>' % (op, extra, "".join(out)))


def rays(p, cx, cy, count, col, op=.12, spread=1.0, length=1600, a0=0.0):
    out = []
    for i in range(count):
        a = a0 + (i / count) * math.pi * 2 * spread
        b = a + math.pi * 2 * spread / count * .5
        out.append("M%s %sL%s %sL%s %sZ" % (n(cx), n(cy), n(cx + math.cos(a) * length), n(cy + math.sin(a) * length),
                                            n(cx + math.cos(b) * length), n(cy + math.sin(b) * length)))
    p.add('<path d="%s" fill="%s" opacity="%s"/>' % ("".join(out), col, op))


def calm(p, col, a=.22, top=.24, bottom=.84):
    """The soft wash over the band where the stage is, so sprites keep their contrast."""
    stops = [(0, col, 0), (top, col, 0), (top + .14, col, a), (bottom - .14, col, a), (bottom, col, 0), (1, col, 0)]
    p.add('<rect width="%d" height="%d" fill="%s"/>' % (W, H, p.lin(stops)))


def ground(p, y, col, edge=None, edge_h=14):
    p.add('<rect x="0" y="%s" width="%d" height="%s" fill="%s"/>' % (n(y), W, n(H - y), col))
    if edge:
        p.add('<rect x="0" y="%s" width="%d" height="%s" fill="%s"/>' % (n(y), W, n(edge_h), edge))


def flowers(p, pts, count, cols, centre="#ffd23f", smin=8, smax=14, y_jit=(20, 200), stem=None):
    rng = p.rng
    out = []
    for _ in range(count):
        x = rng.uniform(0, W)
        y = y_at(pts, x) + rng.uniform(*y_jit)
        s = rng.uniform(smin, smax) * (0.6 + 0.6 * (y - 700) / 380)
        c = rng.choice(cols)
        if stem:
            out.append('<path d="M%s %sv%s" stroke="%s" stroke-width="3"/>' % (n(x), n(y), n(s * 2), stem))
        for k in range(5):
            a = k * 72 * math.pi / 180
            out.append('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (n(x + math.cos(a) * s * .55), n(y + math.sin(a) * s * .55), n(s * .48), c))
        out.append('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (n(x), n(y), n(s * .36), centre))
    p.add("<g>%s</g>" % "".join(out))


def grass_tufts(p, pts, count, col, ymin=10, ymax=260, s=14):
    rng = p.rng
    out = []
    for _ in range(count):
        x = rng.uniform(0, W)
        y = y_at(pts, x) + rng.uniform(ymin, ymax)
        k = s * rng.uniform(.7, 1.3)
        out.append('<path d="M%s %sq%s %s %s %sq%s %s %s %sq%s %s %s %sz"/>' % (
            n(x - k * .6), n(y), n(k * .1), n(-k * .6), n(-k * .1), n(-k * 1.2), n(k * .4), n(k * .3), n(k * .6), n(k * 1.2),
            n(k * .1), n(-k * .9), n(k * .6), n(-k * 1.3)))
    p.add('<g fill="%s">%s</g>' % (col, "".join(out)))


def planet(p, cx, cy, r, c1, c2, ring=None, bands=None):
    f = p.rad([(0, c1), (1, c2)], cx=.35, cy=.3, r=.8)
    s = ""
    if ring:
        s += '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="none" stroke="%s" stroke-width="%s" opacity=".8" transform="rotate(-14 %s %s)"/>' % (
            n(cx), n(cy), n(r * 1.9), n(r * .45), ring, n(r * .16), n(cx), n(cy))
    s += '<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (n(cx), n(cy), n(r), f)
    if bands:
        cp = p.uid("c")
        p.defs.append('<clipPath id="%s"><circle cx="%s" cy="%s" r="%s"/></clipPath>' % (cp, n(cx), n(cy), n(r)))
        s += '<g clip-path="url(#%s)" fill="%s" opacity=".35">' % (cp, bands)
        for k in (-.5, -.1, .35):
            s += '<rect x="%s" y="%s" width="%s" height="%s" rx="%s"/>' % (n(cx - r), n(cy + k * r), n(2 * r), n(r * .16), n(r * .08))
        s += "</g>"
    if ring:
        # front half of the ring passes over the planet
        s += '<path d="M%s %sA%s %s 0 0 0 %s %s" fill="none" stroke="%s" stroke-width="%s" opacity=".8" transform="rotate(-14 %s %s)"/>' % (
            n(cx - r * 1.9), n(cy), n(r * 1.9), n(r * .45), n(cx + r * 1.9), n(cy), ring, n(r * .16), n(cx), n(cy))
    p.add(s)


def curve(pts):
    """Smooth open curve through the points' midpoints, continuing the current path."""
    d = ""
    for i in range(1, len(pts) - 1):
        mx, my = (pts[i][0] + pts[i + 1][0]) / 2, (pts[i][1] + pts[i + 1][1]) / 2
        d += "Q%s %s %s %s" % (n(pts[i][0]), n(pts[i][1]), n(mx), n(my))
    return d + "L%s %s" % (n(pts[-1][0]), n(pts[-1][1]))


def aurora(p, base, cols, count=3, amp=60, height=260, op=.45):
    rng = p.rng
    for k in range(count):
        c = cols[k % len(cols)]
        low = ridge_pts(rng, base + k * 40, amp, 2, 120)
        wob = ridge_pts(rng, 0, height * .25, 2, 120)
        top = [(x, y - height + w[1]) for (x, y), w in zip(low, wob)]
        d = "M%s %s" % (n(low[0][0]), n(low[0][1])) + curve(low)
        d += "L%s %s" % (n(top[-1][0]), n(top[-1][1])) + curve(list(reversed(top)))
        fid = p.lin([(0, c, 0), (.7, c, op), (.92, c, op * .8), (1, c, 0)])
        p.add('<path d="%sZ" fill="%s"/>' % (d, fid))


def rainbow(p, cx, cy, r, width=26, op=.55):
    cols = ["#ff6b6b", "#ffa94d", "#ffe066", "#8ce99a", "#74c0fc", "#b197fc"]
    s = '<g fill="none" opacity="%s" stroke-width="%s">' % (op, width)
    for i, c in enumerate(cols):
        rr = r - i * width
        s += '<path d="M%s %sA%s %s 0 0 1 %s %s" stroke="%s"/>' % (n(cx - rr), n(cy), n(rr), n(rr), n(cx + rr), n(cy), c)
    p.add(s + "</g>")


def fish(x, y, s, col, flip=False):
    t = ' transform="translate(%s %s) scale(%s %s)"' % (n(x), n(y), n(-s if flip else s), n(s))
    return ('<g%s><path d="M0 0C10 -12 30 -12 40 0C30 12 10 12 0 0ZM38 0L52 -10L50 0L52 10Z" fill="%s"/>'
            '<circle cx="10" cy="-2" r="2.4" fill="#ffffff" opacity=".8"/></g>' % (t, col))


def seaweed(x, y, h, col, rng):
    d = "M%s %s" % (n(x), n(y))
    seg = 6
    for i in range(1, seg + 1):
        d += "Q%s %s %s %s" % (n(x + (18 if i % 2 else -18)), n(y - h * (i - .5) / seg), n(x), n(y - h * i / seg))
    return '<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>' % (d, col, n(rng.uniform(8, 14)))


def crystal(x, y, w, h, c1, c2, tilt=0):
    return ('<g transform="rotate(%s %s %s)"><path d="M%s %sL%s %sL%s %sL%s %sL%s %sZ" fill="%s"/>'
            '<path d="M%s %sL%s %sL%s %sL%s %sZ" fill="%s"/></g>' % (
                n(tilt), n(x), n(y),
                n(x - w / 2), n(y), n(x - w / 2), n(y - h * .75), n(x), n(y - h), n(x + w / 2), n(y - h * .75), n(x + w / 2), n(y), c1,
                n(x), n(y), n(x), n(y - h), n(x + w / 2), n(y - h * .75), n(x + w / 2), n(y), c2))


def mushroom(x, y, h, cap, stem="#fff2dc", dots="#ffffff"):
    r = h * .5
    return ('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>' % (n(x - h * .12), n(y - h * .7), n(h * .24), n(h * .7), n(h * .08), stem) +
            '<path d="M%s %sA%s %s 0 0 1 %s %sZ" fill="%s"/>' % (n(x - r), n(y - h * .62), n(r), n(r * .85), n(x + r), n(y - h * .62), cap) +
            '<circle cx="%s" cy="%s" r="%s" fill="%s"/><circle cx="%s" cy="%s" r="%s" fill="%s"/><circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (
                n(x - r * .45), n(y - h * .82), n(r * .14), dots, n(x + r * .2), n(y - h * .98), n(r * .12), dots, n(x + r * .55), n(y - h * .74), n(r * .1), dots))


# ---------------------------------------------------------------- page 1: places and times of day

def bg_blue_hills(p):
    sky(p, [(0, "#5fb6f5"), (.7, "#bfe6ff"), (1, "#e4f5ff")])
    sun(p, 1560, 170, 70)
    clouds(p, 5, 150, 300, 220, 380, "#ffffff", "#dcecf8")
    hill(p, 760, 60, "#a8dba0", 2)
    hill(p, 850, 70, "#7cc877", 3)
    pts = hill(p, 950, 40, "#5bb35f", 3)
    trees_on(p, pts, "round", 260, 70, 110, "#3f9a4c", "#358541")
    calm(p, "#eaf6ff", .2)


def bg_dawn_meadow(p):
    sky(p, [(0, "#7a8fd6"), (.45, "#f7a8b8"), (.75, "#ffd6a0"), (1, "#fff0c9")])
    sun(p, 420, 780, 90, "#fff4c2", "#ffd9a0", 3.5, .6)
    clouds(p, 4, 200, 380, 260, 420, "#ffd1dc", "#f2a9bd", .85)
    hill(p, 800, 50, "#c9a7c7", 2)
    hill(p, 880, 50, "#9fc48f", 3)
    pts = hill(p, 970, 30, "#7fb06f", 2)
    grass_tufts(p, pts, 60, "#6a9d5c", 10, 110)
    calm(p, "#fff0e0", .18)


def bg_seaside_noon(p):
    sky(p, [(0, "#3fa9f5"), (.62, "#b3e2ff")])
    sun(p, 1500, 150, 64)
    clouds(p, 4, 170, 320, 240, 400, "#ffffff", "#d8ecfa")
    clouds(p, 3, 560, 600, 200, 300, "#ffffff", None, .7)
    sea(p, 620, "#4fb7e8", "#1f7fc4", "#ffffff", .35, 50)
    p.add('<path d="M0 930Q480 880 960 910T1920 900V1080H0Z" fill="#f6dea6"/><path d="M0 930Q480 880 960 910T1920 900" fill="none" stroke="#ffffff" stroke-width="10" opacity=".7"/>')
    calm(p, "#e8f7ff", .18)


def bg_forest(p):
    sky(p, [(0, "#8fd3c7"), (.7, "#dff3e4")])
    sun(p, 300, 160, 56, "#fffbe0", "#f4ffe8")
    pts = hill(p, 700, 40, "#a9d8b8", 2)
    trees_on(p, pts, "pine", 70, 140, 220, "#94ccaa", None, sink=20)
    pts = hill(p, 820, 40, "#73b98a", 3)
    trees_on(p, pts, "pine", 90, 180, 280, "#5fa878", "#52966a", sink=30)
    pts = hill(p, 960, 30, "#3f8c5c", 2)
    trees_on(p, pts, "pine", 160, 260, 380, "#2f7a4c", "#276a41", sink=40)
    calm(p, "#eefaf2", .22)


def bg_city_noon(p):
    sky(p, [(0, "#6cc4f7"), (.75, "#d4f0ff")])
    clouds(p, 4, 160, 300, 240, 380, "#ffffff", "#dcecf8")
    skyline(p, 780, "#b9d3e8", 120, 300, 80, 160)
    skyline(p, 860, "#8fb0cc", 120, 360, 70, 150, "#cfe6f7", .5)
    skyline(p, 960, "#6d8fae", 80, 220, 90, 180, "#b7d6ee", .45)
    ground(p, 1010, "#5d7a95")
    calm(p, "#eef8ff", .3)


def bg_mountains(p):
    sky(p, [(0, "#4aa3e8"), (.7, "#cbe9ff")])
    sun(p, 1600, 190, 58)
    clouds(p, 3, 180, 260, 260, 360, "#ffffff", "#d6e9f7", .9)
    mountains(p, 820, 260, 420, 6, "#9bb7d6", "#86a3c4", "#f4f8ff")
    mountains(p, 900, 120, 260, 8, "#6f97b8", "#5f86a7", "#e8f1fb")
    hill(p, 960, 30, "#6fae74", 2)
    calm(p, "#eef6ff", .2)


def bg_sunflowers(p):
    sky(p, [(0, "#48b0f0"), (.7, "#c9ecff")])
    clouds(p, 3, 180, 320, 300, 460, "#ffffff", "#d7ebf8")
    hill(p, 800, 40, "#9ad08a", 2)
    pts = hill(p, 880, 30, "#6db45f", 3)
    rng = p.rng
    out = []
    for i in range(60):
        x = rng.uniform(-20, W + 20)
        y = y_at(pts, x) + rng.uniform(20, 200)
        s = 10 + (y - 880) / 12
        out.append('<path d="M%s %sv%s" stroke="#4d8f3f" stroke-width="%s"/>' % (n(x), n(y), n(H - y), n(s * .25)))
        for k in range(10):
            a = k * math.pi / 5
            out.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#ffc93c" transform="rotate(%s %s %s)"/>' % (
                n(x + math.cos(a) * s), n(y + math.sin(a) * s), n(s * .6), n(s * .28), n(a * 180 / math.pi), n(x + math.cos(a) * s), n(y + math.sin(a) * s)))
        out.append('<circle cx="%s" cy="%s" r="%s" fill="#8a5a2b"/>' % (n(x), n(y), n(s * .7)))
    p.add("<g>%s</g>" % "".join(out))
    calm(p, "#f0faff", .2)


def bg_lake(p):
    sky(p, [(0, "#78c1f0"), (.56, "#e0f4ff")])
    clouds(p, 4, 160, 280, 220, 340, "#ffffff", "#dcecf8")
    mountains(p, 640, 140, 300, 7, "#8fb2cf", "#7ea1bf", "#f2f7fc")
    hill(p, 650, 20, "#7fb88a", 2, bottom=700)
    sea(p, 680, "#a7d8f2", "#5aa6d6", "#ffffff", .45, 30)
    reflection(p, 960, 690, 1400, "#8fb2cf", 6, .25)
    pts = hill(p, 960, 40, "#5aa566", 2)
    trees_on(p, pts, "pine", 180, 160, 230, "#3f8c53", "#367a48")
    calm(p, "#f2faff", .18)


def bg_desert(p):
    sky(p, [(0, "#5db8ea"), (.6, "#ffe7b8"), (1, "#ffd79a")])
    sun(p, 1450, 220, 80, "#fff6cf", "#ffeebb")
    hill(p, 760, 40, "#f0c98a", 2)
    hill(p, 850, 60, "#e7b36e", 3)
    pts = hill(p, 960, 40, "#d89b57", 2)
    rng = p.rng
    out = []
    for x in (300, 1180, 1640):
        y = y_at(pts, x) + 20
        h = rng.uniform(140, 200)
        out.append('<path d="M%s %sV%s" stroke="#4f9a5a" stroke-width="34" stroke-linecap="round"/>' % (n(x), n(y), n(y - h)))
        out.append('<path d="M%s %sh-40v-50M%s %sh40v-60" fill="none" stroke="#4f9a5a" stroke-width="22" stroke-linecap="round" stroke-linejoin="round"/>' % (
            n(x), n(y - h * .45), n(x), n(y - h * .6)))
    p.add("<g>%s</g>" % "".join(out))
    calm(p, "#fff5e0", .2)


def bg_above_clouds(p):
    sky(p, [(0, "#2f86d9"), (.5, "#8cc8f5"), (1, "#e6f5ff")])
    sun(p, 960, 200, 70, "#fffbe6", "#fffbe6", 4, .5)
    clouds(p, 3, 380, 520, 160, 240, "#ffffff", "#dcebf7", .8)
    cloud_bank(p, 900, 420, "#eef5fc", "#cfe0f0")
    cloud_bank(p, 1000, 520, "#ffffff", "#dcebf7")
    calm(p, "#f4fbff", .16)


def bg_countryside(p):
    sky(p, [(0, "#6ec0f2"), (.7, "#e2f5ff")])
    clouds(p, 4, 150, 280, 240, 380, "#ffffff", "#dcecf8")
    pts = hill(p, 720, 60, "#8cc58a", 2)
    trees_on(p, pts, "round", 120, 60, 90, "#6fae6b", None, sink=8)
    # terraced paddies
    for k, col in enumerate(("#b9e08f", "#a4d47b", "#8fc86a", "#7dba5c")):
        y = 820 + k * 60
        p.add('<path d="M0 %sQ960 %s 1920 %sV1080H0Z" fill="%s"/>' % (n(y), n(y - 40), n(y), col))
        p.add('<path d="M0 %sQ960 %s 1920 %s" fill="none" stroke="#d8f0b8" stroke-width="5" opacity=".8"/>' % (n(y), n(y - 40), n(y)))
    calm(p, "#f2fbff", .2)


def bg_harbour(p):
    sky(p, [(0, "#5cb3ee"), (.62, "#d6f0ff")])
    clouds(p, 4, 160, 300, 220, 340, "#ffffff", "#dcecf8")
    skyline(p, 700, "#e8d4c0", 60, 160, 50, 90, None, 0, (2, 10), True)
    skyline(p, 720, "#d9b8a0", 30, 110, 40, 80, "#f7ecd9", .5, (2, 8), True)
    sea(p, 720, "#5db7e6", "#2a86c8", "#ffffff", .35, 40)
    rng = p.rng
    out = []
    for x in (360, 1000, 1500):
        y = 860 + rng.uniform(-20, 40)
        out.append('<path d="M%s %sh200l-30 40h-140Z" fill="#ffffff"/><path d="M%s %sV%sL%s %sZ" fill="#ff8f7a"/><path d="M%s %sV%s" stroke="#6d5a4a" stroke-width="5"/>' % (
            n(x - 100), n(y), n(x), n(y - 8), n(y - 150), n(x + 80), n(y - 20), n(x), n(y), n(y - 160)))
    p.add("<g>%s</g>" % "".join(out))
    calm(p, "#eef8ff", .18)


def bg_windmill(p):
    sky(p, [(0, "#7cc8f5"), (.7, "#eaf8ff")])
    clouds(p, 4, 150, 290, 240, 380, "#ffffff", "#dcecf8")
    hill(p, 780, 50, "#b4dfa0", 2)
    pts = hill(p, 880, 70, "#8fcd7f", 2)
    x = 1400
    y = y_at(pts, x)
    p.add('<path d="M%s %sL%s %sL%s %sL%s %sZ" fill="#fff6ea"/><path d="M%s %sL%s %sL%s %sZ" fill="#e36a5a"/>' % (
        n(x - 50), n(y + 10), n(x - 32), n(y - 220), n(x + 32), n(y - 220), n(x + 50), n(y + 10), n(x - 44), n(y - 218), n(x), n(y - 270), n(x + 44), n(y - 218)))
    for a in (20, 110, 200, 290):
        p.add('<g transform="translate(%s %s) rotate(%s)"><rect x="-4" y="-210" width="8" height="210" fill="#8a5a2b"/>'
              '<rect x="4" y="-200" width="40" height="150" rx="4" fill="#ffffff"/><path d="M4 -160h40M4 -120h40M4 -80h40" stroke="#e3d6c4" stroke-width="4"/></g>' % (n(x), n(y - 240), a))
    p.add('<circle cx="%s" cy="%s" r="12" fill="#8a5a2b"/>' % (n(x), n(y - 240)))
    pts2 = hill(p, 980, 30, "#6dbb62", 3)
    flowers(p, pts2, 70, ["#ff8fb1", "#ffffff", "#ffd23f"], smin=6, smax=12, y_jit=(10, 120))
    calm(p, "#f2fbff", .2)


def bg_tropical(p):
    sky(p, [(0, "#27b4e8"), (.6, "#bff0ff")])
    sun(p, 1600, 160, 70)
    clouds(p, 3, 180, 320, 240, 380, "#ffffff", "#d8f1fb")
    sea(p, 640, "#3fd0d4", "#0e9cc1", "#ffffff", .4, 50)
    p.add('<path d="M700 700Q960 610 1260 700Z" fill="#f6dea6"/><path d="M760 690Q960 560 1200 690Z" fill="#5fbf6a"/>')
    p.add('<path d="M0 960Q600 900 1100 950T1920 930V1080H0Z" fill="#f7e2ad"/>')
    # palm trees at the edges
    for x, y, s in ((140, 980, 1.2), (1780, 960, 1.1)):
        g = '<g transform="translate(%s %s) scale(%s)">' % (n(x), n(y), n(s))
        g += '<path d="M0 0Q-10 -160 30 -300" fill="none" stroke="#a8754a" stroke-width="22" stroke-linecap="round"/>'
        for a in (-160, -120, -60, -20, 20, 70):
            g += '<path d="M30 -300q60 -40 140 10q-80 -20 -140 -10z" fill="#3fa95a" transform="rotate(%s 30 -300)"/>' % a
        p.add(g + "</g>")
    calm(p, "#ecfbff", .18)


def bg_city_evening(p):
    sky(p, [(0, "#5e72c7"), (.45, "#f39ab0"), (.8, "#ffc98f")])
    sun(p, 980, 760, 100, "#ffe6a8", "#ffc98f", 3, .5)
    clouds(p, 3, 220, 360, 260, 420, "#f7b6c6", "#e08fa8", .8)
    skyline(p, 800, "#a77ea8", 140, 320, 80, 160)
    skyline(p, 880, "#7f5f8c", 120, 360, 70, 150, "#ffe2a8", .35)
    skyline(p, 980, "#5a4470", 80, 200, 90, 180, "#ffd27a", .4)
    calm(p, "#ffe9e6", .26)


def bg_bamboo(p):
    sky(p, [(0, "#d9f0cf"), (1, "#f4fbe9")])
    rng = p.rng
    for layer, (col, wmin, wmax, cnt) in enumerate((("#c2e2b0", 18, 26, 26), ("#a6d394", 22, 30, 12), ("#6fb066", 36, 48, 5))):
        out = []
        for i in range(cnt):
            x = (i + rng.uniform(0, 1)) * W / cnt
            w = rng.uniform(wmin, wmax)
            out.append('<rect x="%s" y="-10" width="%s" height="1100" rx="%s" fill="%s"/>' % (n(x), n(w), n(w / 2), col))
            for y in range(rng.randint(40, 140), H, rng.randint(150, 230)):
                out.append('<rect x="%s" y="%s" width="%s" height="6" rx="3" fill="%s"/>' % (n(x - 2), n(y), n(w + 4), mix(col, "#ffffff", .35)))
            if layer:
                for _ in range(3):
                    y = rng.uniform(40, 500) if layer == 2 else rng.uniform(60, 900)
                    out.append('<path d="M%s %sq70 -30 130 10q-70 0 -130 -10z" fill="%s"/>' % (n(x + w / 2), n(y), col))
        p.add("<g>%s</g>" % "".join(out))
        if layer == 0:
            calm(p, "#f4fbe9", .15)
    p.add('<rect y="1000" width="%d" height="80" fill="#8dbd72"/>' % W)
    calm(p, "#f4fbe9", .3)


def bg_flower_field(p):
    sky(p, [(0, "#8bd0fb"), (.7, "#fbe9ff")])
    clouds(p, 4, 160, 300, 220, 340, "#ffffff", "#eadcf5")
    hill(p, 780, 40, "#c8e6a4", 2)
    pts = hill(p, 860, 40, "#a6d88c", 3)
    for band, cols in ((0, ["#ffb3c7", "#ff8fb1"]), (1, ["#ffe066", "#ffd23f"]), (2, ["#c6a6ff", "#a78bfa"]), (3, ["#ffffff", "#ffd1dc"])):
        y0 = 30 + band * 50
        flowers(p, pts, 45 + band * 10, cols, "#ffffff", 6 + band * 3, 10 + band * 4, (y0, y0 + 60))
    calm(p, "#fdf6ff", .2)


def bg_morning_sea(p):
    sky(p, [(0, "#9cc7ef"), (.5, "#ffe3d0"), (.62, "#fff3dc")])
    sun(p, 640, 640, 80, "#fff8d8", "#ffe8c4", 3.2, .6)
    clouds(p, 4, 200, 360, 260, 420, "#fff3f0", "#f5d4d2", .85)
    sea(p, 640, "#bcd8ee", "#6ea3cf", "#fff6dc", .6, 50)
    reflection(p, 640, 650, 200, "#fff3c4", 10, .6)
    p.add('<path d="M0 960Q700 920 1920 980V1080H0Z" fill="#efd9b8"/>')
    calm(p, "#fff8f0", .16)


# ---------------------------------------------------------------- page 2: seasons, weather, night

def bg_sakura(p):
    sky(p, [(0, "#9ed6ff"), (.7, "#ffeef5")])
    clouds(p, 3, 160, 280, 240, 360, "#ffffff", "#f4dbe6")
    hill(p, 820, 40, "#c8e6b4", 2)
    pts = hill(p, 920, 30, "#a9d694", 2)
    rng = p.rng
    out = []
    for x in range(60, W, 300):
        x += rng.uniform(-40, 40)
        y = y_at(pts, x) + 30
        out.append('<path d="M%s %sQ%s %s %s %s" fill="none" stroke="#8a5a4a" stroke-width="22" stroke-linecap="round"/>' % (n(x), n(y), n(x - 10), n(y - 120), n(x + 10), n(y - 220)))
        for _ in range(7):
            out.append('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (
                n(x + rng.uniform(-110, 110)), n(y - 230 + rng.uniform(-70, 50)), n(rng.uniform(50, 80)), rng.choice(["#ffc4d6", "#ffb3c9", "#ffd6e3"])))
    p.add("<g>%s</g>" % "".join(out))
    particles(p, 70, "petal", ["#ffc4d6", "#ffe0ea"], 0, H, 8, 14, .9)
    calm(p, "#fff4f8", .2)


def bg_summer(p):
    sky(p, [(0, "#1e8ff0"), (.7, "#a8dcff")])
    sun(p, 260, 160, 64)
    # a towering summer cloud
    rng = p.rng
    shapes = []
    for k, (y, w) in enumerate(((810, 1100), (660, 820), (500, 600), (360, 420))):
        shapes += cloud_shapes(rng, 1120 - w / 2 + rng.uniform(-30, 30) + k * 30, y, w)
    draw_cloud(p, shapes, 26, "#ffffff", "#d6e8f6")
    sea(p, 800, "#2f9fe0", "#0f6fb8", "#ffffff", .35, 40)
    p.add('<path d="M0 990Q900 950 1920 1000V1080H0Z" fill="#f3dca2"/>')
    calm(p, "#eaf6ff", .2)


def bg_autumn(p):
    sky(p, [(0, "#8cc8ee"), (.7, "#fdebd0")])
    clouds(p, 3, 170, 300, 260, 380, "#ffffff", "#ecdccb")
    pts = mountains(p, 800, 200, 360, 6, "#e59a5a", "#cf8246", None)
    pts = hill(p, 860, 40, "#d9773e", 2)
    trees_on(p, pts, "round", 110, 110, 160, "#e85d3a", "#c94c2e", sink=20)
    pts = hill(p, 960, 30, "#b8663a", 2)
    trees_on(p, pts, "round", 170, 160, 220, "#f2a93b", "#d88f2a", sink=20)
    particles(p, 50, "leaf", ["#f28c38", "#e85d3a", "#f6c344"], 0, H, 8, 14, .9)
    calm(p, "#fff5ea", .2)


def bg_snow(p):
    sky(p, [(0, "#a9c8e8"), (.7, "#eef5fc")])
    mountains(p, 780, 220, 380, 6, "#dfe9f5", "#c8d6e8", "#ffffff")
    pts = hill(p, 860, 40, "#f4f8fd", 2)
    trees_on(p, pts, "pine", 120, 140, 220, "#6f94a8", "#5f8396", sink=20)
    hill(p, 960, 30, "#ffffff", 2)
    particles(p, 130, "snow", ["#ffffff"], 0, H, 5, 12, .9)
    calm(p, "#f4f8fd", .2)


def bg_rain(p):
    sky(p, [(0, "#7d8da3"), (.7, "#c5cfdb")])
    clouds(p, 6, 140, 260, 300, 460, "#9aa6b6", "#8794a6")
    skyline(p, 820, "#9aa8b8", 120, 300, 80, 160)
    skyline(p, 920, "#7c8b9e", 80, 240, 90, 180, "#e6eef7", .3)
    ground(p, 1000, "#6b7788")
    particles(p, 220, "rain", ["#e8f0fa"], -40, H, 14, 24, .45)
    calm(p, "#dbe3ec", .2)


def bg_rainbow(p):
    sky(p, [(0, "#79c1f3"), (.7, "#e7f6ff")])
    rainbow(p, 960, 900, 760, 30, .6)
    clouds(p, 4, 240, 380, 240, 380, "#ffffff", "#dcecf8")
    hill(p, 840, 50, "#9fd48f", 2)
    pts = hill(p, 940, 30, "#7cc46e", 2)
    grass_tufts(p, pts, 60, "#69ad5d", 10, 120)
    calm(p, "#f2fbff", .2)


def bg_sunset_sea(p):
    sky(p, [(0, "#4a4f9c"), (.35, "#d46a8c"), (.58, "#ffb36b"), (.62, "#ffd08a")])
    sun(p, 960, 660, 110, "#ffe08a", "#ffb36b", 3, .6)
    clouds(p, 4, 220, 420, 300, 460, "#f28aa0", "#c9647e", .8)
    sea(p, 660, "#e88a6a", "#6a3f72", "#ffd08a", .55, 50)
    reflection(p, 960, 670, 260, "#ffe08a", 12, .7)
    calm(p, "#ffe6d6", .12)


def bg_dusk_hills(p):
    sky(p, [(0, "#3b3f8f"), (.5, "#a66bb0"), (.8, "#ffb38a")])
    stars(p, 60, 0, 380, ("#ffffff",), 1, 2.2, .05)
    moon(p, 1500, 200, 46, "#fff2d0", .45)
    hill(p, 780, 50, "#8a5d98", 2)
    hill(p, 860, 60, "#6a4a82", 3)
    pts = hill(p, 960, 30, "#4a356a", 2)
    trees_on(p, pts, "round", 300, 90, 130, "#3c2b58", None, sink=10)
    calm(p, "#e6d6ee", .14)


def bg_starry(p):
    sky(p, [(0, "#0c1638"), (.7, "#2b3f7a"), (1, "#3d5a9a")])
    stars(p, 260, 0, 900, ("#ffffff", "#ffe9b0", "#cfe0ff"), 1, 3, .07)
    hill(p, 880, 50, "#1c2a55", 2)
    pts = hill(p, 980, 30, "#141f40", 2)
    trees_on(p, pts, "pine", 110, 110, 190, "#101830", None, sink=10)
    calm(p, "#2b3f7a", .25)


def bg_full_moon(p):
    sky(p, [(0, "#101b44"), (.8, "#3a4f8c")])
    stars(p, 140, 0, 700, ("#ffffff", "#dfe8ff"), 1, 2.4, .05)
    moon(p, 1400, 260, 130, "#fff6d6")
    clouds(p, 3, 380, 480, 300, 460, "#3f5590", "#33477c", .8)
    pts = hill(p, 900, 50, "#22305e", 2)
    p.add(round_tree(460, y_at(pts, 460) + 10, 190, "#1a2550", None, "#1a2550"))
    grass_tufts(p, pts, 30, "#1a2550", 0, 30, 18)
    hill(p, 990, 30, "#161f44", 2)
    calm(p, "#33477c", .2)


def bg_night_city(p):
    sky(p, [(0, "#0d1233"), (.8, "#3a2f6e")])
    stars(p, 80, 0, 380, ("#ffffff",), 1, 2, .04)
    moon(p, 320, 170, 50, "#fff2c8", .5)
    skyline(p, 760, "#2b2d5e", 160, 360, 80, 160, "#6d6fb0", .25)
    skyline(p, 860, "#1f2148", 120, 380, 70, 150, "#ffd27a", .3)
    skyline(p, 960, "#15163a", 80, 220, 90, 180, "#ffcf66", .35)
    calm(p, "#2b2d5e", .3)


def bg_fog(p):
    sky(p, [(0, "#cfd9e3"), (1, "#f2f5f8")])
    sun(p, 1400, 260, 60, "#fdfdf5", "#ffffff", 3, .6)
    pts = hill(p, 760, 40, "#c3ccd6", 2)
    trees_on(p, pts, "pine", 90, 120, 180, "#b7c2cd", None, sink=20)
    p.add('<rect y="600" width="%d" height="200" fill="#f2f5f8" opacity=".6"/>' % W)
    pts = hill(p, 880, 40, "#a8b6c4", 2)
    trees_on(p, pts, "pine", 130, 180, 250, "#9aaabb", None, sink=20)
    p.add('<rect y="780" width="%d" height="140" fill="#f2f5f8" opacity=".5"/>' % W)
    hill(p, 990, 20, "#8b9bad", 2)
    calm(p, "#f2f5f8", .15)


def bg_thunder(p):
    sky(p, [(0, "#34395a"), (.7, "#6f7898")])
    clouds(p, 5, 160, 260, 340, 520, "#4a5074", "#3c4163")
    clouds(p, 4, 300, 380, 300, 460, "#5a6186", "#4a5074", .9)
    p.add('<path d="M1320 300L1270 460H1320L1260 640L1380 420H1330L1380 300Z" fill="#fff27a" opacity=".9"/>')
    glow(p, 1320, 460, 260, "#fff7c0", .18)
    hill(p, 880, 40, "#4a5670", 2)
    hill(p, 980, 30, "#3a4459", 2)
    particles(p, 140, "rain", ["#cfd8ea"], -40, H, 14, 24, .35)
    calm(p, "#6f7898", .2)


def bg_shooting_stars(p):
    sky(p, [(0, "#1a1048"), (.6, "#46307e"), (1, "#8a5aa8")])
    stars(p, 200, 0, 800, ("#ffffff", "#ffe9b0"), 1, 2.6, .08)
    rng = p.rng
    out = []
    for _ in range(6):
        x, y, L = rng.uniform(200, 1800), rng.uniform(60, 420), rng.uniform(160, 300)
        out.append('<path d="M%s %sl%s %s" stroke="url(#tail)" stroke-width="5" stroke-linecap="round"/>' % (n(x), n(y), n(-L), n(-L * .45)))
        out.append('<circle cx="%s" cy="%s" r="5" fill="#fffbe6"/>' % (n(x), n(y)))
    p.defs.append('<linearGradient id="tail" x1="1" y1="1" x2="0" y2="0"><stop offset="0" stop-color="#fffbe6"/><stop offset="1" stop-color="#fffbe6" stop-opacity="0"/></linearGradient>')
    p.add("<g>%s</g>" % "".join(out))
    hill(p, 900, 40, "#2e2060", 2)
    hill(p, 990, 30, "#221748", 2)
    calm(p, "#46307e", .22)


def bg_snow_night(p):
    sky(p, [(0, "#18234f"), (.8, "#4b5f96")])
    moon(p, 1560, 190, 60, "#fff8e0", .5)
    stars(p, 80, 0, 500, ("#ffffff",), 1, 2, .04)
    pts = hill(p, 840, 40, "#8fa3c8", 2)
    trees_on(p, pts, "pine", 130, 120, 190, "#3b4e7c", "#32436b", sink=20)
    pts = hill(p, 950, 30, "#c8d6ee", 2)
    rng = p.rng
    for x in (380, 1300):
        y = y_at(pts, x) + 10
        p.add('<path d="M%s %sh120v-80l-60 -50l-60 50Z" fill="#4a4060"/><path d="M%s %sl70 -60l70 60" fill="none" stroke="#ffffff" stroke-width="16" stroke-linecap="round" stroke-linejoin="round"/>'
              '<rect x="%s" y="%s" width="30" height="26" fill="#ffd27a"/>' % (n(x - 60), n(y), n(x - 70), n(y - 80), n(x - 15), n(y - 60)))
    particles(p, 120, "snow", ["#ffffff"], 0, H, 4, 10, .8)
    calm(p, "#4b5f96", .2)


def bg_hydrangea(p):
    sky(p, [(0, "#a7b4cc"), (.7, "#e1e6f0")])
    clouds(p, 5, 160, 260, 300, 440, "#c4ccdc", "#b3bccf")
    hill(p, 840, 40, "#9fb89a", 2)
    pts = hill(p, 920, 30, "#7ea27a", 2)
    rng = p.rng
    out = []
    for i in range(26):
        x = (i + rng.uniform(0, 1)) * W / 26
        y = y_at(pts, x) + rng.uniform(30, 140)
        c = rng.choice(["#8fa8ff", "#b79cff", "#d99cf0", "#7fc4ff"])
        r = rng.uniform(40, 60)
        out.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#4f8a55"/>' % (n(x + 30), n(y + 30), n(r * .9), n(r * .45)))
        for _ in range(14):
            out.append('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (n(x + rng.uniform(-r, r) * .7), n(y + rng.uniform(-r, r) * .55), n(r * .28), mix(c, "#ffffff", rng.uniform(0, .4))))
    p.add("<g>%s</g>" % "".join(out))
    particles(p, 120, "rain", ["#ffffff"], -40, H, 12, 20, .35)
    calm(p, "#e1e6f0", .2)


def bg_autumn_dusk(p):
    sky(p, [(0, "#5b4a8a"), (.45, "#e7897a"), (.8, "#ffc27a")])
    sun(p, 1300, 760, 90, "#ffe09a", "#ffc27a", 3, .5)
    p.add('<g fill="#5b3d5e" opacity=".6">%s</g>' % "".join(
        '<path d="M%d %dq6 -6 12 0q6 -6 12 0" fill="none" stroke="#5b3d5e" stroke-width="3"/>' % (x, y) for x, y in ((500, 300), (560, 330), (620, 290), (700, 350))))
    hill(p, 820, 40, "#a85f6a", 2)
    pts = hill(p, 920, 30, "#7a4a58", 2)
    rng = p.rng
    out = []
    for _ in range(90):
        x = rng.uniform(0, W)
        y = y_at(pts, x) + rng.uniform(20, 160)
        h = rng.uniform(80, 160)
        out.append('<path d="M%s %sq10 -%s %s -%s" fill="none" stroke="#5e3b48" stroke-width="4"/><ellipse cx="%s" cy="%s" rx="9" ry="26" fill="#f3d9b0" opacity=".85" transform="rotate(20 %s %s)"/>' % (
            n(x), n(y), n(h * .6), n(h * .3), n(h), n(x + h * .3), n(y - h), n(x + h * .3), n(y - h)))
    p.add("<g>%s</g>" % "".join(out))
    calm(p, "#f5d6c8", .15)


def bg_fireworks(p):
    sky(p, [(0, "#0b0f2e"), (.8, "#2a2358")])
    stars(p, 80, 0, 600, ("#ffffff",), 1, 2, .03)
    rng = p.rng
    for cx, cy, r, c in ((420, 220, 150, "#ff8fb1"), (1000, 160, 120, "#ffd23f"), (1500, 260, 170, "#7fe3ff"), (760, 380, 90, "#b6ff8a")):
        out = []
        for k in range(24):
            a = k / 24 * math.pi * 2
            out.append('<path d="M%s %sL%s %s"/>' % (n(cx + math.cos(a) * r * .3), n(cy + math.sin(a) * r * .3), n(cx + math.cos(a) * r), n(cy + math.sin(a) * r)))
            out.append('<circle cx="%s" cy="%s" r="4" stroke="none" fill="%s"/>' % (n(cx + math.cos(a) * r * 1.08), n(cy + math.sin(a) * r * 1.08), c))
        glow(p, cx, cy, r * 1.3, c, .18)
        p.add('<g stroke="%s" stroke-width="5" stroke-linecap="round" opacity=".9">%s</g>' % (c, "".join(out)))
    sea(p, 860, "#1f2050", "#0d0f2a", "#ffd23f", .25, 40)
    skyline(p, 870, "#14153a", 20, 90, 50, 120, "#ffd27a", .3)
    calm(p, "#2a2358", .2)


# ---------------------------------------------------------------- page 3: fantastic worlds

def bg_space(p):
    sky(p, [(0, "#070a20"), (1, "#1c1f4a")])
    glow(p, 600, 400, 600, "#7b4fd6", .3)
    glow(p, 1400, 700, 500, "#2fa4d6", .25)
    stars(p, 300, 0, H, ("#ffffff", "#ffe9b0", "#cfe0ff"), 1, 2.8, .07)
    planet(p, 1580, 220, 110, "#ffb38a", "#c9566f", "#ffd9b8", "#ffe2cc")
    planet(p, 260, 860, 170, "#7fd9ff", "#2c5fb8", None, "#ffffff")
    planet(p, 900, 170, 34, "#e0e0ff", "#8a8ad6")
    calm(p, "#1c1f4a", .2)


def bg_aurora(p):
    sky(p, [(0, "#06142e"), (.7, "#123a5a"), (1, "#1d5a6e")])
    stars(p, 180, 0, 700, ("#ffffff", "#d8fff2"), 1, 2.4, .05)
    aurora(p, 500, ["#3dffb2", "#5fd6ff", "#b47cff"], 3, 70, 300, .5)
    mountains(p, 900, 140, 260, 5, "#1a3a55", "#14304a", "#dceaf5")
    pts = hill(p, 940, 20, "#122a40", 2)
    trees_on(p, pts, "pine", 90, 90, 150, "#0e2236", None, sink=10)
    hill(p, 990, 20, "#e6f0f8", 2)
    calm(p, "#123a5a", .2)


def bg_candy(p):
    sky(p, [(0, "#ffb8e0"), (.7, "#fff0f8")])
    clouds(p, 4, 160, 300, 240, 380, "#ffffff", "#ffd6ec")
    rng = p.rng
    hill(p, 800, 60, "#c9a7ff", 2)
    pts = hill(p, 900, 40, "#ff9ecf", 2)
    out = []
    for x, c in zip((200, 620, 1280, 1720), ("#ff6fa8", "#7fd6ff", "#ffd23f", "#8fe3a0")):
        y = y_at(pts, x) + 40
        h = rng.uniform(110, 160)
        r = rng.uniform(46, 60)
        out.append('<rect x="%s" y="%s" width="14" height="%s" rx="7" fill="#ffffff"/>' % (n(x - 7), n(y - h), n(h)))
        out.append('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (n(x), n(y - h), n(r), c))
        out.append('<path d="M%s %sa%s %s 0 1 1 %s %sa%s %s 0 1 1 %s %s" fill="none" stroke="#ffffff" stroke-width="12" opacity=".8"/>' % (
            n(x), n(y - h), n(r * .35), n(r * .35), n(r * .7), 0, n(r * .7), n(r * .7), n(-r * 1.4), 0))
    p.add("<g>%s</g>" % "".join(out))
    pts2 = hill(p, 990, 30, "#ffffff", 2)
    p.add('<g fill="#ff6fa8">%s</g>' % "".join('<circle cx="%d" cy="%s" r="10"/>' % (x, n(y_at(pts2, x) + 40)) for x in range(40, W, 120)))
    particles(p, 60, "dot", ["#ff6fa8", "#7fd6ff", "#ffd23f", "#8fe3a0", "#ffffff"], 0, 360, 8, 14, .8)
    calm(p, "#fff4fa", .28)


def bg_underwater(p):
    sky(p, [(0, "#4fd2e8"), (.5, "#1f8fc4"), (1, "#0f4f8a")])
    rays(p, 960, -200, 14, "#e6fbff", .08, .28, 1500, 1.05)
    rng = p.rng
    p.add("<g>%s</g>" % "".join(fish(rng.uniform(100, 1800), rng.uniform(140, 420), rng.uniform(.8, 1.4), "#7fe7f5", rng.random() < .5) for _ in range(7)))
    pts = hill(p, 930, 40, "#e0c48a", 2)
    p.add("<g>%s</g>" % "".join(seaweed(x, y_at(pts, x) + 30, rng.uniform(160, 280), rng.choice(["#2fae7a", "#3fc08a", "#229068"]), rng) for x in range(40, W, 150)))
    particles(p, 60, "bubble", ["#d8f8ff"], 0, H, 8, 22, .6)
    calm(p, "#1f8fc4", .18)


def bg_volcano(p):
    sky(p, [(0, "#2a1530"), (.5, "#7a2a3a"), (1, "#d9573a")])
    glow(p, 960, 420, 420, "#ff7a3a", .35)
    p.add('<path d="M560 900L860 440Q960 400 1060 440L1360 900Z" fill="#3a2030"/><path d="M960 420L1060 440L1360 900H1060Z" fill="#2c1826"/>')
    p.add('<path d="M880 440Q960 470 1040 440L1010 520Q990 560 1000 640L960 540L930 600L920 520Z" fill="#ff7a3a"/>')
    rng = p.rng
    puffs = "".join('<circle cx="%s" cy="%s" r="%s"/>' % (n(960 + rng.uniform(-40, 40) - k * 26 + (k % 2) * 50), n(390 - k * 56), n(46 + k * 14)) for k in range(7))
    p.add('<g opacity=".75"><g fill="#4a2e3e">%s</g><g fill="#5e3e4e" transform="translate(-8 -8)">%s</g></g>' % (puffs, puffs))
    hill(p, 900, 40, "#3a1f2c", 2)
    pts = hill(p, 990, 30, "#241420", 2)
    particles(p, 40, "dot", ["#ffb36b", "#ff7a3a"], 200, 900, 4, 9, .8)
    p.add('<path d="M0 1040Q480 1000 960 1040T1920 1030V1080H0Z" fill="#ff7a3a" opacity=".7"/>')
    calm(p, "#6a2a3a", .18)


def bg_crystal(p):
    sky(p, [(0, "#1e1748"), (.6, "#3b2f7e"), (1, "#5a3f9e")])
    rng = p.rng
    glow(p, 960, 560, 700, "#9f7bff", .25)
    # stalactite crystals from the roof
    out = []
    for x in range(-20, W + 40, 90):
        h = rng.uniform(80, 220)
        out.append('<g transform="scale(1 -1)">%s</g>' % crystal(x, 10, rng.uniform(40, 70), h + 40, "#6e5ad6", "#5a47bd"))
    p.add("<g>%s</g>" % "".join(out))
    out = []
    for x in range(-30, W + 60, 140):
        h = rng.uniform(180, 360)
        out.append(crystal(x, 1000, rng.uniform(70, 120), h, rng.choice(["#7fe3ff", "#b28cff", "#ff9ee0"]), rng.choice(["#5ab8e6", "#8f6ae0", "#e07ac0"]), rng.uniform(-14, 14)))
    p.add('<g opacity=".85">%s</g>' % "".join(out))
    p.add('<rect y="990" width="%d" height="90" fill="#2a2060"/>' % W)
    stars(p, 60, 0, H, ("#ffffff", "#d8c8ff"), 1, 2.4, .3)
    calm(p, "#3b2f7e", .22)


def bg_alien(p):
    sky(p, [(0, "#12304a"), (.6, "#2f8f8a"), (1, "#a6e3a0")])
    stars(p, 120, 0, 500, ("#ffffff",), 1, 2.2, .05)
    planet(p, 1450, 300, 220, "#ffcf8a", "#d9774a", "#ffe6b8", "#ffffff")
    planet(p, 420, 200, 50, "#e0f5ff", "#7fa6c8")
    pts = hill(p, 880, 60, "#3a7a6a", 2)
    rng = p.rng
    out = []
    for x in range(80, W, 230):
        y = y_at(pts, x) + 30
        h = rng.uniform(120, 220)
        out.append('<path d="M%s %sV%s" stroke="#2a5f58" stroke-width="14" stroke-linecap="round"/><circle cx="%s" cy="%s" r="%s" fill="#ff8fd0"/>' % (n(x), n(y), n(y - h), n(x), n(y - h), n(rng.uniform(20, 34))))
    p.add("<g>%s</g>" % "".join(out))
    hill(p, 990, 30, "#2a5f58", 2)
    calm(p, "#2f8f8a", .2)


def bg_sky_islands(p):
    sky(p, [(0, "#5db3f5"), (.6, "#bfe4ff"), (1, "#fbe8ff")])
    cloud_bank(p, 1010, 420, "#ffffff", "#e6e0f5")
    rng = p.rng
    for cx, cy, w in ((380, 320, 360), (1450, 240, 460), (960, 560, 260)):
        p.add('<path d="M%s %sQ%s %s %s %sQ%s %s %s %sZ" fill="#a8866a"/><path d="M%s %sh%s" stroke="#7cc874" stroke-width="26" stroke-linecap="round"/>' % (
            n(cx - w / 2), n(cy), n(cx - w * .1), n(cy + w * .7), n(cx), n(cy + w * .75), n(cx + w * .2), n(cy + w * .5), n(cx + w / 2), n(cy), n(cx - w / 2), n(cy), n(w)))
        p.add(round_tree(cx - w * .2, cy, w * .35, "#5fb35f", "#4f9f52"))
        p.add('<path d="M%s %sv-70h50v70Z" fill="#fff6ea"/><path d="M%s %sl35 -30l35 30Z" fill="#7a8cff"/>' % (n(cx + w * .15), n(cy), n(cx + w * .15 - 10), n(cy - 70)))
    calm(p, "#f4f8ff", .18)


def bg_galaxy(p):
    sky(p, [(0, "#0a0820"), (1, "#1a1240")])
    p.add('<g transform="rotate(-24 960 540)"><ellipse cx="960" cy="540" rx="1300" ry="190" fill="%s"/><ellipse cx="960" cy="540" rx="900" ry="90" fill="%s"/></g>' % (
        p.rad([(0, "#e6c8ff", .55), (.5, "#8a5ad6", .25), (1, "#8a5ad6", 0)]), p.rad([(0, "#fff4e0", .6), (1, "#ffb8e0", 0)])))
    stars(p, 360, 0, H, ("#ffffff", "#ffe9b0", "#d8c8ff"), .8, 2.6, .06)
    hill(p, 980, 30, "#120c2c", 2)
    calm(p, "#1a1240", .22)


def bg_mushroom(p):
    sky(p, [(0, "#3d6b5a"), (.7, "#9fd6a8"), (1, "#d8f5c8")])
    particles(p, 60, "dot", ["#f7ff9a", "#d8ffb0"], 100, 900, 5, 10, .7)
    rng = p.rng
    pts = hill(p, 860, 40, "#5f9a6a", 2)
    p.add("<g>%s</g>" % "".join(mushroom(x + rng.uniform(-30, 30), y_at(pts, x) + 20, rng.uniform(160, 240), rng.choice(["#ff7a7a", "#ffb36b", "#c89cff"])) for x in range(100, W, 330)))
    pts = hill(p, 970, 30, "#3f7a4f", 2)
    p.add("<g>%s</g>" % "".join(mushroom(x + rng.uniform(-30, 30), y_at(pts, x) + 20, rng.uniform(260, 340), rng.choice(["#ff5a5f", "#ff8fd0"])) for x in (60, 1860)))
    calm(p, "#dff5d8", .18)


def bg_dreamland(p):
    sky(p, [(0, "#b9a8ff"), (.5, "#ffc8e8"), (1, "#fff2d8")])
    moon(p, 1500, 200, 70, "#fff6c8", .5)
    stars(p, 60, 0, 500, ("#ffffff", "#fff6c8"), 2, 4, .4)
    clouds(p, 3, 400, 560, 180, 260, "#ffffff", "#f2d6ec", .75)
    cloud_bank(p, 900, 380, "#ffe6f4", "#f5c8e6")
    cloud_bank(p, 1010, 480, "#fff6fb", "#ecd8f6")
    calm(p, "#fff0fa", .18)


def bg_coral(p):
    sky(p, [(0, "#6ee0e8"), (.6, "#2aa8cf"), (1, "#1a6fa8")])
    rays(p, 600, -300, 12, "#f0ffff", .07, .2, 1600, 1.1)
    rng = p.rng
    p.add("<g>%s</g>" % "".join(fish(rng.uniform(100, 1800), rng.uniform(120, 400), rng.uniform(.7, 1.2), rng.choice(["#ffb36b", "#ffe066", "#ff8fb1"]), rng.random() < .5) for _ in range(10)))
    pts = hill(p, 940, 30, "#f0d9a0", 2)
    out = []
    for x in range(60, W, 180):
        y = y_at(pts, x) + 20
        c = rng.choice(["#ff7a9a", "#ffb36b", "#c89cff", "#ff9ee0"])
        for a in (-30, -10, 10, 30):
            out.append('<path d="M%s %sq%s -60 %s -%s" fill="none" stroke="%s" stroke-width="16" stroke-linecap="round"/>' % (n(x), n(y), n(a), n(a * 2), n(rng.uniform(90, 150)), c))
    p.add("<g>%s</g>" % "".join(out))
    particles(p, 40, "bubble", ["#e8fcff"], 0, H, 8, 18, .6)
    calm(p, "#2aa8cf", .16)


def bg_ice(p):
    sky(p, [(0, "#8fd8ff"), (.7, "#e6fbff")])
    sun(p, 420, 180, 56, "#ffffff", "#f0fcff")
    aurora(p, 420, ["#c8f7ff", "#e0d8ff"], 2, 50, 220, .5)
    mountains(p, 800, 200, 340, 6, "#bfe6f7", "#a6d8ee", "#ffffff")
    rng = p.rng
    out = []
    for x in range(-40, W + 80, 170):
        h = rng.uniform(220, 420)
        out.append(crystal(x, 960, rng.uniform(120, 180), h, "#d8f6ff", "#aee4f8", rng.uniform(-8, 8)))
    p.add('<g>%s</g>' % "".join(out))
    p.add('<rect y="950" width="%d" height="130" fill="#f4fdff"/>' % W)
    particles(p, 40, "snow", ["#ffffff"], 0, 900, 4, 8, .8)
    calm(p, "#f0fcff", .2)


def bg_magic_forest(p):
    sky(p, [(0, "#1b1440"), (.7, "#3f2f7a"), (1, "#5a4a9a")])
    stars(p, 80, 0, 400, ("#ffffff",), 1, 2, .1)
    moon(p, 1560, 180, 54, "#eaf6ff", .45)
    pts = hill(p, 860, 40, "#2a2060", 2)
    trees_on(p, pts, "pine", 100, 160, 260, "#2f2470", None, sink=20)
    pts = hill(p, 980, 30, "#1c1648", 2)
    trees_on(p, pts, "pine", 180, 260, 380, "#161238", None, sink=30)
    particles(p, 90, "dot", ["#b6ffd8", "#fff6a0", "#9fd8ff"], 300, 1000, 5, 11, .85)
    calm(p, "#3f2f7a", .2)


def bg_neon(p):
    sky(p, [(0, "#120a2e"), (.55, "#5a1f6e"), (.62, "#ff6fa8")])
    sun(p, 960, 560, 180, "#ffd27a", "#ff6fa8", 1.6, .35)
    p.add('<g fill="#5a1f6e">%s</g>' % "".join('<rect x="700" y="%d" width="520" height="%d"/>' % (480 + k * 26, 6 + k) for k in range(4)))
    skyline(p, 660, "#2a1050", 60, 220, 60, 140, "#ff6fd8", .25)
    p.add('<rect y="660" width="%d" height="420" fill="#1a0a36"/>' % W)
    grid = []
    for k in range(-20, 21):
        grid.append('<path d="M%s 660L%s 1080"/>' % (n(960 + k * 40), n(960 + k * 220)))
    y = 670
    step = 8
    while y < H:
        grid.append('<path d="M0 %sH1920"/>' % n(y))
        step *= 1.3
        y += step
    p.add('<g stroke="#ff4fd8" stroke-width="3" opacity=".6">%s</g>' % "".join(grid))
    stars(p, 80, 0, 400, ("#ffffff", "#ffc8f0"), 1, 2, .05)
    calm(p, "#3a1458", .2)


def bg_twin_moons(p):
    sky(p, [(0, "#2a2a6a"), (.6, "#c07a8a"), (1, "#f5c08a")])
    moon(p, 1400, 200, 80, "#ffe8d0")
    moon(p, 1580, 330, 40, "#d8e8ff", craters=False)
    stars(p, 80, 0, 400, ("#ffffff",), 1, 2, .05)
    hill(p, 840, 50, "#d9a070", 2)
    p.add('<path d="M400 880L560 640L720 880Z" fill="#b87a54"/><path d="M560 640L720 880H600Z" fill="#9a6446"/>'
          '<path d="M660 880L760 730L860 880Z" fill="#b87a54"/><path d="M760 730L860 880H790Z" fill="#9a6446"/>')
    hill(p, 960, 40, "#c4875a", 2)
    calm(p, "#f0c8a8", .16)


def bg_moon_surface(p):
    sky(p, [(0, "#05060f"), (1, "#151a30")])
    stars(p, 240, 0, 800, ("#ffffff",), .8, 2.2, .05)
    planet(p, 1500, 250, 120, "#7fd0ff", "#2a62b8")
    p.add('<g fill="#7fd98a" opacity=".9"><path d="M1420 190q40 -40 80 -10q20 30 -10 50q-30 10 -40 40q-30 0 -30 -40z"/><path d="M1540 280q30 -20 50 10q0 40 -40 50q-20 -20 -10 -60z"/></g>'
          '<path d="M1410 170q60 -30 120 -20" fill="none" stroke="#ffffff" stroke-width="10" stroke-linecap="round" opacity=".6"/>')
    pts = hill(p, 880, 40, "#8a8f9e", 2)
    rng = p.rng
    p.add('<g fill="#6f7482">%s</g>' % "".join('<ellipse cx="%s" cy="%s" rx="%s" ry="%s"/>' % (
        n(x), n(y_at(pts, x) + rng.uniform(40, 160)), n(r), n(r * .3)) for x, r in ((200, 60), (700, 40), (1100, 80), (1600, 50), (1850, 30))))
    hill(p, 1000, 20, "#a6abb8", 2)
    calm(p, "#151a30", .2)


def bg_nebula(p):
    sky(p, [(0, "#0c0a2a"), (1, "#24124a")])
    for cx, cy, r, c in ((500, 300, 520, "#ff5fa8"), (1300, 420, 600, "#5f9fff"), (900, 800, 500, "#9f5fff"), (1700, 150, 380, "#5fffd0")):
        glow(p, cx, cy, r, c, .3)
    stars(p, 300, 0, H, ("#ffffff", "#ffe9f5", "#d8e8ff"), .8, 2.6, .08)
    for cx, cy, r, c in ((700, 520, 260, "#ffd8f0"), (1250, 380, 200, "#d8f0ff")):
        glow(p, cx, cy, r, c, .22)
    stars(p, 40, 250, 750, ("#ffffff",), 2, 3.5, .5, x0=500, x1=1450)
    calm(p, "#24124a", .2)


PAGES = [
    # page 1: places and times of day
    (bg_blue_hills, "青空の丘"), (bg_dawn_meadow, "朝焼けの草原"), (bg_seaside_noon, "真昼の海辺"),
    (bg_forest, "緑の森"), (bg_city_noon, "昼下がりの街"), (bg_mountains, "雪をかぶった山"),
    (bg_sunflowers, "ひまわり畑"), (bg_lake, "湖のほとり"), (bg_desert, "砂漠のサボテン"),
    (bg_above_clouds, "雲の上"), (bg_countryside, "棚田の里"), (bg_harbour, "港町"),
    (bg_windmill, "風車の丘"), (bg_tropical, "南の島"), (bg_city_evening, "夕暮れの街"),
    (bg_bamboo, "竹林"), (bg_flower_field, "花畑"), (bg_morning_sea, "朝の海"),
    # page 2: seasons, weather, night
    (bg_sakura, "桜並木"), (bg_summer, "夏の入道雲"), (bg_autumn, "紅葉の山"),
    (bg_snow, "雪景色"), (bg_rain, "雨の街"), (bg_rainbow, "虹の空"),
    (bg_sunset_sea, "夕焼けの海"), (bg_dusk_hills, "たそがれの丘"), (bg_starry, "星降る夜"),
    (bg_full_moon, "満月の夜"), (bg_night_city, "夜の街"), (bg_fog, "霧の朝"),
    (bg_thunder, "雷雲"), (bg_shooting_stars, "流れ星"), (bg_snow_night, "雪の夜"),
    (bg_hydrangea, "あじさいの雨"), (bg_autumn_dusk, "すすきの夕暮れ"), (bg_fireworks, "花火の夜"),
    # page 3: fantastic worlds
    (bg_space, "宇宙"), (bg_aurora, "オーロラ"), (bg_candy, "お菓子の国"),
    (bg_underwater, "海の底"), (bg_volcano, "火山"), (bg_crystal, "水晶の洞窟"),
    (bg_alien, "不思議な惑星"), (bg_sky_islands, "空に浮かぶ島"), (bg_galaxy, "天の川"),
    (bg_mushroom, "きのこの森"), (bg_dreamland, "夢の国"), (bg_coral, "サンゴ礁"),
    (bg_ice, "氷の世界"), (bg_magic_forest, "魔法の森"), (bg_neon, "ネオンの地平"),
    (bg_twin_moons, "ふたつの月"), (bg_moon_surface, "月面"), (bg_nebula, "星雲"),
]


def main():
    assert len(PAGES) == 54
    os.makedirs(OUT, exist_ok=True)
    for i, (draw, _) in enumerate(PAGES):
        p = Pic(1000 + i * 7919)
        draw(p)
        with open(os.path.join(OUT, "bg_%02d.svg" % i), "w", encoding="utf-8") as fh:
            fh.write(p.svg())
    with open(os.path.join(OUT, "bg_names.txt"), "w", encoding="utf-8") as fh:
        fh.write("".join(name + "\n" for _, name in PAGES))
    print("wrote %d backgrounds to %s" % (len(PAGES), OUT))


if __name__ == "__main__":
    main()
