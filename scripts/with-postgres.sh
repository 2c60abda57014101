#!/usr/bin/env bash
# Runs a command with a throwaway PostgreSQL cluster beside it: a temporary
# folder, a free loopback port, a random password, stopped and removed
# afterwards. The command finds it in QUIVER_TEST_PG_URL. When PostgreSQL
# cannot start, the command runs without it and the PostgreSQL suite skips.
set -uo pipefail

PG_BIN=${PG_BIN:-/usr/lib/postgresql/15/bin}
dir=""
as_pg=()

cleanup() {
  if [ -n "$dir" ] && [ -f "$dir/data/postmaster.pid" ]; then
    "${as_pg[@]}" "$PG_BIN/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  fi
  [ -n "$dir" ] && rm -rf "$dir"
}
trap cleanup EXIT

start_cluster() {
  [ -x "$PG_BIN/initdb" ] || { echo "no $PG_BIN/initdb"; return 1; }
  dir=$(mktemp -d /tmp/quiver-pg-XXXXXX) || return 1
  chmod 700 "$dir"
  if [ "$(id -u)" -eq 0 ]; then
    # PostgreSQL refuses to run as root: the package's own user runs it, in a folder it owns.
    id postgres >/dev/null 2>&1 || { echo "no postgres user"; return 1; }
    chown postgres: "$dir"
    as_pg=(runuser -u postgres --)
  fi
  local password port
  password=$(head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n')
  printf '%s\n' "$password" > "$dir/pw"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$dir/pw"
  "${as_pg[@]}" "$PG_BIN/initdb" -D "$dir/data" -U quiver --pwfile="$dir/pw" --auth=scram-sha-256 \
    -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log"; return 1; }
  rm -f "$dir/pw"
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  "${as_pg[@]}" "$PG_BIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
    -o "-c listen_addresses=127.0.0.1 -p $port -k $dir -c fsync=on -c max_connections=200" start \
    >/dev/null 2>&1 || { cat "$dir/server.log" 2>/dev/null; return 1; }
  export QUIVER_TEST_PG_URL="postgresql://quiver:$password@127.0.0.1:$port"
}

if ! start_cluster; then
  echo "with-postgres: PostgreSQL could not start; the PostgreSQL storage suite will be skipped"
  unset QUIVER_TEST_PG_URL
fi
"$@"
