#!/usr/bin/env python3
"""The balance runs' figures from their headless JSON lines.
   balance_report.py WORK_DIR OUT_DIR MAX_SECONDS FIRST_SEED SEEDS
Writes OUT_DIR/balance.csv (one line per run), OUT_DIR/hits.csv (every lost heart
and run ending with its cause) and OUT_DIR/danger.csv (per event and per hazard:
hearts lost per minute of exposure and the share of game overs, from the
autoplayer's runs), and prints the danger tables."""
import csv
import json
import os
import re
import sys

work, out, cap, first, seeds = sys.argv[1], sys.argv[2], float(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
players = ["bot", "random", "still"]
runs = {p: [] for p in players}
for p in players:
    for s in range(first, first + seeds):
        with open(os.path.join(work, f"{p}-{s}.json")) as f:
            runs[p].append((s, json.loads(f.read())))


def survival(j):
    return j["game_over_at"] if j["game_over_at"] >= 0 else cap


def hazard(cause):
    """A hazard's family: an arrow by its colour (whichever edge it came from), else its template."""
    root = cause.split("/")[0]
    m = re.match(r"(Black|Brack|Blue|Green|Red|Yellow|Fire|Rare)Arrow", root)
    if m:
        return ("Black" if m.group(1) == "Brack" else m.group(1)) + " arrow"
    return root


with open(os.path.join(out, "balance.csv"), "w", newline="") as f:
    w = csv.writer(f)
    w.writerow(["player", "seed", "survival_seconds", "game_over", "near_misses", "score", "score_per_minute",
                "hearts_lost"])
    for p in players:
        for s, j in runs[p]:
            t = survival(j)
            lost = sum(h["lost"] for h in j["hits"])
            w.writerow([p, s, f"{t:g}", int(j["game_over_at"] >= 0), j["near_misses"], j["score"],
                        f"{60.0 * j['score'] / max(t, 1):.2f}", lost])

with open(os.path.join(out, "hits.csv"), "w", newline="") as f:
    w = csv.writer(f)
    w.writerow(["player", "seed", "at", "cause", "hazard", "event", "lost", "hearts", "game_over"])
    for p in players:
        for s, j in runs[p]:
            for h in j["hits"]:
                w.writerow([p, s, f"{h['at']:g}", h["cause"], hazard(h["cause"]), h["event"], h["lost"],
                            h["hearts"], int(h["game_over"])])

# Exposure from the autoplayer's runs: an event's minutes are from its start to
# its end (or the run's); "no event" is the rest; a hazard's are all the minutes
# played (arrows fly throughout, an event's parts only in it, so theirs read low).
bot = runs["bot"]
played = sum(survival(j) for _, j in bot) / 60
exposure, lost, overs = {}, {}, {}
hazard_lost, hazard_overs = {}, {}
game_overs = 0
for _, j in bot:
    end = survival(j)
    busy = []
    for e in j["events"]:
        until = e["until"] if 0 <= e["until"] <= end else end
        exposure[e["name"]] = exposure.get(e["name"], 0) + max(0, until - e["at"]) / 60
        busy.append((e["at"], until))
    # Seconds with no event running.
    busy.sort()
    covered, reach = 0.0, 0.0
    for a, b in busy:
        a = max(a, reach)
        if b > a:
            covered += b - a
            reach = b
    exposure["(no event)"] = exposure.get("(no event)", 0) + max(0, end - covered) / 60
    for h in j["hits"]:
        names = h["event"].split("+") if h["event"] else ["(no event)"]
        for n in names:
            lost[n] = lost.get(n, 0) + h["lost"]
        hz = hazard(h["cause"])
        hazard_lost[hz] = hazard_lost.get(hz, 0) + h["lost"]
        if h["game_over"]:
            game_overs += 1
            for n in names:
                overs[n] = overs.get(n, 0) + 1
            hazard_overs[hz] = hazard_overs.get(hz, 0) + 1

rows = []
# An event over within the frame it began (its effect outlasting it) has no rate.
rate_of = lambda n: lost.get(n, 0) / exposure[n] if exposure[n] > 0 else float("nan")
for n in sorted(exposure, key=lambda n: -(rate_of(n) if exposure[n] > 0 else -1)):
    rate = rate_of(n)
    rows.append(["event", n, f"{exposure[n]:.2f}", lost.get(n, 0), "n/a" if rate != rate else f"{rate:.2f}",
                 f"{overs.get(n, 0) / max(1, game_overs):.2f}"])
for n in sorted(hazard_lost, key=lambda n: -hazard_lost[n]):
    rows.append(["hazard", n, f"{played:.2f}", hazard_lost[n], f"{hazard_lost[n] / played:.2f}",
                 f"{hazard_overs.get(n, 0) / max(1, game_overs):.2f}"])
with open(os.path.join(out, "danger.csv"), "w", newline="") as f:
    w = csv.writer(f)
    w.writerow(["kind", "name", "exposure_minutes", "hearts_lost", "hearts_per_minute", "game_over_share"])
    w.writerows(rows)

print(f"danger, from the autoplayer's {len(bot)} runs ({played:.1f} minutes played, {game_overs} game overs):")
print(f"{'event':<22}{'minutes':>9}{'hearts':>8}{'per min':>9}{'game overs':>12}")
for r in rows:
    if r[0] == "event":
        print(f"{r[1]:<22}{r[2]:>9}{r[3]:>8}{r[4]:>9}{r[5]:>12}")
print(f"{'hazard':<22}{'minutes':>9}{'hearts':>8}{'per min':>9}{'game overs':>12}")
for r in rows:
    if r[0] == "hazard":
        print(f"{r[1]:<22}{r[2]:>9}{r[3]:>8}{r[4]:>9}{r[5]:>12}")
