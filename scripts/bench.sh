#!/usr/bin/env bash
# Runs every benchmark of a built preset (default release) briefly: CI checks that they build and run;
# the figures are for reading, never a pass or fail. Full runs: build/release/bench/bench_<name>.
#   bash scripts/bench.sh [build dir] [min time per benchmark, seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build/release}"
min_time="${2:-0.01}"
shopt -s nullglob
benches=("$dir"/bench/bench_*)
if [ ${#benches[@]} -eq 0 ]; then
    echo "bench: no benchmarks in $dir/bench (is Google Benchmark installed?)" >&2
    exit 1
fi
for b in "${benches[@]}"; do
    [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    "$b" --benchmark_min_time="$min_time" --benchmark_format=console
done
