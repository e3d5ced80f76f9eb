#!/usr/bin/env bash
# Installs what the project needs, builds the release preset and runs the game. Until the window
# exists, the game runs headless: it plays the first level and prints what happens. Extra
# arguments go to the game (see: scripts/run.sh --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target toybelt
exec ./build/release/apps/toybelt "$@"
