#!/usr/bin/env bash
# Scripted play for a long time, printing the game's resident memory as it goes.
#   scripts/soak.sh                 about 2 minutes
#   scripts/soak.sh --minutes 60    an hour (the growth is measured after the first 10)
# The headless game (release build) plays against the catalogue server on the bundled
# catalogue: opens artworks of each tab, fills by hints and taps, goes back, scrolls
# the lists and changes tabs, over and over. Every 10 s one line gives the minute and
# the resident memory; at the end the growth after the warm-up and the error lines.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
minutes=2
while [[ $# -gt 0 ]]; do
  case "$1" in
    --minutes) minutes="$2"; shift 2 ;;
    *) echo "usage: scripts/soak.sh [--minutes N]" >&2; exit 2 ;;
  esac
done
cmake --preset release >/dev/null
cmake --build --preset release -j 3 >/dev/null

work=$(mktemp -d /tmp/numbrush-soak.XXXXXX)
./scripts/make-certs.sh "$work/certs" >/dev/null
catalogue=assets/catalogue
[[ -f $catalogue/catalogue.json ]] || catalogue=tests/support/fixtures/catalogue
./build/release/bin/numbrush-catalogue-server --catalogue "$catalogue" --cert "$work/certs/server.pem" \
  --key "$work/certs/server.key" --port 0 --events-db "$work/events.db" --quiet >"$work/port" 2>"$work/server.log" &
server_pid=$!
game_pid=""
cleanup() {
  [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null || true
  kill "$server_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT
port=""
for _ in $(seq 1 100); do
  port=$(sed -n 's/^port \([0-9]*\)$/\1/p' "$work/port")
  [[ -n $port ]] && break
  sleep 0.1
done
[[ -n $port ]] || { echo "soak: the catalogue server did not start" >&2; cat "$work/server.log" >&2; exit 1; }

# One round of play; the script repeats it more often than the time allows (a round
# takes a fraction of a second of real time), and the run is ended when the time is up.
round_text='log soak round ROUND
open-art basic INDEX
select 1
hint
wait 0.5
hint
wait 0.5
back
wait-for scene Main 20
wait-for idle 30
scroll RecentList 600
scroll RecentList -600
press TabFreestyle
wait 0.5
open-art freestyle INDEX
wait 0.5
back
wait-for scene Main 20
press TabDaily
wait 0.5
press TabStories
wait 0.5
press TabMyWorks
wait 0.5
press TabLatest
wait-for idle 30'
{
  echo "wait-for scene Main 60"
  echo "wait-for idle 60"
  ROUND_TEXT="$round_text" awk -v rounds=$((minutes * 1200)) 'BEGIN {
    for (round = 0; round <= rounds; ++round) {
      out = ENVIRON["ROUND_TEXT"]
      gsub(/ROUND/, round, out)
      gsub(/INDEX/, round % 2, out)
      print out
    }
  }'
} >"$work/script.txt"

NUMBRUSH_CATALOGUE_HOST="127.0.0.1:$port" NUMBRUSH_NET_CAFILE="$work/certs/ca.pem" NUMBRUSH_NET_REACHABILITY=online \
  ./build/release/bin/numbrush --headless --script "$work/script.txt" --data-dir "$work/data" >"$work/game.log" 2>&1 &
game_pid=$!

echo "minute rss_MB"
start=$(date +%s)
end=$((start + minutes * 60))
warm=$((minutes >= 20 ? 10 : minutes / 5))  # minutes before the growth is counted
warm_rss=""
last_rss=""
while kill -0 "$game_pid" 2>/dev/null && [[ $(date +%s) -lt $end ]]; do
  sleep 10
  rss=$(awk '/^VmRSS:/ {printf "%.1f", $2 / 1024}' "/proc/$game_pid/status" 2>/dev/null || true)
  [[ -n $rss ]] || break
  minute=$(awk -v s="$start" -v n="$(date +%s)" 'BEGIN {printf "%.1f", (n - s) / 60}')
  echo "$minute $rss"
  last_rss=$rss
  if [[ -z $warm_rss ]] && awk -v m="$minute" -v w="$warm" 'BEGIN {exit !(m >= w)}'; then warm_rss=$rss; fi
done
if ! kill -0 "$game_pid" 2>/dev/null; then
  echo "soak: the game ended early; the end of its log:" >&2
  tail -5 "$work/game.log" >&2
fi
rounds=$(grep -c "soak round" "$work/game.log" || true)
errors=$(grep -c "^\[error\]" "$work/game.log" || true)
echo "rounds $rounds"
if [[ -n $warm_rss && -n $last_rss ]]; then
  growth=$(awk -v a="$warm_rss" -v b="$last_rss" 'BEGIN {printf "%+.1f", b - a}')
else
  growth="?"
fi
echo "rss after warm-up (${warm} min) ${warm_rss:-?} MB, at the end ${last_rss:-?} MB, growth $growth MB"
echo "error lines $errors"
[[ $errors -eq 0 ]] || grep "^\[error\]" "$work/game.log" | sort | uniq -c | sort -rn | head -5
echo "log: $work/game.log"
