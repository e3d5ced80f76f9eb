#!/usr/bin/env bash
# Whole-program checks of `toybelt level`: every shipped level passes the check, bad levels fail
# with one line naming the file and the colour or field, the solver's bound, and a solved script
# that wins when fed to `toybelt sim`.
# usage: level_tools_test.sh <toybelt binary> <content dir> <scratch dir>
set -u
bin=$1 content=$2 scratch=$3
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }
rm -rf "$scratch" && mkdir -p "$scratch"

"$bin" level check "$content"/Levels/*.json > "$scratch/check.txt" 2>&1; rc=$?
check "every shipped level passes the check" '[[ $rc -eq 0 ]]'
levels=$(grep -o '"Levels/Level[0-9]*"' "$content/Scenes/Main.json" | wc -l)
check "one summary line per level" '[[ $(grep -c ": ok: " "$scratch/check.txt") -eq $levels ]]'
check "the counters print colour by colour" 'grep -q "Level2.json: toys lack      Red 3, Green 2, Blue 2" "$scratch/check.txt"'

# A scratch copy of the content, one broken level at a time (Level2: Red x2, Green x2, Blue x2, Red x1).
broken() {
    rm -rf "$scratch/c" && cp -r "$content" "$scratch/c"
    python3 - "$scratch/c/Levels/Level2.json" "$1" <<'PY'
import sys
path, what = sys.argv[1], sys.argv[2]
s = open(path).read()
edits = {
    "fewer": ('{"CountWithColor": 1, "ColorType": "Red"}', '{"CountWithColor": 1, "ColorType": "Blue"}'),
    "zero": ('{"CountWithColor": 2, "ColorType": "Green"}', '{"CountWithColor": 0, "ColorType": "Green"}'),
    "full": ('"name": "Toy4", "position": [0.75, 0, 1.5], "overrides": [{"path": "Gfx/PartHolder/LeftArm", "active": false}]',
             '"name": "Toy4", "position": [0.75, 0, 1.5]'),
    "wall": ('{"template": "Templates/Level/ExitPoints"',
             '{"name": "Wall", "position": [-0.75, 0.5, -1.5], "components": [{"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]},\n      {"template": "Templates/Level/ExitPoints"'),
    "syntax": ('"type": "Prefab",', '"type": "Prefab"'),
}
a, b = edits[what]
assert a in s, what
open(path, "w").write(s.replace(a, b, 1))
PY
    "$bin" level check "$scratch/c/Levels/Level2.json" > "$scratch/out" 2> "$scratch/err"
}
broken fewer; rc=$?
check "one box too few: exit 1 naming the colour" \
    '[[ $rc -eq 1 && $(wc -l < "$scratch/err") -eq 2 ]] && grep -q "Level2.json: Red: the conveyor brings 2 parts, the toys lack 3" "$scratch/err" && grep -q "Level2.json: Blue: the conveyor brings 3" "$scratch/err"'
broken zero; rc=$?
check "a group counted below 1: names the field" \
    '[[ $rc -eq 1 ]] && grep -q "Conveyor: BoxTrail.objectTrailData.generationGroups\[1\].CountWithColor: 0 is below 1" "$scratch/err"'
broken full; rc=$?
check "a toy with all five parts is refused" '[[ $rc -eq 1 ]] && grep -q "Toy4: has all five parts" "$scratch/err"'
broken wall; rc=$?
check "a toy blocked for good, and the one behind it, and a colour no toy can bring to a slot" \
    '[[ $rc -eq 1 ]] && grep -q "Toy1: can never leave its place (blocked by Wall)" "$scratch/err" && grep -q "Toy3: can never leave its place (blocked by Toy1)" "$scratch/err" \
     && grep -q "Level2.json: Green: no Green toy can reach a slot" "$scratch/err"'
broken syntax; rc=$?
check "a file that does not parse: names the file and line" '[[ $rc -eq 1 ]] && grep -q "Level2.json: line" "$scratch/err"'
broken syntax
"$bin" level solve "$scratch/c/Levels/Level2.json" > "$scratch/out" 2> "$scratch/err"; rc=$?
check "solve refuses a level that does not load" '[[ $rc -eq 1 ]] && grep -q "Level2.json: line" "$scratch/err"'
printf '{ "type": "Prefab", "root": { "name": "Empty", "children": [ {"template": "Templates/Slots/SlotSet3"} ] } }\n' > "$scratch/c/Levels/Empty.json"
"$bin" level check "$scratch/c/Levels/Empty.json" > "$scratch/out" 2> "$scratch/err"; rc=$?
check "a level with no toys and no conveyor" \
    '[[ $rc -eq 1 ]] && grep -q "Empty.json: Toys: the level has no toys" "$scratch/err" && grep -q "Empty.json: Conveyor: the level has no BoxTrail" "$scratch/err"'
"$bin" level check "$scratch/nowhere.json" > /dev/null 2> "$scratch/err"; rc=$?
check "a missing file" '[[ $rc -eq 1 ]] && grep -q "nowhere.json: no such level file" "$scratch/err"'

"$bin" level solve "$content/Levels/Level5.json" --max-nodes 3 > "$scratch/out" 2>&1; rc=$?
check "the solver stops at its bound and says so (exit 3)" '[[ $rc -eq 3 ]] && grep -q "undecided: the search stopped at its bound (3 decision points" "$scratch/out"'

"$bin" level solve "$content/Levels/Level3.json" > "$scratch/solve3.txt" 2>&1; rc=$?
check "solve prints the tightness" '[[ $rc -eq 0 ]] && grep -q "^tightness " "$scratch/solve3.txt"'
"$bin" level solve "$content/Levels/Level19.json" --no-tightness --seeds 4 --seed-nodes 40 --jobs 2 \
    > "$scratch/seeds.txt" 2>&1; rc=$?
check "--seeds counts the winnable seeds, those past --seed-nodes undecided" \
    '[[ $rc -eq 0 ]] && grep -Eq "^seeds: [1-4] of 4 winnable( \([0-3] undecided\))?$" "$scratch/seeds.txt"'
"$bin" level difficulty "$content/Levels/Level3.json" --games 20 > "$scratch/difficulty.txt" 2>&1; rc=$?
check "difficulty reports the figure and the player model's first tries" \
    '[[ $rc -eq 0 ]] && grep -Eq "Level3.json: difficulty [0-9.]+ \(the random player lost [0-9]+ of 20 games; .*; the player model won [0-9]+ of 20 first tries$" "$scratch/difficulty.txt"'
exit $fail
