#!/bin/sh
# Installs resvg from npm (@resvg/resvg-js, the renderer peer) into build/npm, which git
# ignores, and runs the render tool's comparison with it; nothing is vendored. The same
# folder lets render_tool_tests check the stored resvg pictures of the test cases.
# Usage: bench/tools/render/resvg_peer.sh [BUILD_DIR] [benchmark arguments...]
set -e
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:-$root/build/release}
[ $# -gt 0 ] && shift
npm install --silent --no-save --prefix "$root/build/npm" @resvg/resvg-js@2.6.2 >/dev/null
NODE_PATH="$root/build/npm/node_modules" exec "$build/bin/bench_render_tool" \
  --benchmark_filter="${BENCH_FILTER:-PerFileCpuVersusResvg}" "$@"
