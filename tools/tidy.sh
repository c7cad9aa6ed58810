#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy) over every source file under src/, in parallel, with the
# release build's compile commands. Any finding fails the run (.clang-tidy makes them errors).
# Usage: tools/tidy.sh [-j N] [FILE_REGEX]   (default: every .cpp under src/, one job per core)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
if [ "${1:-}" = "-j" ]; then
  jobs=$2
  shift 2
fi
filter=${1:-"$PWD/src/.*\\.cpp\$"}
bash tools/setup.sh
# Configuring is enough: compile_commands.json is written then and no source is generated.
[ -f build/release/compile_commands.json ] || cmake --preset release >/dev/null
start=$(date +%s)
# The release build is made by gcc: clang-tidy does not know its gcc-only warning options.
run-clang-tidy-14 -quiet -p build/release -j "$jobs" -extra-arg=-Wno-unknown-warning-option \
  "$filter"
echo "tidy: clean in $(($(date +%s) - start)) s on $jobs jobs"
