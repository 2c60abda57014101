#!/usr/bin/env bash
# A window session under Xvfb driven by real pointer and key events (xdotool):
# a run with the warp skill, warped to every screen corner and under the floor,
# paused and resumed, played to game over; its replay watched from the results
# panel to the end; the watched run's results lead back to the title.
#
#   window_session.sh QUIVER_BIN [SHOT_DIR]
#
# SHOT_DIR keeps screenshots of each stage. Exit 77: no Xvfb or xdotool (skipped).
set -uo pipefail
bin=$1
shots=${2:-}

if [ -z "${QV_SESSION_DISPLAY:-}" ]; then
  for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null 2>&1 || { echo "window-session: $tool is not installed"; exit 77; }
  done
  exec xvfb-run -a -s "-screen 0 1280x720x24" env QV_SESSION_DISPLAY=1 bash "$0" "$@"
fi

work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
log="$work/game.log"
fail() {
  echo "window-session: $1"
  echo "--- game log (last lines) ---"
  tail -n 40 "$log"
  exit 1
}

# Lines of the game's log that match, so far.
seen() { grep -c -x -- "$1" "$log" 2>/dev/null || true; }
# Waits until the log holds at least COUNT lines equal to TEXT (at most SECONDS).
wait_for() {
  local text=$1 count=$2 seconds=$3
  for ((i = 0; i < seconds * 10; ++i)); do
    [ "$(seen "$text")" -ge "$count" ] && return 0
    kill -0 "$pid" 2>/dev/null || fail "the game quit while waiting for \"$text\""
    sleep 0.1
  done
  fail "no \"$text\" (x$count) within $seconds s"
}
shot() { [ -n "$shots" ] && mkdir -p "$shots" && import -window root "$shots/$1.png" 2>/dev/null; true; }
# A real pointer press and release at window pixel (x, y).
click() {
  xdotool mousemove --window "$wid" "$1" "$2"
  sleep 0.05
  xdotool click 1
  sleep 0.1
}

"$bin" --size 1280x720 --skill 2 --seed 5 --data-dir "$work/data" --verbose >"$log" 2>&1 &
pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quiver$' | head -n 1)
[ -n "$wid" ] || fail "no game window"

# The window fills the 1280 x 720 screen: the 1920 x 1080 layout at two thirds.
start=(1013 460)                      # スタート
resume=(640 267)                      # the pause panel's つづける
toTitle=(492 493) replay=(788 493)    # the results panel's タイトルへ and リプレイ
warps=("2 2" "1277 140" "2 717" "1277 717" "640 640" "1275 400")  # corners, under the floor, the right wall

wait_for "once" 1 30  # the title is up
sleep 1.5
shot 01-title
click "${start[@]}"
sleep 1
shot 02-run
# A pause and its count-in in the recorded run; the watched run passes them unseen.
xdotool key --window "$wid" p
wait_for pause 1 10
sleep 1
shot 03-paused
click "${resume[@]}"
sleep 3.5
for w in "${warps[@]}"; do
  # shellcheck disable=SC2086
  click $w
  sleep 0.5
done
shot 04-after-warps
# Warps on until the hearts are gone.
for ((n = 0; n < 240 && $(seen gameOver) < 1; ++n)); do
  # shellcheck disable=SC2086
  click ${warps[$((n % ${#warps[@]}))]}
  sleep 0.4
done
wait_for gameOver 1 30
sleep 0.5
shot 05-results
click "${replay[@]}"
wait_for "replay: watching" 1 15
sleep 4
shot 06-watching
wait_for pause 2 60  # the recorded pause, played back
wait_for "replay: the watched run is over" 1 180
wait_for gameOver 2 10
sleep 0.5
shot 07-watched-results
# The overlay's own way back has gone: only the panel's buttons remain.
click "${toTitle[@]}"
wait_for "replay: back to the title" 1 10
sleep 1.5
shot 08-title-again
# The title answers: a new run starts from its start button.
click "${start[@]}"
sleep 2
shot 09-next-run
kill -0 "$pid" 2>/dev/null || fail "the game quit"
kill -TERM "$pid"
wait "$pid"
rc=$?
pid=""
[ "$rc" -eq 0 ] || fail "the game exited with status $rc"
grep -q "^replay: " "$log" || fail "no replay lines"
echo "window-session: ok"
