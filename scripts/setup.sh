#!/usr/bin/env bash
# Installs the Debian packages the project needs, in tiers; safe to run again.
#   bash scripts/setup.sh play    what building and playing the game needs (scripts/run.sh)
#   bash scripts/setup.sh web     that and the browser build's toolchain (scripts/web.sh)
#   bash scripts/setup.sh test    all of it: test toolchains, the browser build and its browser (scripts/test.sh, CI)
#   bash scripts/setup.sh         the same as test
# --dry-run lists each tier's packages and which of them are missing, and installs nothing.
set -euo pipefail

# Building and playing: the compiler and build tools, the libraries the game links, Mesa's software
# GL for pictures without a GPU.
PLAY=(
    build-essential cmake ninja-build pkg-config
    libcli11-dev libglm-dev nlohmann-json3-dev libbullet-dev libtweeny-dev librecast-dev
    libopenal-dev libstb-dev libsdl2-dev libepoxy-dev libegl-dev libgles-dev libgl1-mesa-dri libegl-mesa0
    libtinygltf-dev
)
# The browser build: emscripten, the source packages it builds from (dpkg-dev), the font subsetter
# and compressor of the packed content.
WEB=(emscripten dpkg-dev brotli python3 python3-fonttools)
# Testing: GoogleTest and the benchmarks, clang for the fuzzers, the formatter and clang-tidy
# (scripts/tidy.sh), Mono for the save
# file's peer, a headless X server and xdotool for the window test, chromium for the browser tests,
# sox, ffmpeg and rsvg for sound, video and sprite checks.
TEST=(
    libgtest-dev libgmock-dev googletest libbenchmark-dev clang clang-format clang-tidy libclang-rt-14-dev
    mono-mcs mono-runtime chromium sox ffmpeg librsvg2-bin xvfb xauth xdotool python3
)

dry=0 tiers=()
for arg in "$@"; do
    case "$arg" in
        --dry-run) dry=1 ;;
        play | web | test) tiers+=("$arg") ;;
        *) echo "setup.sh: unknown argument '$arg' (use play, web, test, --dry-run)" >&2; exit 2 ;;
    esac
done
[ ${#tiers[@]} -gt 0 ] || tiers=(test)

packages=()
for tier in "${tiers[@]}"; do
    case "$tier" in
        play) packages+=("${PLAY[@]}") ;;
        web) packages+=("${PLAY[@]}" "${WEB[@]}") ;;
        test) packages+=("${PLAY[@]}" "${WEB[@]}" "${TEST[@]}") ;;
    esac
done
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | awk '!seen[$0]++')

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "$dry" -eq 1 ]; then
    echo "setup ${tiers[*]}: ${packages[*]}"
    echo "setup ${tiers[*]}: missing: ${missing[*]:-none}"
    exit 0
fi
if [ ${#missing[@]} -eq 0 ]; then
    echo "setup: all packages present (${tiers[*]})"
    exit 0
fi
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq || true
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
