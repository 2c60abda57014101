#!/usr/bin/env bash
# The difficulty curve: the autoplayer, a random presser and a character standing
# still each play one run per seed, headless, until game over (or MAX seconds).
# Writes the runs as CSV and the survival curves (share of runs still alive
# against run time) as a PNG, and prints median survival, near misses and score
# per minute per player.
#   scripts/balance.sh [SEEDS] [OUT_DIR]     (defaults: 40 seeds, docs/balance)
# BUILD (default build) names the build folder, MAX (default 600) the longest run, JOBS the parallel runs.
set -euo pipefail
cd "$(dirname "$0")/.."
seeds="${1:-40}"
out="${2:-docs/balance}"
build="${BUILD:-build}"
max="${MAX:-600}"
jobs="${JOBS:-6}"
[[ "$seeds" =~ ^[1-9][0-9]*$ ]] || { echo "balance: SEEDS must be a whole number of 1 or more" >&2; exit 2; }
quiver="$build/app/quiver"
[ -x "$quiver" ] || { echo "balance: $quiver not built (make build)" >&2; exit 2; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run: "<player> <seed>" -> one CSV line.
run_one() {
  local player=$1 seed=$2 flag=""
  case "$player" in
    bot) flag="--bot" ;;
    random) flag="--random-presser" ;;
    still) flag="" ;;
  esac
  local json
  json=$("$quiver" --headless --scene SampleScene --seconds "$max" --seed "$seed" $flag --data-dir "$work/$player-$seed")
  python3 - "$player" "$seed" "$max" "$json" > "$work/$player-$seed.csv" <<'PY'
import json, sys
player, seed, cap, j = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), json.loads(sys.argv[4])
over = j["game_over_at"] >= 0
t = j["game_over_at"] if over else cap
print(f"{player},{seed},{t:g},{int(over)},{j['near_misses']},{j['score']},{60.0 * j['score'] / max(t, 1):.2f}")
PY
}
export -f run_one
export quiver max work

csv="$out/balance.csv"
for p in bot random still; do
  for s in $(seq 1 "$seeds"); do echo "$p $s"; done
done | xargs -P "$jobs" -L 1 bash -c 'run_one "$0" "$1"'
{
  echo "player,seed,survival_seconds,game_over,near_misses,score,score_per_minute"
  for p in bot random still; do
    for s in $(seq 1 "$seeds"); do cat "$work/$p-$s.csv"; done
  done
} > "$csv"

python3 scripts/balance_plot.py "$csv" "$out/survival.svg" "$max"
rsvg-convert -o "$out/survival.png" "$out/survival.svg"
rm -f "$out/survival.svg"
echo "balance: $csv and $out/survival.png"
