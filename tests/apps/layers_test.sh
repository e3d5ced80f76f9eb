#!/usr/bin/env bash
# The layer checker: quiet on the repository, and each include planted against the order in a small
# tree is reported with its file and line; includes down the order and of one's own layer pass. The
# engine's own header is refused outside platform/scene/, tests included.
# Usage: layers_test.sh REPO SCRATCH
set -euo pipefail
repo=$1
scratch=$2
check="$repo/scripts/check_layers.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }

bash "$check" "$repo" >/dev/null || fail "the repository breaks the layer order"

rm -rf "$scratch"
fixture() {  # a clean tree: every layer includes its own and the ones below
    rm -rf "$scratch/tree"
    mkdir -p "$scratch/tree"/{platform/math,platform/scene,template/Core,game/ToyModule,apps/toybelt,tests/platform}
    cd "$scratch/tree"
    printf '#include "platform/math/Math.h"\n#include <vector>\n' >platform/math/Math.cpp
    printf '#include "platform/scene/Engine.h"\n' >platform/scene/Transform.cpp
    printf '#include "platform/scene/EngineApi.h"\n' >platform/math/Bounds.cpp
    printf '#include "platform/math/Math.h"\n#include "template/Core/BaseMono.h"\n' >template/Core/BaseMono.cpp
    printf '#include "template/Core/BaseMono.h"\n#include "game/ToyModule/Toy.h"\n' >game/ToyModule/Toy.h
    printf '#include "game/ToyModule/Toy.h"\n#include "apps/toybelt/Runner.h"\n' >apps/toybelt/Main.cpp
    # Tests sit outside the layers: a platform test may draw a game scene.
    printf '#include "game/ToyModule/Toy.h"\n' >tests/platform/PictureTest.cpp
    cd - >/dev/null
}

fixture
bash "$check" "$scratch/tree" >/dev/null 2>&1 || fail "a tree that keeps the order is refused"

# file | planted line | what the report must name
cases=(
    'platform/math/Math.cpp|#include "game/ToyModule/Toy.h"|platform/math/Math.cpp:3: the platform layer includes "game/...'
    'platform/math/Math.cpp|#include "template/Core/BaseMono.h"|platform/math/Math.cpp:3: the platform layer includes "template/...'
    'template/Core/BaseMono.cpp|  #  include "apps/toybelt/Runner.h"|template/Core/BaseMono.cpp:3: the template layer includes "apps/...'
    'game/ToyModule/Toy.h|#include "apps/toybelt/Runner.h" // for the flags|game/ToyModule/Toy.h:3: the game layer includes "apps/...'
    'platform/math/Math.cpp|#include "platform/scene/Engine.h"|platform/math/Math.cpp:3: includes "platform/scene/Engine.h", the engine'"'"'s own header'
    'tests/platform/PictureTest.cpp|  # include "platform/scene/Engine.h"|tests/platform/PictureTest.cpp:2: includes "platform/scene/Engine.h"'
)
for entry in "${cases[@]}"; do
    IFS='|' read -r file planted expected <<<"$entry"
    fixture
    echo "$planted" >>"$scratch/tree/$file"
    if out=$(bash "$check" "$scratch/tree" 2>&1); then
        fail "planted '$planted' in $file passed the check"
    fi
    grep -qF "$expected" <<<"$out" || fail "planted '$planted' in $file: report lacks '$expected':
$out"
done

# A commented-out include and a system header of the same name are not includes of a layer.
fixture
printf '// #include "game/ToyModule/Toy.h"\n#include <game/nothing.h>\n' >>"$scratch/tree/platform/math/Math.cpp"
bash "$check" "$scratch/tree" >/dev/null 2>&1 || fail "a comment or a system header counted as an include"
echo "layers: all cases passed"
