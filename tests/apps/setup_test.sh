#!/usr/bin/env bash
# The set-up comes in tiers: playing installs no test or browser toolchain, the browser build adds
# its own, testing adds everything (CI runs scripts/test.sh on a fresh machine). Listed with
# --dry-run, which installs nothing.
# usage: setup_test.sh <source dir>
set -u
src=$1
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }
list() { bash "$src/scripts/setup.sh" --dry-run "$1" | sed -n 's/^setup [a-z ]*: \([^m].*\)$/\1/p' | head -n 1 | tr ' ' '\n'; }
play=$(list play) web=$(list web) test=$(list test)
has() { grep -qx -- "$2" <<<"$1"; }
check "the play tier lists the compiler and the game's libraries" 'has "$play" cmake && has "$play" libsdl2-dev && has "$play" libbullet-dev'
for p in mono-runtime emscripten chromium libgtest-dev clang xvfb; do
    check "the play tier leaves out $p" '! has "$play" $p'
done
check "the web tier adds emscripten to what playing needs" 'has "$web" emscripten && has "$web" libglm-dev && ! has "$web" mono-runtime && ! has "$web" chromium'
missing_from_test=$(comm -23 <(printf "%s\n%s\n" "$play" "$web" | sort -u) <(sort -u <<<"$test"))
check "the test tier holds every other tier" '[[ -z "$missing_from_test" ]]'
for p in libgtest-dev mono-mcs chromium xvfb xdotool ffmpeg sox clang-format libclang-rt-14-dev emscripten; do
    check "the test tier installs $p" 'has "$test" $p'
done
check "scripts/run.sh sets up the play tier" 'grep -qx "bash scripts/setup.sh play" "$src/scripts/run.sh"'
check "scripts/web.sh sets up the web tier" 'grep -qx "bash scripts/setup.sh web" "$src/scripts/web.sh"'
check "scripts/test.sh (and so CI) sets up the test tier" 'grep -qx "bash scripts/setup.sh test" "$src/scripts/test.sh" && grep -q "scripts/test.sh" "$src/.ci/run"'
bash "$src/scripts/setup.sh" --dry-run nonsense >/dev/null 2>&1; rc=$?
check "an unknown tier is refused, exit 2" '[[ $rc -eq 2 ]]'
exit $fail
