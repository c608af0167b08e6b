#!/bin/sh
# Installs the npm package earcut (the triangulation peer) into build/npm, which git
# ignores, and runs bench_vector's peer comparisons with it; nothing is vendored.
# Usage: bench/engine/vector/earcut_peer.sh [BUILD_DIR] [benchmark arguments...]
set -e
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:-$root/build/release}
[ $# -gt 0 ] && shift
npm install --silent --no-save --prefix "$root/build/npm" earcut@3 >/dev/null
NODE_PATH="$root/build/npm/node_modules" exec "$build/bin/bench_vector" --benchmark_filter="${BENCH_FILTER:-Triangulate}" "$@"
