#!/usr/bin/env bash
# The browser build's checks: the game compiled to WebAssembly plays level 3 under node, from the
# content the page packs (build/web/content: files left out, JSON minified, the font cut down to the
# characters the engine draws), to the same trace as the native build from content/; the packed
# content draws the game's pictures as content/ does; the bundled server's answers, then the browser
# tests in headless chromium.
# usage: tests/web/run.sh NATIVE_TOYBELT   (after scripts/web.sh --build-only)
set -u
cd "$(dirname "$0")/../.."
native=$1
fail=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
play=(--bot --level 3 --seconds 40 --trace - --state)
"$native" sim --content content "${play[@]}" --data-dir "$scratch/n" >"$scratch/native.txt" 2>/dev/null
node --no-experimental-fetch build/web/apps/toybelt.js sim --content build/web/content "${play[@]}" \
    --data-dir "$scratch/w" >"$scratch/wasm.txt" 2>/dev/null
if [ -s "$scratch/native.txt" ] && cmp -s "$scratch/native.txt" "$scratch/wasm.txt"; then
    echo "ok: the WebAssembly build plays the packed content to the native build's trace ($(wc -l <"$scratch/native.txt") lines)"
else
    echo "FAIL: the WebAssembly build's trace differs from the native one"
    diff "$scratch/native.txt" "$scratch/wasm.txt" | head -n 5
    fail=1
fi
# The same pictures from the packed content as from content/: the start panel, play, the level's end,
# and the tutorial's hand over a level nobody plays.
if [ -d build/web/content ]; then
    pictures() {  # CONTENT OUT_PREFIX
        "$native" sim --content "$1" --level 1 --bot --seconds 12 --shot-size 390x844 --data-dir "$2-data" \
            --shot "0.2:$2-a.png" --shot "4:$2-b.png" --shot "11:$2-c.png" >/dev/null 2>&1 &&
            "$native" sim --content "$1" --level 1 --seconds 3 --shot-size 390x844 --data-dir "$2-idle" \
                --shot "2.5:$2-d.png" >/dev/null 2>&1
    }
    if pictures content "$scratch/full" && pictures build/web/content "$scratch/cut"; then
        same=1
        for f in a b c d; do cmp -s "$scratch/full-$f.png" "$scratch/cut-$f.png" || same=0; done
        if [ "$same" -eq 1 ]; then
            echo "ok: the packed content draws the game's pictures as content/ does"
        else
            echo "FAIL: pictures drawn from the packed content differ from those drawn from content/"
            fail=1
        fi
    else
        echo "note: no pictures here (no offscreen GL); the packed content was not compared"
    fi
fi
node tests/web/serve_test.mjs || fail=1
(cd tests/web && npm install --no-audit --no-fund --silent >/dev/null 2>&1) ||
    echo "note: npm install in tests/web failed; the browser tests will skip"
node tests/web/browser_test.mjs build/web build/web/phone.png || fail=1
exit $fail
