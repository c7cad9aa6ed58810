#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Set up, build the release preset and run the whole test suite.
# With --asan it builds and tests the AddressSanitizer + UBSan preset instead (made by
# clang, the fuzz targets built beside the tests), with --asan-gcc the same made by g++,
# with --clang the release build made by clang.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=release
[ "${1:-}" = "--asan" ] && preset=asan
[ "${1:-}" = "--asan-gcc" ] && preset=asan-gcc
[ "${1:-}" = "--clang" ] && preset=clang
bash tools/setup.sh --dev
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
