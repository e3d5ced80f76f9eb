#!/usr/bin/env bash
# The browser build's checks: the game compiled to WebAssembly plays level 3 under node to the same
# trace as the native build, the packed font (cut down to the characters the engine draws) draws the
# game's pictures as the whole font does, the bundled server's answers, then the browser tests in
# headless chromium.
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
# The same pictures with the packed font as with the whole one: the start panel, play, the level's end.
if [ -f build/web/font-subset.ttf ]; then
    cp -r content "$scratch/content"
    cp build/web/font-subset.ttf "$scratch/content/Fonts/DejaVuSans.ttf"
    pictures() {  # CONTENT OUT_PREFIX
        "$native" sim --content "$1" --level 1 --bot --seconds 12 --shot-size 390x844 --data-dir "$2-data" \
            --shot "0.2:$2-a.png" --shot "4:$2-b.png" --shot "11:$2-c.png" >/dev/null 2>&1
    }
    if pictures content "$scratch/full" && pictures "$scratch/content" "$scratch/cut"; then
        same=1
        for f in a b c; do cmp -s "$scratch/full-$f.png" "$scratch/cut-$f.png" || same=0; done
        if [ "$same" -eq 1 ]; then
            echo "ok: the packed font draws the game's pictures as the whole font does"
        else
            echo "FAIL: pictures drawn with the packed font differ from those with the whole font"
            fail=1
        fi
    else
        echo "note: no pictures here (no offscreen GL); the packed font was not compared"
    fi
fi
node tests/web/serve_test.mjs || fail=1
(cd tests/web && npm install --no-audit --no-fund --silent >/dev/null 2>&1) ||
    echo "note: npm install in tests/web failed; the browser tests will skip"
node tests/web/browser_test.mjs build/web build/web/phone.png || fail=1
exit $fail
