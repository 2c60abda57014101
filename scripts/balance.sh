#!/usr/bin/env bash
# The difficulty curve: the autoplayer, a random presser and a character standing
# still each play one run per seed, headless, until game over (or MAX seconds).
# Writes the runs as CSV, every lost heart with its cause, the danger of each
# event and hazard (hearts lost per minute of exposure, share of game overs, from
# the autoplayer's runs), and the survival curves beside the hearts lost per event
# as a PNG; prints median survival, near misses and score per minute per player.
#   scripts/balance.sh [SEEDS] [OUT_DIR]     (defaults: 40 seeds, docs/balance)
# The seeds start at FIRST (default 101): the autoplayer was tuned on seeds 1-20,
# so the default figures are on seeds it never saw.
# BUILD (default build) names the build folder, MAX (default 600) the longest run, JOBS the parallel runs.
set -euo pipefail
cd "$(dirname "$0")/.."
seeds="${1:-40}"
out="${2:-docs/balance}"
build="${BUILD:-build}"
max="${MAX:-600}"
jobs="${JOBS:-6}"
first="${FIRST:-101}"
[[ "$seeds" =~ ^[1-9][0-9]*$ ]] || { echo "balance: SEEDS must be a whole number of 1 or more" >&2; exit 2; }
[[ "$first" =~ ^[0-9]+$ ]] || { echo "balance: FIRST must be a whole number" >&2; exit 2; }
quiver="$build/app/quiver"
[ -x "$quiver" ] || { echo "balance: $quiver not built (make build)" >&2; exit 2; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run: "<player> <seed>" -> its JSON line in the work folder.
run_one() {
  local player=$1 seed=$2 flag=""
  case "$player" in
    bot) flag="--bot" ;;
    random) flag="--random-presser" ;;
    still) flag="" ;;
  esac
  "$quiver" --headless --scene SampleScene --seconds "$max" --runs 1 --seed "$seed" $flag \
    --data-dir "$work/$player-$seed" > "$work/$player-$seed.json"
}
export -f run_one
export quiver max work

last=$((first + seeds - 1))
for p in bot random still; do
  for s in $(seq "$first" "$last"); do echo "$p $s"; done
done | xargs -P "$jobs" -L 1 bash -c 'run_one "$0" "$1"'

echo "balance: seeds $first-$last"
python3 scripts/balance_report.py "$work" "$out" "$max" "$first" "$seeds"
python3 scripts/balance_plot.py "$out/balance.csv" "$out/survival.svg" "$max" "$out/danger.csv"
rsvg-convert -o "$out/survival.png" "$out/survival.svg"
rm -f "$out/survival.svg"
echo "balance: $out/balance.csv, hits.csv, danger.csv and survival.png"
