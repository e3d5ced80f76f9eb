#!/usr/bin/env bash
# The browser build's checks: the game compiled to WebAssembly plays level 3 under node to the same
# trace as the native build, then the browser tests in headless chromium.
# usage: tests/web/run.sh NATIVE_TOYBELT   (after scripts/web.sh --build-only)
set -u
cd "$(dirname "$0")/../.."
native=$1
fail=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
args=(sim --content content --bot --level 3 --seconds 40 --trace - --state)
"$native" "${args[@]}" --data-dir "$scratch/n" >"$scratch/native.txt" 2>/dev/null
node --no-experimental-fetch build/web/apps/toybelt.js "${args[@]}" --data-dir "$scratch/w" >"$scratch/wasm.txt" 2>/dev/null
if [ -s "$scratch/native.txt" ] && cmp -s "$scratch/native.txt" "$scratch/wasm.txt"; then
    echo "ok: the WebAssembly build plays to the native build's trace ($(wc -l <"$scratch/native.txt") lines)"
else
    echo "FAIL: the WebAssembly build's trace differs from the native one"
    diff "$scratch/native.txt" "$scratch/wasm.txt" | head -n 5
    fail=1
fi
(cd tests/web && npm install --no-audit --no-fund --silent >/dev/null 2>&1) ||
    echo "note: npm install in tests/web failed; the browser tests will skip"
node tests/web/browser_test.mjs build/web build/web/phone.png || fail=1
exit $fail
