#!/usr/bin/env bash
# Installs the Debian packages the browser build and its test need (the test runs the page in
# Chromium, WebKit and Firefox, the last two on a virtual X server); does nothing when all are there.
set -euo pipefail
packages=(
  emscripten nodejs chromium python3-fonttools python3-websocket python3-pil python3-numpy
  webkit2gtk-driver firefox-esr xvfb xauth
  dpkg-dev cmake make zopfli brotli
)
exec bash "$(dirname "$0")/install-packages.sh" setup-web "${packages[@]}"
