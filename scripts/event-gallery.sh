#!/usr/bin/env bash
# One screenshot per registered event, at the moment that shows it best:
#   scripts/event-gallery.sh OUTDIR [BUILD]
# writes OUTDIR/<EventName>.png for every event that `quiver --list-events`
# prints. Each run is the run scene with that event forced and the character
# unable to lose, on the same seed. The event is spawned 30.5 s into the run
# (25 s of pause and 5.5 s of announcement); MOMENT below says when to take each
# picture, in run seconds, and DEFAULT_MOMENT serves every event not listed.
# INPUT gives an event the player's moves that show it (input-script lines,
# separated by ';'), SEED another seed than 1 where that draws a telling case.
set -euo pipefail
out=${1:?usage: event-gallery.sh OUTDIR [BUILD]}
build=${2:-build}
bin="$build/app/quiver"
[ -x "$bin" ] || { echo "event-gallery: $bin not built" >&2; exit 2; }

DEFAULT_MOMENT=34
declare -A MOMENT=(
  [YellowWallManager]=33
  [ArrowHappennig]=31.6   # the volley in flight
  [ArrowAllBlack]=34      # every arrow black
  [HandBeam]=35.9         # one beam firing, the next hands charging
  [OsunaButton]=33.3      # pressed: the alarm's red flash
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
status=0
while read -r num name _title; do
  at=${MOMENT[$name]:-$DEFAULT_MOMENT}
  png="$out/$name.png"
  input=()
  if [ -n "${INPUT[$name]:-}" ]; then
    tr ';' '\n' <<<"${INPUT[$name]}" >"$data/$name.input"
    input=(--input "$data/$name.input")
  fi
  # Xvfb can lose the race for a display when several start at once: try again.
  ok=0
  for _ in 1 2 3; do
    if xvfb-run -a "$bin" --screenshot "$png" --seconds "$at" --scene SampleScene --event "$num" \
      --invulnerable --seed "${SEED[$name]:-1}" --data-dir "$data" "${input[@]}" >/dev/null 2>&1; then
      ok=1
      break
    fi
  done
  if [ "$ok" = 1 ]; then echo "$png ($at s)"; else echo "event-gallery: $name failed" >&2; status=1; fi
done < <("$bin" --list-events)
exit $status
