#!/usr/bin/env bash
# The game in a real window, as a player starts it: cold start to the gallery (wall clock
# from the process start, CPU of all threads, the GL driver's included) and the frames
# of scrolling the gallery (wall and CPU per drawn frame), from the game's own `clock`
# marks. Runs on an X display (DISPLAY, or a private Xvfb on --display N), offline on the
# bundled catalogue, at 1080 x 1920.
#   bench/app/window/window-frames.sh [--display N] [--runs R] [--scrolls S] [--perf] [--settings FILE]
#        [--game BINARY]
# --game measures another build of the game (before against after); --settings passes a
# settings file to the game (for instance {"render.msaa": 1} to compare).
# --perf records the start-up with perf (linux-perf) and prints where its CPU went.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../../.."
display="" runs=3 scrolls=8 perf=0 extra=() game=build/release/bin/numbrush
while [[ $# -gt 0 ]]; do
  case $1 in
    --display) display=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --scrolls) scrolls=$2; shift 2 ;;
    --perf) perf=1; shift ;;
    --game) game=$2; shift 2 ;;
    --settings) extra+=(--settings "$2"); shift 2 ;;
    *) echo "window-frames: unknown option $1" >&2; exit 2 ;;
  esac
done
if [[ ! -x $game ]]; then
  cmake --preset release >/dev/null
  cmake --build --preset release >/dev/null
fi
work=$(mktemp -d /tmp/numbrush-window-frames.XXXXXX)
xvfb=""
cleanup() {
  if [[ -n $xvfb ]]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
}
trap cleanup EXIT
if [[ -n $display ]]; then
  Xvfb ":$display" -screen 0 1200x2000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  export DISPLAY=":$display"
  for _ in $(seq 1 50); do [[ -S /tmp/.X11-unix/X$display ]] && break; sleep 0.1; done
fi
[[ -n ${DISPLAY:-} ]] || { echo "window-frames: no DISPLAY; give --display N to start an Xvfb" >&2; exit 2; }

{
  echo "wait-for scene Main 60"
  echo "clock gallery"
  echo "wait-for idle 60"
  echo "clock idle"
  echo "wait 0.5"
  echo "clock scroll-start"
  for i in $(seq 1 "$scrolls"); do
    if ((i % 2)); then echo "scroll RecentList 700"; else echo "scroll RecentList -700"; fi
  done
  echo "clock scroll-end"
  echo "quit"
} >"$work/script.txt"

run_once() {
  local n=$1
  shift
  "$@" "$game" ${extra[@]+"${extra[@]}"} --screen 1080x1920 --script "$work/script.txt" --data-dir "$work/data$n" \
    >"$work/run$n.log" 2>&1 || { echo "window-frames: run $n failed, log $work/run$n.log" >&2; return 1; }
}

# The first run fills the data folder and the driver's shader cache, as an installed
# game has; the runs measured after it start cold otherwise (a new process each).
run_once 0
for n in $(seq 1 "$runs"); do
  rm -rf "$work/data$n"
  cp -r "$work/data0" "$work/data$n"
  run_once "$n"
done

python3 - "$work" "$runs" <<'PY'
import re, statistics, sys
work, runs = sys.argv[1], int(sys.argv[2])
pattern = re.compile(r"\[Timing\] (\S+) wall (\S+) cpu (\S+) main (\S+) now (\S+) frames (\d+) drawn (\d+)")
rows = {"start wall": [], "start cpu": [], "start main": [], "idle wall": [], "idle cpu": [],
        "frame wall": [], "frame cpu": [], "frame main": []}
for n in range(1, runs + 1):
    marks = {}
    for line in open(f"{work}/run{n}.log", errors="replace"):
        m = pattern.search(line)
        if m:
            marks[m.group(1)] = [float(v) for v in m.groups()[1:]]
    g, i, a, b = marks["gallery"], marks["idle"], marks["scroll-start"], marks["scroll-end"]
    rows["start wall"].append(g[0]); rows["start cpu"].append(g[1]); rows["start main"].append(g[2])
    rows["idle wall"].append(i[0]); rows["idle cpu"].append(i[1])
    drawn = max(1, b[5] - a[5])
    rows["frame wall"].append((b[3] - a[3]) / drawn * 1000)
    rows["frame cpu"].append((b[1] - a[1]) / drawn * 1000)
    rows["frame main"].append((b[2] - a[2]) / drawn * 1000)
    print(f"run {n}: gallery {g[0]:.2f} s wall {g[1]:.2f} s cpu; idle {i[0]:.2f} s; "
          f"scroll {int(b[5]-a[5])} frames drawn of {int(b[4]-a[4])}")
med = {k: statistics.median(v) for k, v in rows.items()}
print(f"cold start to the gallery: {med['start wall']:.2f} s wall, {med['start cpu']:.2f} s CPU "
      f"({med['start main']:.2f} s main thread, {med['start cpu']-med['start main']:.2f} s other threads)  aim < 1 s wall")
print(f"gallery idle (previews shown): {med['idle wall']:.2f} s wall, {med['idle cpu']:.2f} s CPU")
print(f"scroll frame 1080x1920: {med['frame wall']:.1f} ms wall, {med['frame cpu']:.1f} ms CPU all threads "
      f"({med['frame main']:.1f} ms main)  aim 16.7 ms wall, < 16 ms CPU")
PY

if ((perf)); then
  rm -rf "$work/dataP"; cp -r "$work/data0" "$work/dataP"
  printf 'wait-for scene Main 60\nclock gallery\nquit\n' >"$work/start.txt"
  perf record -q -g -o "$work/perf.data" "$game" ${extra[@]+"${extra[@]}"} --screen 1080x1920 --script "$work/start.txt" \
    --data-dir "$work/dataP" >"$work/perf-run.log" 2>&1 || true
  echo "--- start-up CPU by thread"
  perf report -i "$work/perf.data" --no-children --sort comm --stdio 2>/dev/null | grep -v '^#' | grep -v '^$' | head -12
  echo "--- start-up CPU by library"
  perf report -i "$work/perf.data" --no-children --sort dso --stdio 2>/dev/null | grep -v '^#' | grep -v '^$' | head -15
fi
# The data folders are copies of one; the logs stay for a look.
rm -rf "$work"/data*
echo "logs: $work"
