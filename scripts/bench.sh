#!/usr/bin/env bash
# Runs every benchmark of a built preset (default release) briefly: CI checks that they build and run;
# the figures are for reading, never a pass or fail. Full runs: build/release/bench/bench_<name>.
#   bash scripts/bench.sh [build dir] [min time per benchmark, seconds]
# A benchmark that needs what the machine lacks (a GPU, a sound device) is reported and passed over;
# the headless ones (game, tween) must run. With a browser build (build/web), the page's figures in
# headless chromium follow (tests/web/page_bench.mjs; full runs: node tests/web/page_bench.mjs build/web).
set -uo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build/release}"
min_time="${2:-0.01}"
required=(bench_game bench_tween)
shopt -s nullglob
benches=("$dir"/bench/bench_*)
if [ ${#benches[@]} -eq 0 ]; then
    echo "bench: no benchmarks in $dir/bench (is Google Benchmark installed?)" >&2
    exit 1
fi
failed=0
for b in "${benches[@]}"; do
    [ -x "$b" ] || continue
    name=$(basename "$b")
    echo "== $name"
    if ! timeout 300 "$b" --benchmark_min_time="$min_time" --benchmark_format=console; then
        if printf '%s\n' "${required[@]}" | grep -qx "$name"; then
            echo "bench: $name failed" >&2
            failed=1
        else
            echo "bench: $name did not run here (passed over)" >&2
        fi
    fi
done
# The browser page's figures (bot play fps, transfer sizes, first frame), where the browser build is.
if [ -f build/web/index.html ]; then
    echo "== page (headless chromium)"
    (cd tests/web && npm install --no-audit --no-fund --silent >/dev/null 2>&1)
    timeout 600 node tests/web/page_bench.mjs build/web --seconds 5 --loads 5 --slow-loads 5 ||
        echo "bench: the page benchmark did not run here (passed over)" >&2
fi
exit $failed
