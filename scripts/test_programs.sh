#!/usr/bin/env bash
# Runs each test program of a build as one process, once in its own order and once shuffled (ctest
# runs one process per test, which hides a test that leans on state an earlier one left behind).
# The shuffled run prints its seed; `--gtest_shuffle --gtest_random_seed=N` repeats it.
# Usage: scripts/test_programs.sh BUILD_DIR   (e.g. build/debug)
set -euo pipefail
build=${1:?usage: test_programs.sh BUILD_DIR}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp:print_suppressions=0}
seed=${TEST_SHUFFLE_SEED:-$(( $(date +%s) % 99999 + 1 ))}
failed=0
for name in platform_tests template_tests game_tests runner_tests render_tests; do
    program="$build/tests/$name"
    [ -x "$program" ] || { echo "test programs: $program is missing" >&2; exit 1; }
    env=()
    # llvmpipe gets two threads.
    [ "$name" = render_tests ] && env=(LP_NUM_THREADS=2)
    for order in whole shuffled; do
        args=(--gtest_brief=1)
        [ "$order" = shuffled ] && args+=(--gtest_shuffle "--gtest_random_seed=$seed")
        if env "${env[@]}" "$program" "${args[@]}" >"$build/tests/$name.$order.log" 2>&1; then
            echo "test programs: $name $order: passed"
        else
            echo "test programs: $name $order: FAILED (seed $seed; log in $build/tests/$name.$order.log)" >&2
            grep -E '^\[  FAILED  \]' "$build/tests/$name.$order.log" >&2 || tail -n 20 "$build/tests/$name.$order.log" >&2
            failed=1
        fi
    done
done
exit "$failed"
