#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the headless runs need.
# Safe to run again: packages already present are skipped.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git ccache
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libbox2d-dev nlohmann-json3-dev libcurl4-openssl-dev libssl-dev openssl
  libsndfile1-dev
  libboost-stacktrace-dev libgcc-12-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libcpp-httplib-dev
  librsvg2-bin sox libsox-fmt-all
  fonts-dejavu-core fonts-comfortaa fonts-open-sans
  libegl1 libegl-mesa0 libgles2 libgl1-mesa-dri libgbm1 mesa-utils
  # A real window for the walk of a photo taken in a window smaller than the device.
  xvfb
  # The walk of a minimised window: a window manager to minimise under, and the tools that ask it.
  openbox xdotool wmctrl
  # The browser edition: emscripten compiles it (tools/web/build-libs.sh builds its libraries
  # from Debian's sources, which needs dpkg-source); chromium runs its tests.
  emscripten dpkg-dev chromium chromium-driver
  # Its menu pack carries the fonts cut down to the game's characters (pyftsubset).
  fonttools python3-fonttools
  # ... and its pictures compressed again without loss (optipng).
  optipng
  # The browser edition as production serves it (tools/web/nginx), and one walk against it.
  nginx libnginx-mod-http-brotli-static curl
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
