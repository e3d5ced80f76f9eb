#!/usr/bin/env bash
# The character sample scene through the headless runner: every character arrives, a second run
# gives the same positions to the last digit, and a scene that does not exist is refused.
# usage: characters_test.sh <toybelt binary> <content dir> <scratch dir>
set -u
bin=$1 content=$2 scratch=$3
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }
rm -rf "$scratch" && mkdir -p "$scratch"

run() { "$bin" sim --content "$content" --data-dir "$scratch/data" --scene Samples/Characters --seconds 20 --state 2>/dev/null | tail -n 1; }
first=$(run)
second=$(run)
check "every character arrives" '[[ "$first" == *"\"allArrived\":true"* ]]'
check "the walker passes the trigger zone" '[[ "$first" == *"\"entered\":[\"Walker\"]"* ]]'
check "same seed, same positions" '[[ "$first" == "$second" ]]'

"$bin" sim --content "$content" --data-dir "$scratch/data" --scene Samples/NoSuchScene --seconds 1 >/dev/null 2>"$scratch/err"; rc=$?
check "a missing scene exits 1 naming it" '[[ $rc -eq 1 ]] && grep -q "Scenes/Samples/NoSuchScene" "$scratch/err"'
"$bin" sim --scene ../Main >/dev/null 2>"$scratch/err"; rc=$?
check "a scene name leaving the folder is a bad flag" '[[ $rc -eq 2 ]] && grep -q -- "--scene" "$scratch/err"'
exit $fail
