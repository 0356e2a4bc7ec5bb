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
  nginx clang libclang-rt-dev
  pngquant
  opencc libopencc-dev
  zlib1g-dev python3 wrk
  chromium python3-websocket python3-pil
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "setup: installing ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}"; then
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}"
fi
