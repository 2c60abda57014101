#!/usr/bin/env bash
# One screenshot per registered event, at the moment that shows it best:
#   scripts/event-gallery.sh OUTDIR [BUILD]
# writes OUTDIR/<EventName>.png for every event that `quiver --list-events`
# prints. Each run is the run scene with that event forced and the character
# unable to lose, on the same seed. The event is spawned 30.5 s into the run
# (25 s of pause and 5.5 s of announcement); MOMENT below says when to take each
# picture, in run seconds, and DEFAULT_MOMENT serves every event not listed.
set -euo pipefail
out=${1:?usage: event-gallery.sh OUTDIR [BUILD]}
build=${2:-build}
bin="$build/app/quiver"
[ -x "$bin" ] || { echo "event-gallery: $bin not built" >&2; exit 2; }

DEFAULT_MOMENT=34
declare -A MOMENT=(
  [YellowWallManager]=33
  [BombManager]=34.9      # the first blast, the next bomb falling
  [Shoes]=33.2            # the shoe high in a hop
  [ballManager]=35        # two balls bouncing
  [CarManager]=39.5       # the second car mid-stage
  [DownAttack]=32.6       # the first needle thrust up, the next place smoking
  [HariDama]=36           # the ball on its circuit
  [PakupakuMan]=35        # the chaser on the extra floor, the walls gone
)

mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
status=0
while read -r num name _title; do
  at=${MOMENT[$name]:-$DEFAULT_MOMENT}
  png="$out/$name.png"
  # Xvfb can lose the race for a display when several start at once: try again.
  ok=0
  for _ in 1 2 3; do
    if xvfb-run -a "$bin" --screenshot "$png" --seconds "$at" --scene SampleScene --event "$num" \
      --invulnerable --seed 1 --data-dir "$data" >/dev/null 2>&1; then
      ok=1
      break
    fi
  done
  if [ "$ok" = 1 ]; then echo "$png ($at s)"; else echo "event-gallery: $name failed" >&2; status=1; fi
done < <("$bin" --list-events)
exit $status
