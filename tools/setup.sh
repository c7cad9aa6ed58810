#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need, if any is missing.
# Safe to run again: it does nothing when everything is there.
set -euo pipefail
# clang builds the second-compiler preset and the fuzz targets (libFuzzer and
# the sanitizer runtimes are in libclang-rt-14-dev); util-linux has prlimit,
# which a program test uses to run the game under a file size limit.
packages=(build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev
  libbenchmark-dev libbullet-dev libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libsqlite3-dev nlohmann-json3-dev libglm-dev libstb-dev fonts-dejavu-core
  libgl1-mesa-dri libegl-mesa0 mesa-utils
  clang libclang-rt-14-dev clang-format-14 clang-tidy-14 util-linux)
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
