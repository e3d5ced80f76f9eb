#!/usr/bin/env bash
# The sanitizer build draws without a leak report at exit: the GL driver's memory stays reachable
# (the driver stays loaded), so no suppression is needed for it.
# usage: leaks_test.sh <toybelt binary (sanitizer build)> <content dir> <scratch dir>
set -u
bin=$1 content=$2 scratch=$3
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }
rm -rf "$scratch" && mkdir -p "$scratch"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS= "$bin" sim --content "$content" --data-dir "$scratch/data" \
    --level 1 --seconds 1 --shot 0.5:"$scratch/a.png" --shot-size 390x844 >/dev/null 2>"$scratch/err"; rc=$?
check "--shot under the sanitizers: exit 0, a picture, no leak report" \
    '[[ $rc -eq 0 && -s "$scratch/a.png" ]] && ! grep -q "LeakSanitizer" "$scratch/err"'
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS="suppressions=$(dirname "$0")/../../scripts/lsan.supp:print_suppressions=0" \
    "$bin" sim --content "$content" --data-dir "$scratch/data" --level 1 --seconds 1 --shot 0.5:"$scratch/b.png" \
    >/dev/null 2>"$scratch/err"; rc=$?
check "the shared suppressions file reads (as CI and the README use it): exit 0, nothing on stderr" \
    '[[ $rc -eq 0 && ! -s "$scratch/err" ]]'
exit $fail
