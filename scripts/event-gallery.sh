#!/usr/bin/env bash
# One screenshot per registered event, at its most telling moment, named after
# the event: OUTDIR/<Name>.png. The list comes from `quiver --list-events`; the
# rare events, which the director never announces, are dropped in by the rare
# timer instead. Needs a build (make build) and xvfb-run.
#
# usage: scripts/event-gallery.sh OUTDIR [BUILD_DIR]
set -euo pipefail

out=${1:?usage: scripts/event-gallery.sh OUTDIR [BUILD_DIR]}
build=${2:-build}
quiver="$build/app/quiver"
[[ -x $quiver ]] || { echo "event-gallery: no $quiver (run make build)" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "event-gallery: xvfb-run is not installed" >&2; exit 2; }
mkdir -p "$out"

# Seconds into the run for each event's picture. An announced event is spawned
# 30.5 s in (25 s of pause, 5.5 s of announcement); an event missing here is
# taken 3 s after its spawn.
declare -A moment=(
  [YellowWallManager]=32
  [StageChange]=36
  [StageFade]=33
  [StageRotate]=34.5
  [StageScale]=35
  [PushHand]=32.2
  [Hand]=36
  [Taihooon]=37
  [DubbleEvent]=36
)
# Rare events: name, the second the rare timer drops it, the second of the picture.
rare=(
  "Panch 2 9"
)

shot() {  # NAME SECONDS ARGS...
  local name=$1 seconds=$2
  shift 2
  local data
  data=$(mktemp -d)
  # xvfb-run -a can lose the race for a display to a parallel run: try again once.
  if ! xvfb-run -a "$quiver" --screenshot "$out/$name.png" --seconds "$seconds" --scene SampleScene \
      --invulnerable --data-dir "$data" "$@" >/dev/null 2>&1; then
    sleep 1
    xvfb-run -a "$quiver" --screenshot "$out/$name.png" --seconds "$seconds" --scene SampleScene \
      --invulnerable --data-dir "$data" "$@" >/dev/null
  fi
  rm -rf "$data"
  echo "$out/$name.png"
}

while read -r _ name _; do
  [[ -n $name ]] || continue
  shot "$name" "${moment[$name]:-33.5}" --event "$name"
done < <("$quiver" --list-events)

for entry in "${rare[@]}"; do
  read -r name at seconds <<<"$entry"
  shot "$name" "$seconds" --rare-at "$at"
done
