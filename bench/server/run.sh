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

start_server() {  # $1 = --db target, then extra options; PIN="taskset -c 0,1" pins it to two cores
  local db=$1
  shift
  ${PIN:-} "$server" --listen 127.0.0.1:0 --db "$db" --threads 8 --io-threads 2 \
    --auth-per-minute 1000000000 --auth-burst 1000000000 --name-per-minute 1000000000 --name-burst 1000000000 \
    --writes-per-minute 1000000000 --write-burst 1000000000 \
    --verifies-per-minute 1000000000 --verify-burst 1000000000 --hash-threads 8 \
    --max-connections-per-address 100000 --verify-share 100000 \
    --address-check-seconds 1000000000 --address-check-seconds-per-minute 1000000000 "${@:---trust-scores}" \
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

# Checked saves: runs of the run scene recorded on the server's own tickets
# (quiver_verified_saves) and replayed by the server on two verifier workers,
# the server pinned to two cores, with the board read at the same time.
verified() {
  local saver="$BUILD/bench/quiver_verified_saves"
  [ -x "$saver" ] || { echo "verified   skipped (no $saver)"; return; }
  local pin=""
  command -v taskset >/dev/null && pin="taskset -c 0,1"
  PIN=$pin start_server "$tmp/verified.db" --verify-workers 2 --verify-queue 64 --fast-runs \
    --ticket-burst 1000000000 --tickets-per-minute 1000000000 || return
  seed
  "$saver" "$port" 400 4 >"$tmp/verify.txt" 2>&1 &
  local w=$!
  sleep 1
  wrk -t 2 -c 32 -d "$((SECONDS_PER - 2))s" --latency -s "$here/board_read.lua" "http://127.0.0.1:$port" \
    >"$tmp/wrk.txt" 2>&1
  wait "$w"
  printf "%-10s %-14s %s\n" SQLite verified_save "$(tail -1 "$tmp/verify.txt")"
  awk '
    /Requests\/sec/ { rps = $2 }
    $1 == "50%" { p50 = $2 }
    $1 == "99%" { p99 = $2 }
    /Non-2xx/ { bad = $NF }
    END { printf "%-10s %-14s %8s req/s   p50 %-9s p99 %-9s%s\n", "SQLite", "read_during", rps, p50, p99, bad ? "  non-2xx: " bad : "" }
  ' "$tmp/wrk.txt"
  stop_server
}
verified

run_pg() {
  [ -n "${QUIVER_TEST_PG_URL:-}" ] || { echo "PostgreSQL     skipped (no cluster)"; return; }
  psql "$QUIVER_TEST_PG_URL/postgres" -qc "CREATE DATABASE bench" >/dev/null || return
  start_server "$QUIVER_TEST_PG_URL/bench" && seed && measure PostgreSQL
  stop_server
}
export -f run_pg start_server seed measure stop_server
export server tmp here SECONDS_PER
bash "$root/scripts/with-postgres.sh" bash -c run_pg
