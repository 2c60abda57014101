#!/usr/bin/env bash
# The game block of scripts/check-layers.sh on a small tree of its own: an
# include down the order passes, one up the order, and one from or into a
# folder that has no place in the order, fail with the file named.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail=0
# check NAME FILE INCLUDE pass|fail: a tree holding one game file with one include.
check() {
  local name=$1 file=$2 inc=$3 want=$4
  local t="$work/$name"
  mkdir -p "$t/scripts" "$t/engine" "$t/$(dirname "$file")"
  cp "$root/scripts/check-layers.sh" "$t/scripts/"
  printf '#include "%s"\n' "$inc" >"$t/$file"
  local out status
  out=$(bash "$t/scripts/check-layers.sh" 2>&1)
  status=$?
  if [ "$want" = pass ] && [ "$status" -ne 0 ]; then
    echo "$name: expected to pass, got: $out"
    fail=1
  elif [ "$want" = fail ] && { [ "$status" -eq 0 ] || [[ "$out" != *"$file"* ]]; }; then
    echo "$name: expected a failure naming $file, got status $status: $out"
    fail=1
  fi
}

check down game/online/a.cpp game/run/b.h pass
check same game/events/a.cpp game/events/b.h pass
check scenes_use_all game/scenes/a.cpp game/online/b.h pass
check bot_on_top game/bot/a.cpp game/scenes/b.h pass
check run_reaches_online game/run/a.cpp game/online/b.h fail
check replay_reaches_scenes game/replay/a.cpp game/scenes/b.h fail
check skills_reach_characters game/skills/moves/a.cpp game/characters/b.h fail
check scenes_reach_bot game/scenes/a.cpp game/bot/b.h fail
check folder_outside_order game/extras/a.cpp game/run/b.h fail
check into_folder_outside_order game/run/a.cpp game/extras/b.h fail
check loose_file game/a.cpp game/run/b.h fail

[ "$fail" -eq 0 ] && echo "game order: ok"
exit "$fail"
