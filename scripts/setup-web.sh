#!/usr/bin/env bash
# Installs the Debian packages the browser build and its test need; does nothing when all are there.
set -euo pipefail
packages=(
  emscripten nodejs chromium python3-fonttools python3-websocket python3-pil
  dpkg-dev cmake make zopfli brotli
)
exec bash "$(dirname "$0")/install-packages.sh" setup-web "${packages[@]}"
