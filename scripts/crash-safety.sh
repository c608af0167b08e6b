#!/usr/bin/env bash
# Kills a child process playing artworks with SIGKILL at random moments and checks that
# every progress file and the preference store read back with no reported fill lost.
#   scripts/crash-safety.sh               1,000 rounds (the suite runs 30)
#   scripts/crash-safety.sh --rounds N    N rounds
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
rounds=1000
if [[ "${1:-}" == "--rounds" ]]; then rounds=$2; fi
cmake --preset debug >/dev/null
cmake --build --preset debug --target crash_safety_tests
NUMBRUSH_CRASH_ROUNDS=$rounds build/debug/bin/crash_safety_tests
