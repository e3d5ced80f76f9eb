#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and runs with. Safe to run again.
set -euo pipefail
PACKAGES=(
    build-essential cmake ninja-build pkg-config clang clang-format libclang-rt-14-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev libcli11-dev
    libglm-dev nlohmann-json3-dev libbullet-dev libtweeny-dev librecast-dev
    mono-mcs mono-runtime
    emscripten dpkg-dev chromium brotli python3-fonttools
    libopenal-dev libstb-dev sox
    libsdl2-dev libepoxy-dev libegl-dev libgles-dev libgl1-mesa-dri libegl-mesa0 libtinygltf-dev
    xvfb xauth xdotool ffmpeg librsvg2-bin
)
missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    echo "setup: all packages present"
    exit 0
fi
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq || true
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
