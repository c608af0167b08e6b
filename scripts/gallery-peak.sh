#!/usr/bin/env bash
# Peak resident memory of the game showing the gallery (latest, freestyle and stories
# tabs) of a catalogue whose pictures are all 256 x 256, then all 8192 x 8192: the large
# ones are decoded to the size they are shown at, so the two peaks stay close.
#   scripts/gallery-peak.sh        prints one line per catalogue and the difference
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j 3 >/dev/null
work=$(mktemp -d /tmp/numbrush-gallery-peak.XXXXXX)
./scripts/make-certs.sh "$work/certs" >/dev/null

# A copy of the test catalogue with every picture and thumbnail replaced by one PNG of
# the given side (rows of one grey each, so even 8192 x 8192 stays under the 1 MB guard).
make_catalogue() {
  python3 - "$PWD/tests/support/fixtures/catalogue" "$1" "$2" <<'PY'
import glob, os, shutil, struct, sys, zlib
source, target, side = sys.argv[1], sys.argv[2], int(sys.argv[3])
shutil.rmtree(target, ignore_errors=True)
shutil.copytree(source, target)
raw = bytearray()
for y in range(side):
    raw += b"\x00" + bytes([y * 255 // side, 128, 255 - y * 255 // side]) * side
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0)) +
       chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))
for path in glob.glob(target + "/pictures/*.png") + glob.glob(target + "/thumbs/*.png"):
    open(path, "wb").write(png)
PY
}

peak_kb() {
  local catalogue=$1 run=$2
  ./build/release/bin/numbrush-catalogue-server --catalogue "$catalogue" --cert "$work/certs/server.pem" \
    --key "$work/certs/server.key" --port 0 --events-db "$work/$run.db" --quiet >"$work/$run.port" 2>/dev/null &
  local server=$! port=""
  for _ in $(seq 1 100); do
    port=$(sed -n 's/^port \([0-9]*\)$/\1/p' "$work/$run.port")
    [[ -n $port ]] && break
    sleep 0.1
  done
  printf 'wait-for scene Main 60\nwait-for idle 60\nwait 5\npress TabFreestyle\nwait-for idle 60\nwait 3\npress TabStories\nwait-for idle 60\nwait 3\n' \
    >"$work/script.txt"
  NUMBRUSH_CATALOGUE_HOST="127.0.0.1:$port" NUMBRUSH_NET_CAFILE="$work/certs/ca.pem" NUMBRUSH_NET_REACHABILITY=online \
    /usr/bin/time -f "%M" -o "$work/$run.peak" ./build/release/bin/numbrush --headless --script "$work/script.txt" \
    --data-dir "$work/$run.data" >"$work/$run.log" 2>&1 || true
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  cat "$work/$run.peak"
}

make_catalogue "$work/small" 256
make_catalogue "$work/large" 8192
small=$(peak_kb "$work/small" small)
large=$(peak_kb "$work/large" large)
echo "gallery of 256 x 256 pictures:   peak $((small / 1024)) MB"
echo "gallery of 8192 x 8192 pictures: peak $((large / 1024)) MB"
echo "difference $(((large - small) / 1024)) MB (target: under 50 MB)"
echo "logs: $work"
