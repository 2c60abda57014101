#!/usr/bin/env bash
# Several quiver-server instances on one PostgreSQL database behind HAProxy,
# all on loopback: the deployment that scales out, for tests, benches and a
# look by hand. HAProxy checks GET /health on each instance and stops sending
# to one that fails it; the instances trust it as their proxy, so every
# per-address limit counts the client's address (X-Forwarded-For).
#   bash scripts/cluster.sh [--server BIN] [--db URL] [--instances N] [--ready FILE] [-- SERVER OPTIONS...]
# Without --db a throwaway PostgreSQL cluster is started (scripts/with-postgres.sh).
# Once it serves, FILE (or stdout) gets shell lines: QUIVER_CLUSTER_URL (the
# balancer), QUIVER_CLUSTER_PORT, QUIVER_CLUSTER_INSTANCE_PORTS and _PIDS (in
# one order), QUIVER_CLUSTER_STATS (HAProxy's admin socket). Runs until
# SIGTERM or SIGINT, or until the process that started it is gone.
# PIN="taskset -c 0,1" starts every instance under that prefix.
# QUIVER_CLUSTER_KEEP_LOGS=DIR keeps the instances' and HAProxy's logs there.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
server="$root/build/server/quiver-server"
db=""
instances=3
ready=""
while [ $# -gt 0 ]; do
  case "$1" in
    --server) server=$2; shift 2 ;;
    --db) db=$2; shift 2 ;;
    --instances) instances=$2; shift 2 ;;
    --ready) ready=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "cluster: unknown option $1" >&2; exit 2 ;;
  esac
done
[ -x "$server" ] || { echo "cluster: no $server (make build)" >&2; exit 1; }
command -v haproxy >/dev/null || { echo "cluster: haproxy is not installed (scripts/install-deps.sh)" >&2; exit 1; }

if [ -z "$db" ]; then
  [ -n "${QUIVER_CLUSTER_INNER:-}" ] && { echo "cluster: PostgreSQL could not start" >&2; exit 1; }
  args=(--server "$server" --instances "$instances")
  [ -n "$ready" ] && args+=(--ready "$ready")
  exec env QUIVER_CLUSTER_INNER=1 bash "$root/scripts/with-postgres.sh" bash -c \
    'psql -q "$QUIVER_TEST_PG_URL/postgres" -c "CREATE DATABASE cluster" >/dev/null &&
     exec bash "$0" --db "$QUIVER_TEST_PG_URL/cluster" "$@"' "$0" "${args[@]}" -- "$@"
fi

parent=$PPID
dir=$(mktemp -d /tmp/quiver-cluster-XXXXXX)
pids=()
hapid=""
cleanup() {
  trap - EXIT TERM INT
  [ -n "$hapid" ] && kill "$hapid" 2>/dev/null
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  if [ -n "${QUIVER_CLUSTER_KEEP_LOGS:-}" ]; then
    mkdir -p "$QUIVER_CLUSTER_KEEP_LOGS/${dir##*/}" && cp "$dir"/*.out "$dir"/*.cfg "$QUIVER_CLUSTER_KEEP_LOGS/${dir##*/}/"
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 0' TERM INT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

ports=()
for i in $(seq 1 "$instances"); do
  ${PIN:-} "$server" --listen 127.0.0.1:0 --db "$db" --trusted-proxy 127.0.0.1 "$@" >"$dir/instance$i.out" 2>&1 &
  pids+=($!)
done
for i in $(seq 1 "$instances"); do
  port=""
  for _ in $(seq 1 200); do
    port=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$dir/instance$i.out")
    [ -n "$port" ] && break
    kill -0 "${pids[$((i - 1))]}" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$port" ] || { echo "cluster: instance $i did not start:" >&2; cat "$dir/instance$i.out" >&2; exit 1; }
  ports+=("$port")
done

# The balancer's port is picked free and then bound by HAProxy, so another
# program may take it in between. HAProxy binds without SO_REUSEPORT: with it,
# two balancers (two clusters started at once) would share one port and split
# its connections between them. A port taken meanwhile fails the bind, and the
# start is tried again on another.
# Kept logs have a line per request (a cost a bench should not pay).
log_to=""
log_how=""
if [ -n "${QUIVER_CLUSTER_KEEP_LOGS:-}" ]; then
  log_to="  log stdout format raw local0"
  log_how="  log global
  option httplog"
fi
write_config() {  # $1 the balancer's port
  # Connection errors are retried on another instance (redispatch); a request
  # that reached an instance is never sent twice, so a write is done at most once.
  # A health check may take up to 2 s on a loaded machine before it counts as
  # failed; a dead instance refuses at once and is out after two checks.
  cat <<CFG
global
  maxconn 4096
  noreuseport
  stats socket $dir/haproxy.sock mode 600 level admin
$log_to
defaults
  mode http
$log_how
  timeout connect 1s
  timeout client 30s
  timeout server 30s
  timeout check 2s
  retries 2
  option redispatch
  option http-keep-alive
frontend quiver
  bind 127.0.0.1:$1
  http-response set-header X-Quiver-Cluster ${dir##*/}
  default_backend instances
backend instances
  balance roundrobin
  option forwardfor
  option httpchk GET /health
  http-check expect status 200
  default-server inter 200ms fall 2 rise 2
CFG
  for i in "${!ports[@]}"; do echo "  server i$((i + 1)) 127.0.0.1:${ports[$i]} check"; done
}
up=""
for _ in 1 2 3 4 5; do
  front=$(free_port)
  write_config "$front" >"$dir/haproxy.cfg"
  haproxy -db -f "$dir/haproxy.cfg" >"$dir/haproxy.out" 2>&1 &
  hapid=$!
  for _ in $(seq 1 100); do
    # Answered by this balancer, not by whatever else holds the port.
    curl -s -o /dev/null -D - "http://127.0.0.1:$front/health" | grep -qi "^X-Quiver-Cluster: ${dir##*/}" &&
      { up=1; break; }
    kill -0 "$hapid" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$up" ] && break
  kill "$hapid" 2>/dev/null
  wait "$hapid" 2>/dev/null
  hapid=""
  grep -q "cannot bind" "$dir/haproxy.out" || break
done
[ -n "$up" ] || { echo "cluster: haproxy did not serve:" >&2; cat "$dir/haproxy.out" >&2; exit 1; }

info="QUIVER_CLUSTER_URL=http://127.0.0.1:$front
QUIVER_CLUSTER_PORT=$front
QUIVER_CLUSTER_INSTANCE_PORTS=\"${ports[*]}\"
QUIVER_CLUSTER_PIDS=\"${pids[*]}\"
QUIVER_CLUSTER_STATS=$dir/haproxy.sock"
if [ -n "$ready" ]; then
  printf '%s\n' "$info" >"$ready.part" && mv "$ready.part" "$ready"
else
  printf '%s\n' "$info"
fi
# Left behind by a test that died, the cluster goes too.
while kill -0 "$parent" 2>/dev/null && kill -0 "$hapid" 2>/dev/null; do sleep 0.5; done
