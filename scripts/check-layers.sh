#!/usr/bin/env bash
# Checks the include rules between the source folders (a ctest test):
#   app -> headless -> game -> engine, never back; game never reaches the SDL back end;
#   common/ (what the game and the server share) includes only itself and the
#   two plain-data engine headers a replay is made of;
#   headless/ includes engine/ (not its SDL back end), game/ and common/;
#   server/ includes only server/ and common/; only its replay mode
#   (server/verify_main.cpp) reaches the headless runner; nothing reaches app/,
#   and app/ reaches the backend only over HTTP (no server/ include);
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
    game/* | common/* | headless/* | app/* | tests/* | bench/* | server/*) report "$file includes $inc (the engine knows nothing above it)" ;;
  esac
done < <(grep -rn --include='*.h' --include='*.cpp' '^#include "' engine || true)

while IFS= read -r line; do
  file=${line%%:*}
  report "$file: ${line#*:*:} (game talks to the engine, not to app/ or the SDL back end)"
done < <(grep -rn -E --include='*.h' --include='*.cpp' '^#include "(app/|engine/sdl/)' game || true)

# The folders beside the engine and the game: what each may include besides
# the standard library (an entry ending in .h is that one header, any other a
# folder). The backend's one exception is its replay mode.
declare -A top_allowed=(
  [common]="common engine/core/frame_step.h engine/ui/input_record.h"
  [headless]="common engine game headless"
  [server]="common server"
  [app]="common engine game headless app"
)
declare -A top_why=(
  [common]="common/ builds for the server without the game: only itself and the replay's plain engine headers"
  [headless]="the headless runner sits on the game, below app/ and without the SDL back end"
  [server]="the backend shares only common/ with the game"
  [app]="the game's program reaches the backend only over HTTP"
)
may_include() {  # folder, include path
  local entry
  [[ "$1" == headless && "$2" == engine/sdl/* ]] && return 1
  for entry in ${top_allowed[$1]}; do
    if [[ "$entry" == *.h ]]; then
      [[ "$2" == "$entry" ]] && return 0
    else
      [[ "$2" == "$entry"/* ]] && return 0
    fi
  done
  return 1
}
while IFS= read -r line; do
  file=${line%%:*}
  inc=${line#*\"}
  inc=${inc%%\"*}
  folder=${file%%/*}
  if [[ "$file" == server/verify_main.cpp && "$inc" == headless/headless_runner.h ]]; then continue; fi
  may_include "$folder" "$inc" || report "$file includes $inc (${top_why[$folder]})"
done < <(grep -rn --include='*.h' --include='*.cpp' '^#include "' common headless server app 2>/dev/null || true)

# The game reaches none of the folders that build on it.
while IFS= read -r line; do
  file=${line%%:*}
  report "$file: ${line#*:*:} (the game knows nothing of headless/ or server/; what it shares lives in common/)"
done < <(grep -rn -E --include='*.h' --include='*.cpp' '^#include "(headless|server)/' game || true)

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
