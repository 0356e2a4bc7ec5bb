#!/usr/bin/env bash
# Builds the libraries of the browser build (zlib, libpng, freetype, SDL2, SDL2_image, SDL2_ttf)
# for Emscripten from Debian's source packages, static, into a prefix that is kept between builds.
# Does nothing when the prefix is complete. Usage: web-deps.sh [PREFIX]
set -euo pipefail
prefix="${1:-${POLLORA_WEB_DEPS:-$HOME/.cache/pollora-web-deps}}"
jobs="${JOBS:-4}"
# Debian's source packages in build order; each one built leaves a stamp in the prefix.
packages=(zlib libpng1.6 freetype harfbuzz libsdl2 libsdl2-image libsdl2-ttf-hb nlohmann-json3 simdjson)
mkdir -p "$prefix/.stamps"
prefix="$(cd "$prefix" && pwd)"
missing() {
  local out=()
  for p in "${packages[@]}"; do [ -f "$prefix/.stamps/$p" ] || out+=("$p"); done
  echo "${out[@]}"
}
[ -z "$(missing)" ] && exit 0

# Two builds at once (two worktrees) share the prefix: the second waits for the first.
exec 9>"$prefix/.lock"
flock 9
todo=($(missing))
[ ${#todo[@]} -eq 0 ] && exit 0

# emcc's optimiser and configure tests need Debian's node modules.
export NODE_PATH=/usr/share/nodejs
export EMSDK_PYTHON="${EMSDK_PYTHON:-$(command -v python3)}"
work="$(mktemp -d "${TMPDIR:-/tmp}/pollora-web-deps.XXXXXX")"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
src_list=/etc/apt/sources.list.d/pollora-web-deps-src.sources
cleanup() {
  if [ -f "$src_list" ]; then
    "${sudo_cmd[@]}" rm -f "$src_list"
    "${sudo_cmd[@]}" apt-get update -q >/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

echo "web-deps: fetching the source packages ${todo[*]}"
"${sudo_cmd[@]}" tee "$src_list" >/dev/null <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
"${sudo_cmd[@]}" apt-get update -q >/dev/null
(cd "$work" && apt-get source --download-only -q "${todo[@]%-hb}" >/dev/null)
"${sudo_cmd[@]}" rm -f "$src_list"
"${sudo_cmd[@]}" apt-get update -q >/dev/null || true

cd "$work"
for dsc in *.dsc; do dpkg-source -x --no-check "$dsc" >/dev/null; done
tree() { find . -maxdepth 1 -type d -name "$1-[0-9]*" | head -n1; }

cmake_lib() {  # cmake_lib SOURCE_DIR ARGS...
  local dir="$1"
  shift
  emcmake cmake -S "$dir" -B "$dir/build-web" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" "$@" >/dev/null
  cmake --build "$dir/build-web" -j "$jobs" >/dev/null
  cmake --install "$dir/build-web" >/dev/null
}

build_zlib() {
  (cd "$(tree zlib)" && CFLAGS="-O2" emconfigure ./configure --static --prefix="$prefix" >/dev/null &&
    emmake make -j "$jobs" libz.a >/dev/null && emmake make install >/dev/null)
}
build_libpng1.6() {
  cmake_lib "$(tree libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$prefix"
}
build_freetype() {
  cmake_lib "$(tree freetype)" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON \
    -DZLIB_ROOT="$prefix"
}
# Text is shaped by HarfBuzz, as Debian's own SDL2_ttf does: kerning and glyph placement then
# come out as in the native build.
build_harfbuzz() {
  cmake_lib "$(tree harfbuzz)" -DBUILD_SHARED_LIBS=OFF -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF \
    -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF \
    -DHB_BUILD_TESTS=OFF -DFreetype_ROOT="$prefix"
}
build_libsdl2() {
  cmake_lib "$(tree libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF
}
build_libsdl2-image() {
  cmake_lib "$(tree libsdl2-image)" -DBUILD_SHARED_LIBS=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON \
    -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JPG_SAVE=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF \
    -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
    -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
    -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2"
}
build_libsdl2-ttf-hb() {
  cmake_lib "$(tree libsdl2-ttf)" -DBUILD_SHARED_LIBS=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=ON -Dharfbuzz_ROOT="$prefix" -DSDL2TTF_SAMPLES=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
    -DFreetype_ROOT="$prefix"
}
build_nlohmann-json3() {
  cmake_lib "$(tree nlohmann-json3)" -DJSON_BuildTests=OFF -DJSON_Install=ON
}
# The amalgamated simdjson, compiled once, with the CMake package the app's build finds.
build_simdjson() {
  local dir
  dir="$(tree simdjson)"
  mkdir -p "$prefix/include" "$prefix/lib/cmake/simdjson"
  em++ -std=c++17 -O2 -DSIMDJSON_EXCEPTIONS=0 -c "$dir/singleheader/simdjson.cpp" \
    -I"$dir/singleheader" -o "$dir/simdjson.o"
  emar rcs "$prefix/lib/libsimdjson.a" "$dir/simdjson.o"
  cp "$dir/singleheader/simdjson.h" "$prefix/include/"
  cat >"$prefix/lib/cmake/simdjson/simdjsonConfig.cmake" <<'CFG'
get_filename_component(_simdjson_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET simdjson::simdjson)
  add_library(simdjson::simdjson STATIC IMPORTED)
  set_target_properties(simdjson::simdjson PROPERTIES
    IMPORTED_LOCATION "${_simdjson_prefix}/lib/libsimdjson.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_simdjson_prefix}/include"
    INTERFACE_COMPILE_DEFINITIONS "SIMDJSON_EXCEPTIONS=0")
endif()
set(simdjson_FOUND TRUE)
CFG
}

for p in "${todo[@]}"; do
  echo "web-deps: $p"
  "build_$p"
  touch "$prefix/.stamps/$p"
done
echo "web-deps: done in $prefix"
