#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs clang-tidy (checks in .clang-tidy) over the sources under src/. Any finding fails the run
# (.clang-tidy makes them errors).
# Usage: tools/tidy.sh [-j N] [FILE_REGEX]   (default: every source under src/, one job per core)
#
# Without a regex every source is checked in the unity build's batches (the tidy preset, only
# configured: that writes the batches and compile_commands.json, and builds nothing). A batch's
# headers are parsed once for all of its sources instead of once for each. With a regex only the
# matching sources are checked, each on its own (the tidy-files preset).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
if [ "${1:-}" = "-j" ]; then
  jobs=$2
  shift 2
fi
filter=${1:-}
bash tools/setup.sh --dev
start=$(date +%s)
if [ -n "$filter" ]; then
  cmake --preset tidy-files >/dev/null
  run-clang-tidy-14 -quiet -p build/tidy-files -j "$jobs" "$filter"
  echo "tidy: clean in $(($(date +%s) - start)) s on $jobs jobs"
  exit 0
fi
cmake --preset tidy >/dev/null
batches=(build/tidy/src/*/CMakeFiles/*.dir/Unity/unity_*_cxx.cxx)
# Every source must be in a batch, or it would go unchecked. The browser's backends (*_web.cpp)
# compile only against emscripten's system headers, which clang-tidy cannot read: the web build
# itself checks them, with the same warnings as errors.
missing=0
while read -r source; do
  grep -qF "\"$PWD/$source\"" "${batches[@]}" || { echo "tidy: $source is in no batch"; missing=1; }
done < <(git ls-files 'src/*.cpp' ':!:src/*_web.cpp')
[ "$missing" = 0 ] || exit 1
# A batch includes its sources by path, which the suspicious-include check exists to flag; so that
# check is done here for our own files instead.
if grep -rnE '^\s*#\s*include\s*["<][^">]*\.(c|cc|cpp|cxx)[">]' src; then
  echo "tidy: a source includes another source (bugprone-suspicious-include)"
  exit 1
fi
run-clang-tidy-14 -quiet -p build/tidy -j "$jobs" -checks=-bugprone-suspicious-include \
  "$PWD/build/tidy/src/.*/Unity/unity_.*\\.cxx\$"
echo "tidy: ${#batches[@]} batches of $(git ls-files 'src/*.cpp' ':!:src/*_web.cpp' | wc -l) sources clean in $(($(date +%s) - start)) s on $jobs jobs"
