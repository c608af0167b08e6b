#!/usr/bin/env bash
# Sets everything up on a fresh machine, builds the game and runs it on the bundled
# catalogue. Extra arguments go to the game (see build/release/bin/numbrush --help).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec ./build/release/bin/numbrush "$@"
