#!/usr/bin/env bash
# Installs the Debian packages the build, the app and the tests need; does nothing when all are there.
set -euo pipefail
packages=(
  build-essential cmake pkg-config clang-format
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev fonts-noto-cjk
  libcurl4-openssl-dev ca-certificates
  libsimdjson-dev nlohmann-json3-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  librsvg2-bin imagemagick xvfb xauth
  nginx libnginx-mod-http-brotli-static brotli clang libclang-rt-dev
  pngquant
  opencc libopencc-dev
  zlib1g-dev python3 wrk nodejs
  chromium python3-websocket python3-pil python3-fonttools
)
exec bash "$(dirname "$0")/install-packages.sh" setup "${packages[@]}"
