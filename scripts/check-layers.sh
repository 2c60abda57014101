#!/usr/bin/env bash
# Checks the include rules between the source folders (a ctest test):
#   app -> game -> engine, never back; game never reaches the SDL back end;
#   server/ includes nothing of engine/, game/ or app/ but the replay reader
#   (game/replay/replay_file.h, standalone); only its replay mode
#   (server/verify_main.cpp) reaches the game's headless runner and build name;
#   inside engine/, each folder includes only the folders below it:
#
#             sdl            (may use every folder below)
#              |
#              ui
#            /    \
#     present      tween    physics    store    platform
#            \      |         |          |         |
#             `-- core + routine --------'---------'
#
# (core and routine form one layer: a behaviour owns its routines.)
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A allowed=(
  [core]="core routine"
  [routine]="core routine"
  [tween]="core routine tween"
  [physics]="core routine physics"
  [present]="core routine present"
  [ui]="core routine present tween ui platform"  # house ads: panels built for the advertising service
  [store]="core store"
  [platform]="core platform"
  [sdl]="core routine tween physics present ui store platform sdl"
)

bad=0
report() {
  echo "check-layers: $1" >&2
  bad=1
}

while IFS= read -r line; do
  file=${line%%:*}
  inc=${line#*\"}
  inc=${inc%%\"*}
  folder=$(echo "$file" | cut -d/ -f2)
  case "$inc" in
    engine/*)
      target=$(echo "$inc" | cut -d/ -f2)
      [[ " ${allowed[$folder]:-} " == *" $target "* ]] || report "$file includes $inc ($folder may use: ${allowed[$folder]:-none})"
      ;;
    game/* | app/* | tests/* | bench/* | server/*) report "$file includes $inc (the engine knows nothing above it)" ;;
  esac
done < <(grep -rn --include='*.h' --include='*.cpp' '^#include "' engine || true)

while IFS= read -r line; do
  file=${line%%:*}
  report "$file: ${line#*:*:} (game talks to the engine, not to app/ or the SDL back end)"
done < <(grep -rn -E --include='*.h' --include='*.cpp' '^#include "(app/|engine/sdl/)' game || true)

while IFS= read -r line; do
  file=${line%%:*}
  inc=${line#*:*:}
  case "$inc" in
    *'"game/replay/replay_file.h"'*) continue ;;
  esac
  if [ "$file" = server/verify_main.cpp ]; then
    case "$inc" in
      *'"app/headless_runner.h"'* | *'"game/replay/build_id.h"'*) continue ;;
    esac
  fi
  report "$file: $inc (the backend shares only server/shared and the replay reader with the game)"
done < <(grep -rn -E --include='*.h' --include='*.cpp' '^#include "(engine|game|app)/' server 2>/dev/null || true)

# Inside game/, each subsystem includes only itself and the ones below it. The run
# is the ground floor; scenes assemble everything; the autoplayer plays the
# assembled game as a player would, so it sits on top:
#
#   bot > scenes > online > replay > title > characters > skills > events > arrows > run
#
# A lower one reaches a higher one only through a hook the higher one fills in
# (see game/README.md, "The order of the subsystems").
game_order=(run arrows events skills characters title replay online scenes bot)
declare -A game_rank=()
for i in "${!game_order[@]}"; do game_rank[${game_order[$i]}]=$i; done

while IFS= read -r line; do
  file=${line%%:*}
  inc=${line#*\"}
  inc=${inc%%\"*}
  from=$(echo "$file" | cut -d/ -f2)
  to=$(echo "$inc" | cut -d/ -f2)
  [ "$from" = "$to" ] && continue
  if [ -z "${game_rank[$from]:-}" ]; then
    report "$file: game/$from is in no place of the subsystem order"
  elif [ -z "${game_rank[$to]:-}" ]; then
    report "$file includes $inc: game/$to is in no place of the subsystem order"
  elif [ "${game_rank[$to]}" -gt "${game_rank[$from]}" ]; then
    report "$file includes $inc (game/$from sits below game/$to: reach it through a hook it fills in)"
  fi
done < <(grep -rn --include='*.h' --include='*.cpp' '^#include "game/' game || true)

if [ "$bad" -ne 0 ]; then
  echo "check-layers: fix the includes above or state a new layer in scripts/check-layers.sh and engine/README.md (game/README.md for game/)" >&2
  exit 1
fi
echo "check-layers: ok"
