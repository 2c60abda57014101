#!/usr/bin/env bash
# `make play-web`: serves the browser build's page and, beside it, a quiver-server
# that lets the page's origin call it (board and accounts). Prints the address.
# HOST=0.0.0.0 serves the network too (a phone on the same network); PORT picks
# the page's port (default 8080), BACKEND_PORT the server's (default 8642).
set -uo pipefail
web=${1:-build-web}
native=${2:-build}
here="$(cd "$(dirname "$0")/.." && pwd)"
host=${HOST:-127.0.0.1}
port=${PORT:-8080}
backend_port=${BACKEND_PORT:-8642}
addr=$host
if [ "$host" = "0.0.0.0" ]; then
  # The address a phone reaches this machine at: the one the default route leaves from.
  addr=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.connect(("192.0.2.1", 9)); print(s.getsockname()[0])' 2>/dev/null || echo 127.0.0.1)
fi
data="${XDG_DATA_HOME:-$HOME/.local/share}/quiver"
mkdir -p "$data"
"$native/server/quiver-server" --listen "$host:$backend_port" --db "$data/server-web.db" \
  --allow-origin "http://$addr:$port" >>"$data/server-web.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null' EXIT
sleep 0.5
kill -0 "$pid" 2>/dev/null || echo "play-web: the board's server did not start (see $data/server-web.log); the game plays without it"
echo "Quiver: http://$addr:$port/?backend=http://$addr:$backend_port"
HOST=$host python3 "$here/scripts/serve-web.py" "$web/page" --host "$host" --port "$port" >/dev/null
