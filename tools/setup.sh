#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the game needs to build and run, if any is missing; with --dev
# also those of the tests, benchmarks, fuzzing and the style checks.
# Safe to run again: it does nothing when everything is there.
# Usage: tools/setup.sh [--dev]
set -euo pipefail
# The game: compilers and build tools, the libraries it links, the DejaVu faces its texts use,
# and Mesa's GL drivers (GLX for an X11 window, EGL for Wayland and the offscreen driver).
packages=(build-essential cmake ninja-build pkg-config libbullet-dev libsdl2-dev
  libsdl2-ttf-dev libsdl2-mixer-dev libsqlite3-dev nlohmann-json3-dev libstb-dev
  fonts-dejavu-core libgl1-mesa-dri libegl-mesa0 libglx-mesa0)
# The developer's: GoogleTest and Google Benchmark; clang builds the second-compiler preset and
# the fuzz targets (libFuzzer and the sanitizer runtimes are in libclang-rt-14-dev); util-linux
# has prlimit, which a program test uses to run the game under a file size limit; python3 runs
# the asset generators' tests; lintian, appstream and desktop-file-utils check the Debian
# package.
dev_packages=(libgtest-dev libgmock-dev libbenchmark-dev libglm-dev mesa-utils
  clang libclang-rt-14-dev clang-format-14 clang-tidy-14 util-linux python3
  lintian appstream desktop-file-utils)
case "${1:-}" in
  "") ;;
  --dev) packages+=("${dev_packages[@]}") ;;
  *) echo "usage: tools/setup.sh [--dev]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
