#!/usr/bin/env bash
# A long run: the autoplayer plays the run scene with the character unable to
# lose (--invulnerable) for MINUTES of game time, headless, and the live object
# count and resident memory are sampled every game minute. After a warm-up of
# two minutes both must stay flat: the script says so, or exits 1 naming what grew.
#   scripts/soak.sh [MINUTES]     (default 60; BUILD names the build folder, SEED the seed)
set -euo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-60}"
[[ "$minutes" =~ ^[1-9][0-9]*$ ]] || { echo "soak: MINUTES must be a whole number of 1 or more" >&2; exit 2; }
quiver="${BUILD:-build}/app/quiver"
[ -x "$quiver" ] || { echo "soak: $quiver not built (make build)" >&2; exit 2; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

"$quiver" --headless --scene SampleScene --seconds $((minutes * 60)) --seed "${SEED:-1}" --bot --invulnerable \
  --sample-every 60 --data-dir "$data" 2> "$data/samples" > "$data/result.json"
python3 - "$data/samples" "$data/result.json" <<'PY'
import json, sys
rows = [l.split() for l in open(sys.argv[1]) if l.startswith("sample ")]
rows = [(float(t) / 60, int(o), int(k)) for _, t, o, k in rows]
result = json.load(open(sys.argv[2]))
print(f"{'minute':>7}{'objects':>9}{'resident MiB':>14}")
for m, o, k in rows:
    print(f"{m:>7.0f}{o:>9}{k / 1024:>14.1f}")
print(f"game over: {result['game_over']}, score {result['score']}, arrows {result['arrows_spawned']}, "
      f"near misses {result['near_misses']}, wall {result['wall_seconds']:.1f} s")
late = [r for r in rows if r[0] >= 2]
if len(late) < 2:
    print("soak: too short to judge (needs more than 2 minutes)")
    sys.exit(0)
objs = [o for _, o, _ in late]
rss = [k for _, _, k in late]
half = len(late) // 2
first_o, last_o = max(objs[:half] or objs), max(objs[half:])
grew = []
# Live objects: the later half may not climb past the earlier half's peak by more than a quarter.
if last_o > 1.25 * first_o + 20:
    grew.append(f"live objects ({first_o} -> {last_o})")
# Memory: at most 4 MiB over the warm-up's level.
if rss[-1] > rss[0] + 4096:
    grew.append(f"resident memory ({rss[0] / 1024:.1f} -> {rss[-1] / 1024:.1f} MiB)")
print(f"after minute 2: objects {min(objs)}..{max(objs)}, resident {min(rss) / 1024:.1f}..{max(rss) / 1024:.1f} MiB")
if grew:
    print("soak: growing: " + ", ".join(grew))
    sys.exit(1)
print("soak: flat")
PY
