#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Set up what the game needs, build the program alone (the game preset, in build/game: no tests,
# no benchmarks) and start it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake --preset game >/dev/null
cmake --build --preset game
exec ./build/game/curbside "$@"
