#!/usr/bin/env bash
# The game's resident memory while the latest list of a 10,000-artwork catalogue is
# scrolled to its end: the headless game (release build) against the catalogue server
# on a generated catalogue (the bundled artworks under 10,000 names, made in a temporary
# folder, never kept). One line per interval of scrolls gives the scrolls so far and
# the resident memory as the game logged it; the end gives the growth once the preview
# cache is full.
# --cache N sets the preview cache's capacity (previews.cacheSize).
#   bench/app/previews/gallery-scroll.sh [--artworks N] [--scrolls N] [--every N] [--cache N]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../../.."
artworks=10000 scrolls=520 every=40 cache=""
while [[ $# -gt 0 ]]; do
  case "$1" in
    --artworks) artworks="$2"; shift 2 ;;
    --scrolls) scrolls="$2"; shift 2 ;;
    --every) every="$2"; shift 2 ;;
    --cache) cache="$2"; shift 2 ;;
    *) echo "usage: bench/app/previews/gallery-scroll.sh [--artworks N] [--scrolls N] [--every N] [--cache N]" >&2
       exit 2 ;;
  esac
done
cmake --preset release >/dev/null
cmake --build --preset release -j 3 --target numbrush numbrush-catalogue-server bench_catalogue_crowd >/dev/null

work=$(mktemp -d /tmp/numbrush-gallery-scroll.XXXXXX)
./scripts/make-certs.sh "$work/certs" >/dev/null
./build/release/bin/bench_catalogue_crowd --artworks "$artworks" --make-catalogue "$work/catalogue"
./build/release/bin/numbrush-catalogue-server --catalogue "$work/catalogue" --cert "$work/certs/server.pem" \
  --key "$work/certs/server.key" --port 0 --events-db "$work/events.db" --quiet >"$work/port" 2>"$work/server.log" &
server_pid=$!
cleanup() {
  kill "$server_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  # The catalogue's links and the previews of 10,000 artworks (about 650 MB): only the
  # log is kept.
  rm -rf "$work/catalogue" "$work/data"
}
trap cleanup EXIT
port=""
for _ in $(seq 1 100); do
  port=$(sed -n 's/^port \([0-9]*\)$/\1/p' "$work/port")
  [[ -n $port ]] && break
  sleep 0.1
done
[[ -n $port ]] || { echo "gallery-scroll: the catalogue server did not start" >&2; exit 1; }

# Each scroll drags the list a screenful on and waits until the previews it asked for
# have come; every interval the game logs its resident memory (log-memory), read from
# its log once the run is over.
{
  echo "wait-for scene Main 60"
  echo "wait-for idle 60"
  for i in $(seq 1 "$scrolls"); do
    echo "scroll RecentList 1800"
    echo "wait-for idle 10"
    if (( i % every == 0 )); then echo "log gallery-scroll mark $i"; echo "log-memory"; fi
  done
  echo "quit"
} >"$work/script.txt"

settings=()
if [[ -n $cache ]]; then
  echo "{\"previews.cacheSize\": $cache}" >"$work/settings.json"
  settings=(--settings "$work/settings.json")
fi
NUMBRUSH_CATALOGUE_HOST="127.0.0.1:$port" NUMBRUSH_NET_CAFILE="$work/certs/ca.pem" NUMBRUSH_NET_REACHABILITY=online \
  ./build/release/bin/numbrush --headless --script "$work/script.txt" --data-dir "$work/data" "${settings[@]}" \
  >"$work/game.log" 2>&1 || true

echo "scrolls rss_MB"
awk '/gallery-scroll mark/ {mark = $NF} /\[Memory\] resident/ {print mark, $(NF - 1)}' "$work/game.log" >"$work/curve"
cat "$work/curve"
quarter=$(awk -v q=$((scrolls / 4)) '$1 >= q {print $2; exit}' "$work/curve")
last=$(tail -1 "$work/curve" | awk '{print $2}')
errors=$(grep -c "^\[error\]" "$work/game.log" || true)
echo "rss after a quarter of the scrolls ${quarter:-?} MB, at the end ${last:-?} MB"
echo "error lines $errors"
echo "log: $work/game.log"
