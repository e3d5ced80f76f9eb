#!/usr/bin/env bash
# The layers stand in the order platform < template < game < apps: a source file may include only
# headers of its own layer and of the layers below it ("platform/...", "template/...", "game/...",
# "apps/..." from the repository root). Tests, benchmarks, fuzzers and examples sit outside the layers
# and may include any of them. The engine's own header, "platform/scene/Engine.h" (its state and inner
# steps), is for the engine's source files in platform/scene/ alone: everything else, tests included,
# includes its public face, "platform/scene/EngineApi.h". Prints each include against these rules and
# exits 1 when there is one.
# Usage: scripts/check_layers.sh [ROOT]   (ROOT defaults to the repository)
set -euo pipefail
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root"

dirs=()
for layer in platform template game apps; do
    [ -d "$layer" ] && dirs+=("$layer")
done
[ ${#dirs[@]} -gt 0 ] || { echo "layers: no platform, template, game or apps folder under $root" >&2; exit 2; }

# grep prints FILE:LINE:TEXT for every quoted include of a layer's header; awk compares the layers.
status=0
{ grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.inl' \
       '^[[:space:]]*#[[:space:]]*include[[:space:]]*"(platform|template|game|apps)/' "${dirs[@]}" || true; } |
awk '
BEGIN { rank["platform"] = 0; rank["template"] = 1; rank["game"] = 2; rank["apps"] = 3; bad = 0 }
{
    split($0, parts, ":")
    file = parts[1]; line = parts[2]
    split(file, path, "/"); own = path[1]
    match($0, /"(platform|template|game|apps)\//)
    target = substr($0, RSTART + 1, RLENGTH - 2)
    if (rank[target] > rank[own]) {
        printf "%s:%s: the %s layer includes \"%s/...\", a layer above it\n", file, line, own, target > "/dev/stderr"
        bad++
    }
}
END {
    if (bad > 0) {
        printf "layers: %d include(s) against the order platform < template < game < apps\n", bad > "/dev/stderr"
        exit 1
    }
    print "layers: every include keeps to the order platform < template < game < apps"
}' || status=1

# The engine's own header, outside the engine.
own=()
for dir in platform template game apps tests bench examples fuzz; do
    [ -d "$dir" ] && own+=("$dir")
done
inside=$({ grep -rnE --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.inl' \
              '^[[:space:]]*#[[:space:]]*include[[:space:]]*"platform/scene/Engine\.h"' "${own[@]}" || true; } |
         grep -v '^platform/scene/' || true)
if [ -n "$inside" ]; then
    while IFS= read -r hit; do
        printf '%s: includes "platform/scene/Engine.h", the engine'"'"'s own header; include "platform/scene/EngineApi.h"\n' \
            "$(cut -d: -f1-2 <<<"$hit")" >&2
    done <<<"$inside"
    echo "layers: the engine's own header is included outside platform/scene/" >&2
    status=1
fi
exit $status
