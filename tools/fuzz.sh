#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets (in the asan preset's tree: clang with AddressSanitizer
# and UBSan, every library instrumented for coverage; the fuzz build preset builds
# only them) and runs each for SECONDS (default 20) on a corpus seeded from the
# game's own scenes, prefabs and scripts, and a save file. New inputs collect in
# build/fuzz/corpus/NAME, so a longer run goes on from the last one; an input
# that crashes is left as build/fuzz/NAME-crash-... and fails the run.
#   bash tools/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
bash tools/setup.sh --dev
cmake --preset asan >/dev/null
cmake --build --preset fuzz
run() {
  local name=$1
  shift
  mkdir -p "build/fuzz/corpus/$name"
  echo "fuzz: $name for $seconds s"
  # A load that takes seconds or gigabytes is a fault too.
  "build/asan/tests/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="build/fuzz/$name-" -print_final_stats=1 "build/fuzz/corpus/$name" "$@" \
    2>"build/fuzz/$name.log" || { tail -40 "build/fuzz/$name.log"; exit 1; }
  grep -E "^stat::number_of_executed_units|^stat::new_units_added" "build/fuzz/$name.log" | tr '\n' ' '
  echo
}
run scene_loader_fuzz assets/scenes tests/engine/fixtures tests/game/fixtures
run prefab_loader_fuzz assets/prefabs tests/engine/fixtures
run script_parser_fuzz tools/scripts tests/app/scripts tests/missions/fixtures/play/scripts
run save_import_fuzz tests/fuzz/seeds/save_import
run replay_reader_fuzz tests/fuzz/seeds/replay_reader
