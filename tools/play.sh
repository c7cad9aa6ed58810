#!/usr/bin/env bash
# Set up, build the release preset and start the game. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target curbside
exec ./build/release/curbside "$@"
