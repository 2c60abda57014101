#!/usr/bin/env bash
# One screenshot per registered event, at the moment that shows it best.
#
#   scripts/event-gallery.sh OUTDIR [BUILD]
#
# Takes the event list from `quiver --list-events`, runs each event alone
# (--event NAME --invulnerable) in the run scene under Xvfb and writes
# OUTDIR/NAME.png. The first event is spawned 30.5 s into a run (a 25 s pause
# and a 5.5 s announcement); the table below says how long after the run's
# start each event is shown. An event missing from it is shown at DEFAULT.
# INPUT gives an event the player's moves that show it (input-script lines
# separated by ';'), SEED a seed other than 1 where that draws the telling case.
set -euo pipefail

out=${1:?usage: scripts/event-gallery.sh OUTDIR [BUILD]}
build=${2:-build}
bin="$build/app/quiver"
[[ -x "$bin" ]] || { echo "event-gallery: $bin not found (make build first)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "event-gallery: xvfb-run not found (apt-get install xvfb)" >&2; exit 1; }

DEFAULT=34
declare -A MOMENT=(
  [YellowWallManager]=33   # the block stands
  [Cursor]=36.5            # several cursors in, one trembling before its dash
  [DarkField]=36           # dark all round the light patch
  [Cup]=42                 # the water near its height, pipes pouring
  [DoorManager]=34         # the doors in, figures coming across
  [BombManager]=34.9       # the first blast, the next bomb falling
  [Shoes]=33.2             # the shoe high in a hop
  [ballManager]=35         # two balls bouncing
  [CarManager]=39.5        # the second car mid-stage
  [DownAttack]=32.6        # the first needle thrust up through the floor
  [HariDama]=36            # the spiked ball on its circuit
  [PakupakuMan]=35         # the chaser on the extra floor, the walls gone
  [ArrowHappennig]=31.6    # the volley in flight
  [ArrowAllBlack]=34       # every arrow black
  [HandBeam]=35.9          # one beam firing, the next hands charging
  [OsunaButton]=33.3       # pressed: the alarm's red flash
  [Sun]=36                 # the sun hangs in the room, needles on their way
  [Moon]=40                # the night: black but for the window and the stars
  [CloudThunder]=38        # thunder objects under the cloud, bolts falling
  [Kumo]=40                # the cloud swollen over the middle
  [Bird]=46                # the three boards and the countdown
  [Eggs]=34.5              # the first crow drops
  [DubbleEvent]=40
)
declare -A SEED=(
  [OsunaButton]=3  # seed 1 draws the fanfare, which shows no flash
)
declare -A INPUT=(
  [OsunaButton]="30.7 press left;31.6 release left"  # walk onto the button
)

mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
fail=0
while read -r num name _; do
  [[ -n "$name" ]] || continue
  at=${MOMENT[$name]:-$DEFAULT}
  extra=(--seed "${SEED[$name]:-1}")
  if [[ -n "${INPUT[$name]:-}" ]]; then
    tr ';' '\n' <<<"${INPUT[$name]}" >"$data/$num.input"
    extra+=(--input "$data/$num.input")
  fi
  if xvfb-run -a "$bin" --scene SampleScene --event "$name" --invulnerable --data-dir "$data/$num" \
      "${extra[@]}" --screenshot "$out/$name.png" --seconds "$at" >"$data/$num.log" 2>&1; then
    echo "$name at ${at}s -> $out/$name.png"
  else
    echo "event-gallery: $name failed:" >&2
    cat "$data/$num.log" >&2
    fail=1
  fi
done < <("$bin" --list-events)
exit $fail
