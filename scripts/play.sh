#!/usr/bin/env bash
# `make play`: the game with its backend. The backend is the one `backend_url`
# in the data folder's settings.toml names (default http://127.0.0.1:8642).
# When that is a plain-http address on this machine and nothing answers there,
# a quiver-server on SQLite is started on its port and stopped when the game quits.
set -uo pipefail
BUILD=${1:-build}
shift || true
data="${XDG_DATA_HOME:-$HOME/.local/share}/quiver"
args=("$@")
for ((i = 0; i < ${#args[@]}; ++i)); do
  [ "${args[i]}" = "--data-dir" ] && [ $((i + 1)) -lt ${#args[@]} ] && data="${args[i + 1]}"
done
mkdir -p "$data"

url="http://127.0.0.1:8642"
if [ -f "$data/settings.toml" ]; then
  line=$(grep -E '^[[:space:]]*backend_url[[:space:]]*=' "$data/settings.toml" | tail -n 1)
  value=$(sed -E 's/^[^=]*=[[:space:]]*"([^"]*)".*/\1/' <<<"$line")
  [ -n "$line" ] && [ "$value" != "$line" ] && url="$value"
fi

# scheme://host[:port][/path]
scheme=${url%%://*}
rest=${url#*://}
hostport=${rest%%/*}
host=${hostport%:*}
port=${hostport##*:}
[ "$host" = "$hostport" ] && port=""
if [ -z "$port" ]; then
  if [ "$scheme" = "https" ]; then port=443; else port=80; fi
fi

pid=""
local_host=""
case "$host" in
  127.0.0.1 | localhost) local_host=127.0.0.1 ;;
esac
if [ "$scheme" = "http" ] && [ -n "$local_host" ] && [[ "$port" =~ ^[0-9]+$ ]]; then
  listen="$local_host:$port"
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
else
  echo "play: the backend at $url is not on this machine; no local server started"
fi
"$BUILD/app/quiver" "$@"
