#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the browser version of the game into build/web/ (index.html,
# curbside.js, curbside.wasm, curbside.data), after tools/web_setup.sh has the
# packages and the WebAssembly libraries (a first run takes a few minutes for
# them; later runs only rebuild what changed).
#
#   bash tools/web.sh            build
#   bash tools/web.sh --serve    build, then serve build/web on 127.0.0.1 (PORT, default 8080)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
serve=0
for arg in "$@"; do
  case "$arg" in
    --serve) serve=1 ;;
    *) echo "usage: bash tools/web.sh [--serve]" >&2; exit 2 ;;
  esac
done
bash "$top/tools/web_setup.sh"
cd "$top"
cmake --preset web >/dev/null
cmake --build --preset web -j "${JOBS:-$(nproc)}"
echo "The page is in $top/build/web"
if [ "$serve" = 1 ]; then
  port=${PORT:-8080}
  echo "Serving it at http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$top/build/web"
fi
