#!/usr/bin/env bash
# A catalogue cluster on this machine, for tests and to try the layout of docs/server.md:
# PostgreSQL (its own data folder, run as an unprivileged user), nats-server, two
# catalogue server nodes on both, and nginx as the load balancer and static host with
# TLS to the game, all on free loopback ports.
#   scripts/cluster.sh up [--catalogue DIR]   starts it and prints the game's settings
#   scripts/cluster.sh down                   stops everything up started
# Everything lives in one temporary folder (data, logs, certificates, keys), recorded in
# var/cluster.state (NUMBRUSH_CLUSTER_STATE names another record); down removes it.
# The server program is build/release/bin/numbrush-catalogue-server (built when absent)
# unless NUMBRUSH_CLUSTER_SERVER names one; NUMBRUSH_CLUSTER_CERTS names a folder with
# ca.pem, server.pem and server.key to use instead of a new local authority
# (scripts/make-certs.sh); NUMBRUSH_CLUSTER_NODE_THREADS, NUMBRUSH_CLUSTER_EVENTS_QUEUE and
# NUMBRUSH_CLUSTER_NGINX_WORKERS set the nodes' serving threads and events queue and
# nginx's workers (benchmarks). Needs the packages of
# scripts/packages/cluster.txt and nginx-light.
set -Eeuo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
repo=$PWD
record=${NUMBRUSH_CLUSTER_STATE:-$repo/var/cluster.state}
pg_bin=/usr/lib/postgresql/15/bin

say() { echo "cluster: $*" >&2; }
starting=""
# One line, and whatever up had started is stopped again.
fail() {
  say "$*"
  if [[ -n $starting ]]; then
    trap - ERR
    down >/dev/null 2>&1 || true
  fi
  exit 1
}

# A loopback port nothing listens on (and that none of the earlier picks took), below
# the system's range of ports for outgoing connections, which a connection may hold
# without listening.
taken=" "
ephemeral_low=$(awk '{print $1}' /proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || echo 32768)
free_port() {
  local port
  for _ in $(seq 1 200); do
    port=$(shuf -i "10000-$((ephemeral_low - 1))" -n 1)
    [[ $taken == *" $port "* ]] && continue
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      taken+="$port "
      echo "$port"
      return
    fi
  done
  fail "no free loopback port"
}

# PostgreSQL refuses to run as root: under root its programs run as nobody.
as_db_user() {
  if [[ $(id -u) == 0 ]]; then runuser -u nobody -- "$@"; else "$@"; fi
}

wait_for_port_line() {  # FILE PID NAME: the "port N" line a node prints
  for _ in $(seq 1 100); do
    if grep -q '^port ' "$1" 2>/dev/null; then return 0; fi
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Whether PID runs: an ended process not yet reaped by its new parent counts as gone.
alive() {
  [[ -r /proc/$1/status ]] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null
}

stop_pid() {  # PID: TERM, then wait for it to go (KILL after 10 s)
  local pid=$1
  [[ -n $pid ]] || return 0
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 1 200); do
    alive "$pid" || return 0
    sleep 0.05
  done
  kill -9 "$pid" 2>/dev/null || true
}

down() {
  [[ -f $record ]] || { say "no cluster is up (no $record)"; return 0; }
  local run
  run=$(cat "$record")
  [[ -d $run && -f $run/cluster.env ]] || { rm -f "$record"; say "the recorded cluster folder is gone"; return 0; }
  for name in nginx node-a node-b nats; do
    [[ -f $run/$name.pid ]] && stop_pid "$(cat "$run/$name.pid")"
  done
  if [[ -f $run/pg/data/postmaster.pid ]]; then
    as_db_user "$pg_bin/pg_ctl" -D "$run/pg/data" -m fast -w -t 30 stop >/dev/null || say "PostgreSQL did not stop"
  fi
  rm -rf "$run"
  rm -f "$record"
  say "down"
}

up() {
  local catalogue=assets/catalogue
  while (($#)); do
    case "$1" in
      --catalogue) catalogue=$2; shift 2 ;;
      *) fail "unknown option $1 (usage: scripts/cluster.sh up [--catalogue DIR])" ;;
    esac
  done
  [[ -f $catalogue/catalogue.json ]] || catalogue=tests/support/fixtures/catalogue
  catalogue=$(cd "$catalogue" && pwd)
  if [[ -f $record ]] && [[ -d $(cat "$record") ]]; then
    fail "a cluster is up already ($(cat "$record")); scripts/cluster.sh down first"
  fi
  for program in "$pg_bin/initdb" "$pg_bin/pg_ctl" /usr/sbin/nginx; do
    [[ -x $program ]] || fail "$program is missing (apt-get install the packages of scripts/packages/cluster.txt)"
  done
  local nats
  nats=$(command -v nats-server || true)
  [[ -n $nats ]] || nats=/usr/sbin/nats-server
  [[ -x $nats ]] || fail "nats-server is missing (apt-get install nats-server)"
  local server=${NUMBRUSH_CLUSTER_SERVER:-$repo/build/release/bin/numbrush-catalogue-server}
  if [[ ! -x $server ]]; then
    say "building the catalogue server (release preset)"
    cmake --preset release >/dev/null
    cmake --build --preset release --target numbrush-catalogue-server >/dev/null
  fi

  local run
  run=$(mktemp -d /tmp/numbrush-cluster.XXXXXX)
  chmod 755 "$run"  # the workers of nginx and the database's user read below it
  mkdir -p "$(dirname "$record")"
  echo "$run" >"$record"
  starting=1
  trap 'fail "start failed at line $LINENO"' ERR

  local lb pg nats_port a b
  lb=$(free_port); pg=$(free_port); nats_port=$(free_port); a=$(free_port); b=$(free_port)

  if [[ -n ${NUMBRUSH_CLUSTER_CERTS:-} ]]; then
    # An authority of the caller's own (the tests' one): its ca.pem, server.pem, server.key.
    mkdir -p "$run/certs"
    cp "$NUMBRUSH_CLUSTER_CERTS"/{ca.pem,server.pem,server.key} "$run/certs/"
  else
    ./scripts/make-certs.sh "$run/certs" >/dev/null
  fi

  # PostgreSQL: a password of its own, handed to the nodes in a password file (never
  # on a command line, never in a log).
  mkdir -p "$run/pg"
  (umask 077 && openssl rand -hex 24 >"$run/pg/password")
  [[ $(id -u) == 0 ]] && chown -R nobody "$run/pg"
  as_db_user "$pg_bin/initdb" -D "$run/pg/data" -U numbrush --pwfile="$run/pg/password" -A scram-sha-256 \
    -E UTF8 --locale=C >"$run/pg/initdb.log" 2>&1
  (umask 077 && echo "127.0.0.1:$pg:*:numbrush:$(cat "$run/pg/password")" >"$run/pgpass")
  rm -f "$run/pg/password"
  as_db_user "$pg_bin/pg_ctl" -D "$run/pg/data" -l "$run/pg/postgres.log" -w -t 30 \
    -o "-c listen_addresses=127.0.0.1 -p $pg -k $run/pg" start >/dev/null
  PGPASSFILE=$run/pgpass "$pg_bin/psql" -X -q -h 127.0.0.1 -p "$pg" -U numbrush -d postgres \
    -c "CREATE DATABASE numbrush" >/dev/null
  local events_db="postgresql://numbrush@127.0.0.1:$pg/numbrush"

  "$nats" -a 127.0.0.1 -p "$nats_port" -l "$run/nats.log" >/dev/null 2>&1 &
  echo $! >"$run/nats.pid"
  local ready=""
  for _ in $(seq 1 100); do
    if grep -q "Server is ready" "$run/nats.log" 2>/dev/null; then ready=1; break; fi
    sleep 0.05
  done
  [[ -n $ready ]] || fail "nats-server did not start: $(tail -n 1 "$run/nats.log" 2>/dev/null)"

  local origin="https://127.0.0.1:$lb"
  "$server" --export "$run/static" --catalogue "$catalogue" --public-base-url "$origin/catalogue/files/" >/dev/null
  (umask 077 && openssl rand -hex 32 >"$run/admin.key")

  # Each connection and stream holds a descriptor.
  ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
  # Two nodes, plain HTTP on loopback behind the balancer. The balancer keeps the
  # players' rate limits, so the nodes' own (per balancer address) are out of the way.
  for node in a b; do
    local port=$a
    [[ $node == b ]] && port=$b
    PGPASSFILE=$run/pgpass "$server" --catalogue "$catalogue" --plain-http --host 127.0.0.1 --port "$port" \
      --events-db "$events_db" --push-bus "nats://127.0.0.1:$nats_port" --public-base-url "$origin/catalogue/files/" \
      --admin-key-file "$run/admin.key" --collect-rate 100000 --collect-burst 100000 --admin-rate 1000 \
      --threads "${NUMBRUSH_CLUSTER_NODE_THREADS:-0}" --events-queue "${NUMBRUSH_CLUSTER_EVENTS_QUEUE:-100000}" --quiet >"$run/node-$node.out" 2>"$run/node-$node.log" &
    echo $! >"$run/node-$node.pid"
    wait_for_port_line "$run/node-$node.out" "$(cat "$run/node-$node.pid")" ||
      fail "node $node did not start: $(tail -n 3 "$run/node-$node.log")"
  done

  local deploy=$repo/tools/catalogue-server/deploy
  cat >"$run/nginx.conf" <<EOF
worker_processes ${NUMBRUSH_CLUSTER_NGINX_WORKERS:-2};
pid $run/nginx.pid;
error_log $run/nginx-error.log;
events { worker_connections 8192; }
http {
  access_log off;
  client_body_temp_path $run/nginx-body;
  proxy_temp_path $run/nginx-proxy;
  fastcgi_temp_path $run/nginx-fastcgi;
  uwsgi_temp_path $run/nginx-uwsgi;
  scgi_temp_path $run/nginx-scgi;
  upstream numbrush_nodes {
    server 127.0.0.1:$a max_fails=1 fail_timeout=2s;
    server 127.0.0.1:$b max_fails=1 fail_timeout=2s;
    keepalive 64;
  }
  include $deploy/catalogue-cluster-http.conf;
  server {
    listen 127.0.0.1:$lb ssl http2;
    ssl_certificate $run/certs/server.pem;
    ssl_certificate_key $run/certs/server.key;
    ssl_protocols TLSv1.2 TLSv1.3;
    root $run/static;
    include $deploy/catalogue-cluster-server.conf;
  }
}
EOF
  /usr/sbin/nginx -c "$run/nginx.conf" -p "$run" -e "$run/nginx-error.log" 2>>"$run/nginx-error.log" ||
    fail "nginx did not start: $(tail -n 2 "$run/nginx-error.log")"
  for _ in $(seq 1 50); do [[ -s $run/nginx.pid ]] && break; sleep 0.05; done

  cat >"$run/cluster.env" <<EOF
NUMBRUSH_CATALOGUE_HOST=127.0.0.1:$lb
NUMBRUSH_NET_CAFILE=$run/certs/ca.pem
NUMBRUSH_CATALOGUE_URL=$origin
NUMBRUSH_CLUSTER_NODE_A=http://127.0.0.1:$a
NUMBRUSH_CLUSTER_NODE_B=http://127.0.0.1:$b
NUMBRUSH_CLUSTER_EVENTS_DB=$events_db
NUMBRUSH_CLUSTER_NATS=nats://127.0.0.1:$nats_port
NUMBRUSH_CLUSTER_ADMIN_KEY_FILE=$run/admin.key
PGPASSFILE=$run/pgpass
EOF
  trap - ERR
  starting=""
  cat <<EOF
cluster: up in $run (logs there; settings in $run/cluster.env)
  balancer + static host  $origin   (nginx, TLS from the local authority $run/certs/ca.pem)
  node A                  http://127.0.0.1:$a
  node B                  http://127.0.0.1:$b
  push bus                nats://127.0.0.1:$nats_port
  events database         $events_db  (password in $run/pgpass)
The game on the cluster:
  NUMBRUSH_CATALOGUE_HOST=127.0.0.1:$lb NUMBRUSH_NET_CAFILE=$run/certs/ca.pem build/release/bin/numbrush
A push to every player (taken by any node):
  NUMBRUSH_CATALOGUE_URL=$origin NUMBRUSH_NET_CAFILE=$run/certs/ca.pem \\
    NUMBRUSH_CATALOGUE_ADMIN_KEY=\$(cat $run/admin.key) $server --push '{"Daily":"1"}'
The events stored:
  PGPASSFILE=$run/pgpass $server --events $events_db
Stop it: scripts/cluster.sh down
EOF
}

case "${1:-}" in
  up) shift; up "$@" ;;
  down) down ;;
  *) echo "usage: scripts/cluster.sh up [--catalogue DIR] | down" >&2; exit 2 ;;
esac
