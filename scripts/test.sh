#!/usr/bin/env bash
# Sets everything up on a fresh machine and runs the test suites.
#   scripts/test.sh              debug build, all tests
#   scripts/test.sh --sanitize   the same under AddressSanitizer and UBSan
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
preset=debug
[[ "${1:-}" == "--sanitize" ]] && preset=sanitize
./scripts/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
