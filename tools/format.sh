#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Formats every C++ source the repository tracks with the house style (.clang-format).
# With --check it changes nothing and fails, listing the files that are not formatted.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh --dev
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  bad=()
  for f in "${files[@]}"; do
    clang-format-14 --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("$f")
  done
  if [ ${#bad[@]} -gt 0 ]; then
    echo "not formatted (run bash tools/format.sh):"
    printf '  %s\n' "${bad[@]}"
    exit 1
  fi
  echo "format: ${#files[@]} files formatted"
else
  clang-format-14 -i "${files[@]}"
fi
