#!/bin/sh
# Writes a returning player's data folder: COUNT (300) saved works named work_<i>.svg,
# each with its SVG source, a progress file and a preview picture.
# Usage: bench/app/previews/make-saved-works.sh DIR [COUNT] (after a build of bench_previews)
set -eu
dir=${1:?usage: make-saved-works.sh DIR [COUNT]}
count=${2:-300}
root=$(cd "$(dirname "$0")/../../.." && pwd)
bin=${BENCH_PREVIEWS:-}
for candidate in "$root/build/release/bin/bench_previews" "$root/build/debug/bin/bench_previews"; do
  [ -z "$bin" ] && [ -x "$candidate" ] && bin=$candidate
done
[ -n "$bin" ] || { echo "build bench_previews first (cmake --build --preset release --target bench_previews)" >&2; exit 1; }
"$bin" --make-saved-works="$dir" --count="$count"
echo "$count saved works in $dir"
