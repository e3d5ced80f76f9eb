#!/usr/bin/env bash
# Runs every benchmark of a built preset (default release) briefly: CI checks that they build and run;
# the figures are for reading, never a pass or fail. Full runs: build/release/bench/bench_<name>.
#   bash scripts/bench.sh [build dir] [min time per benchmark, seconds]
# A benchmark that needs what the machine lacks (a GPU, a sound device) is reported and passed over;
# the headless ones (game, tween) must run.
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
exit $failed
