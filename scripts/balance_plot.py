#!/usr/bin/env python3
"""Survival curves of the balance runs as an SVG, and the summary per player; with
   the danger table, the hearts the autoplayer lost per minute of each event beside them.
   balance_plot.py CSV SVG MAX_SECONDS [DANGER_CSV]"""
import csv
import statistics
import sys

path, svg_path, cap = sys.argv[1], sys.argv[2], float(sys.argv[3])
danger = []
if len(sys.argv) > 4:
    with open(sys.argv[4]) as f:
        danger = [r for r in csv.DictReader(f) if r["kind"] == "event" and r["hearts_per_minute"] != "n/a"]
runs = {}
with open(path) as f:
    for row in csv.DictReader(f):
        runs.setdefault(row["player"], []).append(row)

players = [("bot", "autoplayer", "#1f77b4"), ("random", "random presser", "#ff7f0e"), ("still", "standing still", "#2ca02c")]
print(f"{'player':<16}{'runs':>6}{'median s':>10}{'alive at end':>14}{'near misses':>13}{'score/min':>11}")
for key, label, _ in players:
    rows = runs.get(key, [])
    if not rows:
        continue
    t = [float(r["survival_seconds"]) for r in rows]
    alive = sum(1 for r in rows if r["game_over"] == "0")
    near = statistics.mean(float(r["near_misses"]) for r in rows)
    spm = statistics.median(float(r["score_per_minute"]) for r in rows)
    print(f"{label:<16}{len(rows):>6}{statistics.median(t):>10g}{alive:>14}{near:>13.1f}{spm:>11.1f}")

# The longest run seen sets the time axis (rounded up to a tidy step).
longest = max(float(r["survival_seconds"]) for rows in runs.values() for r in rows)
step = 10 if longest <= 100 else 30 if longest <= 300 else 60
span = max(step, step * -(-longest // step))
PANEL = 520 if danger else 0  # the bars' panel, right of the curves
W, H, L, R, T, B = 800 + PANEL, 480, 70, 20 + PANEL, 40, 60
pw, ph = W - L - R, H - T - B
x = lambda s: L + pw * s / span
y = lambda share: T + ph * (1 - share)
out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" font-family="sans-serif" font-size="13">',
       f'<rect width="{W}" height="{H}" fill="white"/>',
       f'<text x="{(W - PANEL) / 2}" y="24" text-anchor="middle" font-size="16">Share of runs still alive (SampleScene, one run per seed)</text>']
for i in range(0, int(span) + 1, int(step)):
    out.append(f'<line x1="{x(i)}" y1="{T}" x2="{x(i)}" y2="{T + ph}" stroke="#ddd"/>')
    out.append(f'<text x="{x(i)}" y="{T + ph + 18}" text-anchor="middle">{i}</text>')
for k in range(0, 11, 2):
    out.append(f'<line x1="{L}" y1="{y(k / 10)}" x2="{L + pw}" y2="{y(k / 10)}" stroke="#ddd"/>')
    out.append(f'<text x="{L - 8}" y="{y(k / 10) + 4}" text-anchor="end">{k * 10}%</text>')
out.append(f'<text x="{L + pw / 2}" y="{H - 15}" text-anchor="middle">run time (s)</text>')
out.append(f'<rect x="{L}" y="{T}" width="{pw}" height="{ph}" fill="none" stroke="#333"/>')
for n, (key, label, colour) in enumerate(players):
    rows = runs.get(key, [])
    if not rows:
        continue
    deaths = sorted(float(r["survival_seconds"]) for r in rows if r["game_over"] == "1")
    total = len(rows)
    pts, alive, last = [(0, 1.0)], total, 0.0
    for d in deaths:
        pts.append((d, alive / total))
        alive -= 1
        pts.append((d, alive / total))
        last = d
    pts.append((min(span, cap), alive / total))
    path_d = " ".join(f"{'M' if i == 0 else 'L'}{x(a):.1f},{y(b):.1f}" for i, (a, b) in enumerate(pts))
    out.append(f'<path d="{path_d}" fill="none" stroke="{colour}" stroke-width="2.5"/>')
    ly = T + 20 + 20 * n
    out.append(f'<line x1="{L + pw - 290}" y1="{ly}" x2="{L + pw - 260}" y2="{ly}" stroke="{colour}" stroke-width="2.5"/>')
    med = statistics.median(float(r["survival_seconds"]) for r in rows)
    out.append(f'<text x="{L + pw - 252}" y="{ly + 4}">{label} (median {med:g} s)</text>')
if danger:
    # Hearts lost per minute of each event, most dangerous first.
    danger.sort(key=lambda r: -float(r["hearts_per_minute"]))
    x0, x1 = 800 + 150, W - 150
    top = max(float(r["hearts_per_minute"]) for r in danger) or 1
    bar = min(22, (H - T - B) / len(danger))
    out.append(f'<text x="{(800 + W) / 2}" y="24" text-anchor="middle" font-size="16">Hearts the autoplayer lost per minute of each event</text>')
    for i, r in enumerate(danger):
        v = float(r["hearts_per_minute"])
        yy = T + 10 + i * bar
        wdt = (x1 - x0) * v / top
        out.append(f'<rect x="{x0}" y="{yy}" width="{wdt:.1f}" height="{bar * 0.75:.1f}" fill="#d62728"/>')
        out.append(f'<text x="{x0 - 6}" y="{yy + bar * 0.6:.1f}" text-anchor="end" font-size="12">{r["name"]}</text>')
        out.append(f'<text x="{x0 + wdt + 4:.1f}" y="{yy + bar * 0.6:.1f}" font-size="11">{v:.2f} ({r["exposure_minutes"]} min)</text>')
out.append("</svg>")
with open(svg_path, "w") as f:
    f.write("\n".join(out) + "\n")
