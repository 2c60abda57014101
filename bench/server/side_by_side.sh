#!/usr/bin/env bash
# Board reads and writes and checked saves of quiver-server beside the bare
# Beast floor, in one run: every server pinned to two cores (taskset -c 0,1),
# wrk on two others (and a writer on two more for the reads under writes).
# SQLite, then PostgreSQL (a throwaway cluster), then three instances on that
# PostgreSQL behind HAProxy (scripts/cluster.sh) when HAProxy is installed.
# Checked saves: runs recorded on the server's tickets, sent over 4
# connections (quiver_verified_saves), checked on 2 workers per instance.
# Not a test: nothing passes or fails.
#   bash bench/server/side_by_side.sh [BUILD_DIR] [SECONDS]
# SERVER=path compares another quiver-server binary (an older build) on the same run.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
BUILD=${1:-$root/build}
SECS=${2:-8}
server=${SERVER:-$BUILD/server/quiver-server}
floor="$BUILD/bench/quiver_beast_floor"
saver="$BUILD/bench/quiver_verified_saves"
SAVES=${SAVES:-200}
for f in "$server" "$floor" "$saver"; do [ -x "$f" ] || { echo "build $f first"; exit 1; }; done
command -v wrk >/dev/null && command -v taskset >/dev/null || { echo "needs wrk and taskset"; exit 1; }
[ "$(nproc)" -ge 6 ] || { echo "needs 6 cores (2 for the server, 4 for wrk)"; exit 1; }
tmp=$(mktemp -d /tmp/quiver-side-XXXXXX)
chmod 755 "$tmp"
pid=""
stop() { [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; pid=""; }
trap 'stop; rm -rf "$tmp"' EXIT

port_of() {  # waits for "listening on ...:PORT" in $1
  for _ in $(seq 1 100); do
    local p
    p=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$1")
    [ -n "$p" ] && { echo "$p"; return 0; }
    sleep 0.1
  done
  cat "$1" >&2; return 1
}

run_wrk() {  # $1 label, $2 lua, $3 url, $4 connections
  taskset -c 2,3 wrk -t 2 -c "$4" -d "${SECS}s" --latency -s "$here/$2" "$3" >"$tmp/wrk.txt" 2>&1
  awk -v label="$1" '
    /Requests\/sec/ { rps = $2 }
    $1 == "50%" { p50 = $2 }
    $1 == "99%" { p99 = $2 }
    /Non-2xx/ { bad = $NF }
    END { printf "%-28s %10s req/s   p50 %-9s p99 %-9s%s\n", label, rps, p50, p99, bad ? "  non-2xx: " bad : "" }
  ' "$tmp/wrk.txt"
}

unlimited=(--auth-per-minute 1000000000 --auth-burst 1000000000 --writes-per-minute 1000000000
  --write-burst 1000000000 --max-connections-per-address 100000 --trust-scores)
export QUIVER_SERVER_OPTIONS="${unlimited[*]}"
# Checked saves: the runs are recorded faster than real time and every check comes from one address.
checked=(--auth-per-minute 1000000000 --auth-burst 1000000000 --writes-per-minute 1000000000
  --write-burst 1000000000 --max-connections-per-address 100000 --verify-workers 2 --verify-queue 64
  --fast-runs --ticket-burst 1000000000 --tickets-per-minute 1000000000 --verifies-per-minute 1000000000
  --verify-burst 1000000000 --verify-share 100000 --address-check-seconds 1000000000
  --address-check-seconds-per-minute 1000000000)
export QUIVER_CHECKED_OPTIONS="${checked[*]}"

run_saves() {  # $1 label, $2 port
  printf "%-28s %s\n" "$1" "$(taskset -c 2,3 "$saver" "$2" "$SAVES" 4 2>&1 | tail -1)"
}

seed() {  # 300 records through $1
  for i in $(seq 1 300); do
    curl -s -o /dev/null -X POST "$1/classes/HiScore" -d "{\"name\":\"seed$i\",\"score\":$((i * 7 % 1000))}"
  done
}

serve() {  # $1 label, $2 --db target
  taskset -c 0,1 "$server" --listen 127.0.0.1:0 --db "$2" --threads 8 --io-threads 2 "${unlimited[@]}" \
    >"$tmp/server.out" 2>&1 &
  pid=$!
  local port
  port=$(port_of "$tmp/server.out") || return
  seed "http://127.0.0.1:$port"
  run_wrk "$1 read" board_read.lua "http://127.0.0.1:$port" 32
  run_wrk "$1 write" board_write.lua "http://127.0.0.1:$port" 32
  # Reads while 8 connections write: every write ends the kept answers.
  taskset -c 4,5 wrk -t 1 -c 8 -d "$((SECS + 2))s" -s "$here/board_write.lua" "http://127.0.0.1:$port" \
    >/dev/null 2>&1 &
  local writer=$!
  sleep 1
  run_wrk "$1 read, writes beside" board_read.lua "http://127.0.0.1:$port" 32
  wait "$writer"
  stop
}

checked_saves() {  # $1 label, $2 --db target (a fresh one)
  taskset -c 0,1 "$server" --listen 127.0.0.1:0 --db "$2" --threads 8 --io-threads 2 $QUIVER_CHECKED_OPTIONS \
    >"$tmp/server.out" 2>&1 &
  pid=$!
  local port
  port=$(port_of "$tmp/server.out") || return
  run_saves "$1 checked save" "$port"
  stop
}

echo "side by side, ${SECS}s each, server on cores 0-1, wrk on 2-3, $(basename "$server")"
taskset -c 0,1 "$floor" 2 >"$tmp/floor.out" 2>&1 &
pid=$!
run_wrk "Beast floor (2 KiB)" board_read.lua "http://127.0.0.1:$(port_of "$tmp/floor.out")" 32
stop
serve "SQLite" "$tmp/bench.db"
checked_saves "SQLite" "$tmp/checked.db"

pg_part() {
  [ -n "${QUIVER_TEST_PG_URL:-}" ] || { echo "PostgreSQL skipped (no cluster)"; return; }
  psql "$QUIVER_TEST_PG_URL/postgres" -qc "CREATE DATABASE bench" >/dev/null || return
  serve "PostgreSQL" "$QUIVER_TEST_PG_URL/bench"
  psql "$QUIVER_TEST_PG_URL/postgres" -qc "CREATE DATABASE checked" >/dev/null || return
  checked_saves "PostgreSQL" "$QUIVER_TEST_PG_URL/checked"
  if ! command -v haproxy >/dev/null; then echo "three instances skipped (no haproxy)"; return; fi
  psql "$QUIVER_TEST_PG_URL/postgres" -qc "CREATE DATABASE bench3" >/dev/null || return
  cluster "$QUIVER_TEST_PG_URL/bench3" $QUIVER_SERVER_OPTIONS || return
  seed "$QUIVER_CLUSTER_URL"
  run_wrk "3 x PostgreSQL + HAProxy read" board_read.lua "$QUIVER_CLUSTER_URL" 32
  run_wrk "3 x PostgreSQL + HAProxy write" board_write.lua "$QUIVER_CLUSTER_URL" 32
  stop
  psql "$QUIVER_TEST_PG_URL/postgres" -qc "CREATE DATABASE checked3" >/dev/null || return
  cluster "$QUIVER_TEST_PG_URL/checked3" $QUIVER_CHECKED_OPTIONS || return
  run_saves "3 x PostgreSQL + HAProxy checked save" "$QUIVER_CLUSTER_PORT"
  stop
}

cluster() {  # $1 --db target, then the instances' options
  local db=$1
  shift
  rm -f "$tmp/cluster.env"
  # Each instance on its own two cores would need eight; here all three share cores 0-1.
  PIN="taskset -c 0,1" bash "$root/scripts/cluster.sh" --server "$server" --db "$db" \
    --ready "$tmp/cluster.env" -- "$@" >"$tmp/cluster.out" 2>&1 &
  pid=$!
  for _ in $(seq 1 150); do [ -s "$tmp/cluster.env" ] && break; sleep 0.1; done
  [ -s "$tmp/cluster.env" ] || { cat "$tmp/cluster.out"; return 1; }
  . "$tmp/cluster.env"
}
export -f pg_part serve seed run_wrk port_of stop checked_saves run_saves cluster
export server floor saver SAVES tmp here root SECS
bash "$root/scripts/with-postgres.sh" bash -c "unlimited=(${unlimited[*]}); pid=; pg_part"
