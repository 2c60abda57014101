#!/usr/bin/env bash
# One screenshot per registered event, at its most telling moment, named after
# the event: scripts/event-gallery.sh OUTDIR [QUIVER_BINARY]
# The list comes from `quiver --list-events`; the moment of each event (run
# seconds; the first event is spawned 30.5 s into the run) is set in MOMENT below,
# and an event missing there is taken at DEFAULT_MOMENT.
set -euo pipefail

out=${1:?usage: scripts/event-gallery.sh OUTDIR [QUIVER_BINARY]}
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${2:-$root/build/app/quiver}
[ -x "$bin" ] || { echo "no game binary at $bin (run make build)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed (scripts/install-deps.sh)" >&2; exit 1; }

DEFAULT_MOMENT=36
declare -A MOMENT=(
  [YellowWallManager]=33
  [Sun]=36         # the sun hangs in the room, needles on their way
  [Moon]=40        # the night: black but for the window and the stars
  [CloudThunder]=38
  [Kumo]=40
  [Bird]=46        # the three boards and the countdown
  [Eggs]=34.5      # the first crow drops
  [DubbleEvent]=40
)

mkdir -p "$out"
"$bin" --list-events | while read -r num name _title; do
  at=${MOMENT[$name]:-$DEFAULT_MOMENT}
  png="$out/$name.png"
  # xvfb-run -a can lose the race for a display to a run started at the same time: try again.
  for try in 1 2 3; do
    if xvfb-run -a "$bin" --screenshot "$png" --seconds "$at" --scene SampleScene --event "$name" \
        --invulnerable </dev/null >/dev/null 2>&1 && [ -s "$png" ]; then
      break
    fi
    [ "$try" = 3 ] && { echo "event $num $name: no screenshot" >&2; exit 1; }
    sleep 1
  done
  echo "$png"
done
