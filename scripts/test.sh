#!/usr/bin/env bash
# Sets everything up on a fresh machine and runs the test suites.
#   scripts/test.sh              debug build, all tests
#   scripts/test.sh --sanitize   the same under AddressSanitizer and UBSan
#   scripts/test.sh --fuzz       the libFuzzer harnesses (clang), about 30 s each (label fuzz)
# ctest runs as many tests at once as the machine has cores (CTEST_PARALLEL_LEVEL
# overrides it).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
preset=debug
case "${1:-}" in
  --sanitize) preset=sanitize ;;
  --fuzz) preset=fuzz ;;
  "") ;;
  *) echo "usage: scripts/test.sh [--sanitize|--fuzz]" >&2; exit 2 ;;
esac
if [[ "$preset" != debug ]]; then
  # The GL driver and font libraries keep process-wide caches until exit; the
  # suppressions name only those libraries (engine_render also carries them built in).
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
./scripts/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
