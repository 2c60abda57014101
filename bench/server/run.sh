#!/usr/bin/env bash
# Load benchmark of quiver-server over loopback with wrk: log-in, board read and
# board write, on SQLite and on PostgreSQL (a throwaway cluster). Prints
# requests per second and p50 / p99 latency. Not a test: nothing passes or fails.
#   bash bench/server/run.sh [BUILD_DIR] [SECONDS]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
BUILD=${1:-$root/build}
SECONDS_PER=${2:-10}
server="$BUILD/server/quiver-server"
[ -x "$server" ] || { echo "build quiver-server first (make build)"; exit 1; }
command -v wrk >/dev/null || { echo "wrk is missing (scripts/install-deps.sh installs it)"; exit 1; }
tmp=$(mktemp -d /tmp/quiver-bench-XXXXXX)
chmod 755 "$tmp"
pid=""
stop_server() { [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; pid=""; }
trap 'stop_server; rm -rf "$tmp"' EXIT

start_server() {  # $1 = --db target
  "$server" --listen 127.0.0.1:0 --db "$1" --threads 8 --io-threads 2 \
    --auth-per-minute 1000000000 --auth-burst 1000000000 --name-per-minute 1000000000 --name-burst 1000000000 \
    --writes-per-minute 1000000000 --write-burst 1000000000 \
    >"$tmp/server.out" 2>&1 &
  pid=$!
  for _ in $(seq 1 100); do
    port=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$tmp/server.out")
    [ -n "$port" ] && return 0
    sleep 0.1
  done
  cat "$tmp/server.out"; return 1
}

seed() {
  local url="http://127.0.0.1:$port"
  curl -s -o /dev/null -X POST "$url/users" -d '{"username":"bench","password":"bench-password"}'
  for i in $(seq 1 300); do
    curl -s -o /dev/null -X POST "$url/classes/HiScore" -d "{\"name\":\"seed$i\",\"score\":$((i * 7 % 1000))}"
  done
}

measure() {  # $1 = backend label
  for op in login board_read board_write; do
    local conns=32
    [ "$op" = login ] && conns=8
    wrk -t 2 -c "$conns" -d "${SECONDS_PER}s" --latency -s "$here/$op.lua" "http://127.0.0.1:$port" >"$tmp/wrk.txt" 2>&1
    awk -v b="$1" -v op="$op" '
      /Requests\/sec/ { rps = $2 }
      $1 == "50%" { p50 = $2 }
      $1 == "99%" { p99 = $2 }
      /Non-2xx/ { bad = $NF }
      END { printf "%-10s %-12s %10s req/s   p50 %-9s p99 %-9s%s\n", b, op, rps, p50, p99, bad ? "  non-2xx: " bad : "" }
    ' "$tmp/wrk.txt"
  done
}

echo "quiver-server load, ${SECONDS_PER}s per operation, $(nproc) cores"
start_server "$tmp/bench.db" && seed && measure SQLite
stop_server

run_pg() {
  [ -n "${QUIVER_TEST_PG_URL:-}" ] || { echo "PostgreSQL     skipped (no cluster)"; return; }
  psql "$QUIVER_TEST_PG_URL/postgres" -qc "CREATE DATABASE bench" >/dev/null || return
  start_server "$QUIVER_TEST_PG_URL/bench" && seed && measure PostgreSQL
  stop_server
}
export -f run_pg start_server seed measure stop_server
export server tmp here SECONDS_PER
bash "$root/scripts/with-postgres.sh" bash -c run_pg
