#!/usr/bin/env bash
# `make play`: the game with its backend. Starts quiver-server on SQLite in the
# data folder unless one already answers at the address, and stops the one it
# started when the game quits.
set -uo pipefail
BUILD=${1:-build}
shift || true
data="${XDG_DATA_HOME:-$HOME/.local/share}/quiver"
mkdir -p "$data"
listen="127.0.0.1:8642"
pid=""
if ! curl -s -m 1 -o /dev/null "http://$listen/health"; then
  "$BUILD/server/quiver-server" --listen "$listen" --db "$data/server.db" >>"$data/server.log" 2>&1 &
  pid=$!
  trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null' EXIT
  for _ in $(seq 1 50); do
    curl -s -m 1 -o /dev/null "http://$listen/health" && break
    kill -0 "$pid" 2>/dev/null || { echo "play: the local server did not start (see $data/server.log)"; pid=""; break; }
    sleep 0.1
  done
fi
"$BUILD/app/quiver" "$@"
