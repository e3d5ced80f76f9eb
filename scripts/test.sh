#!/usr/bin/env bash
# Installs what the project needs, builds both presets and runs every test in each.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
# The layers include only downwards: platform < template < game < apps.
bash scripts/check_layers.sh
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
for preset in debug release; do
    cmake --preset "$preset" -DTOYBELT_TESTS_REQUIRED=ON
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
    # Each test program once whole and once shuffled: no test leans on what another left behind.
    bash scripts/test_programs.sh "build/$preset"
done
# clang-tidy (.clang-tidy) on the sources changed since the merge base with main, or on main itself
# those of its last commit: the whole tree takes far longer than every test together
# (`bash scripts/tidy.sh --all` checks it all).
JOBS=$jobs bash scripts/tidy.sh build/release

# The browser build and its tests in headless chromium.
bash scripts/web.sh --build-only
bash tests/web/run.sh build/release/apps/toybelt
