#!/usr/bin/env bash
# Installs what the project needs, builds the release preset and runs the game: in a window when a
# display is there (`toybelt play`), else headless, where the bot plays the first level and the
# events print. Extra arguments go to the game (see: scripts/run.sh --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh play
cmake --preset release >/dev/null
cmake --build --preset release -j "${JOBS:-$(nproc 2>/dev/null || echo 2)}" --target toybelt
if [ $# -gt 0 ]; then
    exec ./build/release/apps/toybelt "$@"
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec ./build/release/apps/toybelt play
fi
echo "run: no display (DISPLAY and WAYLAND_DISPLAY are unset); playing headless instead"
exec ./build/release/apps/toybelt sim --bot --seconds 30 --trace - --state
