#!/usr/bin/env bash
# The game in a browser: installs what is needed, builds the libraries and the game for WebAssembly
# (build/web/index.html with its .js, .wasm and packed content), then serves build/web/ on
# 127.0.0.1 and prints the address. --build-only stops after the build; --port N picks the port.
set -euo pipefail
cd "$(dirname "$0")/.."
port=8080 serve=1
while [ $# -gt 0 ]; do
    case "$1" in
        --build-only) serve=0 ;;
        --port) port=$2; shift ;;
        *) echo "web.sh: unknown argument '$1' (use --build-only, --port N)" >&2; exit 2 ;;
    esac
    shift
done
bash scripts/setup.sh web
export NODE_PATH=/usr/share/nodejs
bash scripts/web-deps.sh
cmake --preset web >/dev/null
cmake --build --preset web -j "${JOBS:-$(nproc 2>/dev/null || echo 2)}" --target toybelt_web toybelt
[ "$serve" -eq 1 ] || exit 0
exec node tests/web/serve.mjs build/web "$port"
