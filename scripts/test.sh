#!/usr/bin/env bash
# Sets everything up on a fresh machine and runs the test suites.
#   scripts/test.sh              debug build, all tests
#   scripts/test.sh --sanitize   the same under AddressSanitizer and UBSan
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
preset=debug
if [[ "${1:-}" == "--sanitize" ]]; then
  preset=sanitize
  # The GL driver and font libraries keep process-wide caches until exit; the
  # suppressions name only those libraries (engine_render also carries them built in).
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
./scripts/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
