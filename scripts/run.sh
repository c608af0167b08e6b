#!/usr/bin/env bash
# Sets everything up on a fresh machine, builds the game, starts the catalogue server
# on the bundled catalogue (assets/catalogue), with its events collector (var/events.db)
# and push stream, and runs the game against it. The server stops when the game exits.
# While it runs, `build/release/bin/numbrush-catalogue-server --push '{"Daily":"1"}'`
# (from this folder) sends a push message to the game, and
# `build/release/bin/numbrush-catalogue-server --events var/events.db` sums up the events.
# Extra arguments go to the game (build/release/bin/numbrush --help).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release

certs=var/certs
if [[ ! -f $certs/ca.pem || ! -f $certs/server.pem || ! -f $certs/server.key ]]; then
  ./scripts/make-certs.sh "$certs"
fi

catalogue=assets/catalogue
if [[ ! -f $catalogue/catalogue.json ]]; then
  echo "run: $catalogue has no catalogue.json; serving the small test catalogue instead" >&2
  catalogue=tests/support/fixtures/catalogue
fi

mkdir -p var
server_log=var/catalogue-server.log
port_file=$(mktemp)
# The admin key of push requests: new for every run, readable only by this user.
admin_key=var/admin.key
(umask 077 && openssl rand -hex 32 >"$admin_key")
./build/release/bin/numbrush-catalogue-server --catalogue "$catalogue" --cert "$certs/server.pem" \
  --key "$certs/server.key" --port "${NUMBRUSH_CATALOGUE_PORT:-0}" --events-db var/events.db \
  --admin-key-file "$admin_key" >"$port_file" 2>"$server_log" &
server_pid=$!
cleanup() {
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  rm -f "$port_file" var/catalogue-server.json "$admin_key"
}
trap cleanup EXIT

port=""
for _ in $(seq 1 100); do
  port=$(sed -n 's/^port \([0-9]*\)$/\1/p' "$port_file")
  [[ -n $port ]] && break
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "run: the catalogue server did not start:" >&2
    cat "$server_log" >&2
    exit 1
  fi
  sleep 0.1
done
[[ -n $port ]] || { echo "run: the catalogue server did not report its port" >&2; exit 1; }
echo "run: catalogue server at https://127.0.0.1:$port (log: $server_log)"
# What `numbrush-catalogue-server --push JSON` needs to reach this server.
printf '{"origin":"https://127.0.0.1:%s","caFile":"%s","adminKeyFile":"%s"}\n' \
  "$port" "$PWD/$certs/ca.pem" "$PWD/$admin_key" >var/catalogue-server.json

# The game trusts the local authority and talks to this server; the server is on this
# machine, so it counts as reachable even without a network interface.
export NUMBRUSH_CATALOGUE_HOST="127.0.0.1:$port"
export NUMBRUSH_NET_CAFILE="$PWD/$certs/ca.pem"
export NUMBRUSH_NET_REACHABILITY="${NUMBRUSH_NET_REACHABILITY:-online}"
# The developer run collects usage events by default (a player turns them on in settings).
export NUMBRUSH_SERVICES_ANALYTICS="${NUMBRUSH_SERVICES_ANALYTICS:-1}"
# The game starts on the splash (progress while the catalogue answers arrive), then the
# start screen and the main part. Arguments given to this script go to the game
# (for example --open-latest 0 to open the newest artwork at once).
args=("$@")
status=0
./build/release/bin/numbrush ${args[@]+"${args[@]}"} || status=$?
exit "$status"
