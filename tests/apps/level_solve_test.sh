#!/usr/bin/env bash
# The solver wins the given levels, and each script it prints, fed to `toybelt sim --level N`,
# ends in Completed.
# usage: level_solve_test.sh <toybelt binary> <content dir> <scratch dir> LEVEL...
set -u
bin=$1 content=$2 scratch=$3
shift 3
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }
rm -rf "$scratch" && mkdir -p "$scratch"
for n in "$@"; do
    out=$("$bin" level solve "$content/Levels/Level$n.json" --no-tightness --max-seconds 900 2>>"$scratch/log"); rc=$?
    script=$(printf '%s\n' "$out" | grep '^--tap ' | head -n 1)
    check "level $n has a winning script" '[[ $rc -eq 0 && -n "$script" ]]'
    seconds=$(printf '%s\n' "$out" | sed -n 's/.*--seconds \([0-9]*\) .*/\1/p' | head -n 1)
    # shellcheck disable=SC2086
    state=$("$bin" sim --content "$content" --data-dir "$scratch/data" --level "$n" --seconds "${seconds:-60}" \
            $script --state 2>>"$scratch/log" | tail -n 1)
    check "level $n: the script wins through sim" '[[ "$state" == *"\"gameState\":\"Completed\""* ]]'
done
if grep -qiE "error|sanitizer" "$scratch/log"; then echo "FAIL: errors logged:"; grep -iE "error|sanitizer" "$scratch/log" | head; fail=1; fi
exit $fail
