#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Everything the browser build and its test need, once per machine and once per
# build folder:
#  1. the Debian packages (emscripten, chromium for the browser test, the
#     header-only libraries) and the npm client that drives the browser;
#  2. the C libraries the game links, built for WebAssembly from Debian's own
#     source packages into build/web-deps (emscripten's ports would download
#     from the internet and its cache is frozen). Each library is skipped when
#     its stamp is there, so a second run costs nothing.
# Only what the game uses is built: SDL2 with WebGL, SDL2_ttf over freetype
# without its optional codecs, SDL2_mixer with WAV alone (every sound is a
# .wav), Bullet's collision, dynamics and maths libraries, and SQLite.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
deps=${CURBSIDE_WEB_DEPS:-$top/build/web-deps}
jobs=${JOBS:-$(nproc)}
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

packages=(emscripten chromium cmake ninja-build nlohmann-json3-dev libglm-dev libstb-dev
  fonts-dejavu-core python3 xz-utils dpkg-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The browser test's DevTools client, beside the test (tests/web/).
if [ ! -d "$top/tests/web/node_modules/puppeteer-core" ]; then
  (cd "$top/tests/web" && npm install --no-audit --no-fund --silent)
fi

# emcc's JS optimiser needs Debian's acorn module.
export NODE_PATH=/usr/share/nodejs
export EM_CACHE=${EM_CACHE:-$deps/em-cache}
mkdir -p "$deps/src" "$deps/stamps" "$EM_CACHE"
if [ ! -f "$EM_CACHE/sysroot_install.stamp" ] && [ -d /usr/share/emscripten/cache ]; then
  # A cache of our own: the package's is frozen and read-only.
  cp -r /usr/share/emscripten/cache/. "$EM_CACHE/"
fi
export EMCC_SKIP_SANITY_CHECK=1
prefix=$deps/prefix

# Debian's source packages, through a private apt folder: the machine's own
# sources with Types: deb-src, leaving the system's apt lists untouched.
apt_dir=$deps/apt
apt_opts=(-o Dir::Etc::sourcelist=/dev/null -o Dir::Etc::sourceparts="$apt_dir/sources"
  -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache")
fetch_source() { # PACKAGE: unpacks it under $deps/src/PACKAGE-*
  local pkg=$1
  if compgen -G "$deps/src/$pkg-[0-9]*/" >/dev/null; then return; fi
  if [ ! -d "$apt_dir/lists/partial" ]; then
    mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
      >"$apt_dir/sources/debian-src.sources"
    apt-get "${apt_opts[@]}" update -qq
  fi
  (cd "$deps/src" && apt-get "${apt_opts[@]}" source -qq "$pkg" >/dev/null)
}
built() { [ -f "$deps/stamps/$1" ]; }
done_with() { touch "$deps/stamps/$1"; echo "web-deps: $1 built"; }

emcmake_build() { # NAME SRC [CMAKE ARGS...]
  local name=$1 src=$2
  shift 2
  rm -rf "$deps/build/$name"
  emcmake cmake -S "$src" -B "$deps/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$deps/build-$name.log"
  cmake --build "$deps/build/$name" -j "$jobs" >>"$deps/build-$name.log"
  cmake --install "$deps/build/$name" >>"$deps/build-$name.log"
}

start=$(date +%s)
if ! built sdl2; then
  fetch_source libsdl2
  emcmake_build sdl2 "$(echo "$deps"/src/libsdl2-[0-9]*/)" -DSDL_SHARED=OFF -DSDL_STATIC=ON \
    -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
  done_with sdl2
fi
if ! built freetype; then
  fetch_source freetype
  src=$(echo "$deps"/src/freetype-[0-9]*/)
  emcmake_build freetype "$src" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  done_with freetype
fi
if ! built sdl2_ttf; then
  fetch_source libsdl2-ttf
  emcmake_build sdl2_ttf "$(echo "$deps"/src/libsdl2-ttf-[0-9]*/)" -DSDL2TTF_SAMPLES=OFF \
    -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_INSTALL=ON
  done_with sdl2_ttf
fi
if ! built sdl2_mixer; then
  fetch_source libsdl2-mixer
  emcmake_build sdl2_mixer "$(echo "$deps"/src/libsdl2-mixer-[0-9]*/)" -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF \
    -DSDL2MIXER_WAVE=ON -DSDL2MIXER_INSTALL=ON
  done_with sdl2_mixer
fi
if ! built bullet; then
  fetch_source bullet
  src=$(echo "$deps"/src/bullet-[0-9]*/)
  rm -rf "$deps/build/bullet"
  emcmake cmake -S "$src" -B "$deps/build/bullet" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
    -DBUILD_BULLET3=OFF -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
    -DINSTALL_LIBS=OFF >"$deps/build-bullet.log"
  # Only the three libraries the game links, and their headers.
  cmake --build "$deps/build/bullet" -j "$jobs" --target BulletDynamics BulletCollision \
    LinearMath >>"$deps/build-bullet.log"
  mkdir -p "$prefix/lib" "$prefix/include/bullet"
  find "$deps/build/bullet/src" -name '*.a' -exec cp {} "$prefix/lib/" \;
  (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  done_with bullet
fi
if ! built sqlite; then
  fetch_source sqlite3
  src=$(echo "$deps"/src/sqlite3-[0-9]*/)
  # The amalgamation is generated by the source tree's own makefile (tclsh).
  mkdir -p "$deps/build/sqlite"
  (cd "$deps/build/sqlite" && "$src/configure" --disable-tcl >/dev/null && make -s sqlite3.c \
    >/dev/null 2>&1)
  # No threads and no shared memory: the browser's file system has neither.
  emcc -O2 -c "$deps/build/sqlite/sqlite3.c" -o "$deps/build/sqlite/sqlite3.o" \
    -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_MEMSTATUS=0
  mkdir -p "$prefix/lib" "$prefix/include"
  emar rcs "$prefix/lib/libsqlite3.a" "$deps/build/sqlite/sqlite3.o"
  cp "$deps/build/sqlite/sqlite3.h" "$deps/build/sqlite/sqlite3ext.h" "$prefix/include/"
  done_with sqlite
fi
echo "web-deps: ready in $prefix ($(($(date +%s) - start)) s)"
