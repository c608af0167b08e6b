#!/usr/bin/env bash
# Captures every screen of the game headless at the phone (1080x1920), tablet
# (1536x2048) and desktop landscape (1600x900) sizes, on the bundled catalogue, and lays
# them out in one contact sheet per size plus one of all three (ImageMagick's montage).
#
#   scripts/screens.sh OUT_DIR
#
# OUT_DIR/<size>/<screen>.png, OUT_DIR/sheet-<size>.png and OUT_DIR/sheet.png. The game
# must be built (cmake --build --preset debug, or scripts/run.sh for the release build);
# NUMBRUSH_BIN names another binary. Each part of the walk is its own run on a fresh data
# folder, so a screen that cannot be reached leaves a gap and the rest is still taken.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

if [[ $# -ne 1 ]]; then
  echo "usage: scripts/screens.sh OUT_DIR" >&2
  exit 2
fi
out=$1
bin=${NUMBRUSH_BIN:-}
if [[ -z $bin ]]; then
  for candidate in build/debug/bin/numbrush build/release/bin/numbrush; do
    if [[ -x $candidate ]]; then bin=$candidate; break; fi
  done
fi
if [[ -z $bin || ! -x $bin ]]; then
  echo "screens: no game binary; build it first (cmake --build --preset debug)" >&2
  exit 1
fi
command -v montage >/dev/null || { echo "screens: montage (imagemagick) is missing" >&2; exit 1; }

mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A one-colour artwork that a single tap finishes: the won state without a long play.
cat >"$work/one.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512">
<g>
<g><rect x="0" y="0" width="512" height="512" fill="#8FC9F0"/></g>
</g>
<g><path d="M0 0 L1 1" stroke="#000" fill="none"/></g>
</svg>
SVG

# run SIZE DEVICE NAME SCRIPT: one headless run of SCRIPT (SHOT stands for the size's folder).
run() {
  local size=$1 device=$2 name=$3 script=$4
  local dir="$out/$size"
  mkdir -p "$dir"
  printf '%s\n' "${script//SHOT/$dir}" >"$work/$name.txt"
  rm -rf "$work/data-$name"
  if ! NUMBRUSH_NET_REACHABILITY=online "$bin" --headless --screen "$size" --device "$device" \
      --data-dir "$work/data-$name" --script "$work/$name.txt" >"$work/$name-$size.log" 2>&1; then
    echo "screens: $size $name stopped early: $(grep -m1 '\[Script\]' "$work/$name-$size.log" || tail -1 "$work/$name-$size.log")" >&2
  fi
}

walk() {
  local size=$1 device=$2
  local w=${size%x*} h=${size#*x}
  run "$size" "$device" start "frames 1
screenshot SHOT/01-splash-first-frame.png
wait 0.35
screenshot SHOT/02-splash-crossfade.png
wait-for screen StartScreen 10
wait 0.8
screenshot SHOT/03-start.png"
  # Each tab pressed, then its picture.
  local tabs="" tab
  for tab in Daily:05-gallery-daily Freestyle:06-gallery-freestyle Stories:07-gallery-stories MyWorks:08-my-works-empty; do
    tabs+="press Tab${tab%%:*}
wait 1
screenshot SHOT/${tab#*:}.png
"
  done
  run "$size" "$device" browse "wait-for scene Main 30
wait-for idle 30
wait 1
screenshot SHOT/04-gallery-latest.png
${tabs}press TabLatest
wait 0.5
press MenuBtn
wait 1
screenshot SHOT/09-drawer.png
back
wait 1
press SettingsBtn
wait 1
screenshot SHOT/11-settings.png
press ShareBt
wait 1
screenshot SHOT/12-share-the-app.png
back
wait 0.5
press PolicyBt
wait 1
screenshot SHOT/13-privacy-policy.png
press PolicyCloseBt
wait 0.5
press ResetAllBtn
wait 1
screenshot SHOT/14-reset-all.png
back
wait 0.5
back
wait 1
back
wait 1
screenshot SHOT/10-quit-question.png"
  run "$size" "$device" color "wait-for scene Main 30
wait-for idle 30
open $work/one.svg basic
wait 1
screenshot SHOT/15-coloring.png
tap 10 $((h / 2))
wait 0.5
screenshot SHOT/16-coloring-empty-tap.png
select 1
tap $((w / 2)) $((h / 2))
wait 0.3
screenshot SHOT/17-won-moment.png
wait 2.5
screenshot SHOT/18-won.png
tap $((w / 2)) $((h / 2))
wait 0.5
screenshot SHOT/19-won-tap.png
press ShareBtn
wait 1.5
screenshot SHOT/20-share-sheet.png
back
wait 0.5
back
wait-for scene Main 10
wait-for idle 10
wait 1
screenshot SHOT/21-gallery-after.png
press TabMyWorks
wait 1
screenshot SHOT/22-my-works.png
actions one.svg basic
wait 1
screenshot SHOT/23-actions.png"
}

walk 1080x1920 phone
walk 1536x2048 tablet
walk 1600x900 desktop

sheets=()
for size in 1080x1920 1536x2048 1600x900; do
  shopt -s nullglob
  shots=("$out/$size"/*.png)
  shopt -u nullglob
  [[ ${#shots[@]} -gt 0 ]] || continue
  w=${size%x*} h=${size#*x}
  tile=$((w * 480 / h))x480  # every picture 480 high, in its own shape
  montage "${shots[@]}" -label '%t' -geometry "$tile+8+8" -tile 8x -background '#EEEEEE' \
    -title "$size" "$out/sheet-$size.png" 2>/dev/null ||
    montage "${shots[@]}" -geometry "$tile+8+8" -tile 8x "$out/sheet-$size.png"
  sheets+=("$out/sheet-$size.png")
done
if [[ ${#sheets[@]} -gt 0 ]]; then
  montage "${sheets[@]}" -geometry +0+16 -tile 1x -background white "$out/sheet.png"
fi
echo "screens: $(find "$out" -mindepth 2 -name '*.png' | wc -l) screens; contact sheet $out/sheet.png"
