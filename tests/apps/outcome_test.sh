#!/usr/bin/env bash
# Level outcomes that do not depend on what came before: the taps that win a level from a fresh
# start win it whenever it starts. For levels 1 to 5 the solver's winning taps are replayed after a
# restart at every tenth of a second over two fail-check periods (a toy placed beforehand sets the
# fail check going), and after the level before it was won and left with Next.
# usage: outcome_test.sh <toybelt binary> <content dir> <scratch dir> [step]
set -u
bin=$1 content=$2 scratch=$3 step=${4:-0.1}
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }
rm -rf "$scratch" && mkdir -p "$scratch"

# The level's winning taps as "time:name" words; empty when the solver finds none.
taps_of() {
    "$bin" level solve "$content/Levels/Level$1.json" 2>/dev/null | sed -n 2p | sed 's/--tap //g'
}
# The given taps, each moved `by` seconds later, as --tap flags.
shifted() {
    local by=$1
    shift
    for t in "$@"; do printf -- '--tap %s:%s ' "$(echo "$by + ${t%%:*}" | bc -l)" "${t#*:}"; done
}
state_of() { grep -o '"gameState":"[A-Za-z]*"' | tail -n 1 | cut -d'"' -f4; }

out=$("$bin" sim --content "$content" --data-dir "$scratch/repro" --level 1 --tap 0.2:Toy1 --tap 0.45:Toy2 --tap 0.7:Toy3 \
    --click 9:NextButton --tap 10.0:Toy1 --tap 10.08:Toy3 --tap 10.3:Toy2 --seconds 20 --state 2>/dev/null)
check "the last free slot taken just before a fail check does not lose level 2" \
    '[[ $(state_of <<<"$out") == Playing ]] && grep -q "\"levelsFailed\":0" <<<"$out"'

for level in 1 2 3 4 5; do
    read -r -a taps <<<"$(taps_of "$level")"
    if [[ ${#taps[@]} -eq 0 ]]; then
        check "level $level has a winning tap script" false
        continue
    fi
    fresh=$("$bin" sim --content "$content" --data-dir "$scratch/d" --level "$level" $(shifted 0 "${taps[@]}") \
        --seconds 30 --state 2>/dev/null | state_of)
    check "level $level: the solver's taps win from a fresh start" '[[ $fresh == Completed ]]'
    # Toy1 placed at 0.15 s starts the fail check; the restart at `at` puts the level's start
    # anywhere in its period. The level loads one frame step after the click, as it does at 0.1 s
    # from a fresh start, so the taps keep their times from the level's start.
    lost=""
    for at in $(seq 1.0 "$step" 4.9); do
        got=$("$bin" sim --content "$content" --data-dir "$scratch/d" --level "$level" --tap 0.15:Toy1 \
            --click "$at:RestartButton" $(shifted "$at" "${taps[@]}") --seconds "$(echo "$at + 30" | bc)" --state \
            2>/dev/null | state_of)
        [[ $got == Completed ]] || lost+=" $at($got)"
    done
    check "level $level: the same taps win after a restart at any moment of the fail check's period" \
        '[[ -z "$lost" ]] || { echo "  not won after a restart at:$lost"; false; }'
done

# The level before won, then Next at moments over two periods: the next level starts wherever the
# last one left the fail check.
read -r -a first <<<"$(taps_of 1)"
read -r -a second <<<"$(taps_of 2)"
lost=""
for at in $(seq 8.0 "$step" 11.9); do
    got=$("$bin" sim --content "$content" --data-dir "$scratch/d" --level 1 $(shifted 0 "${first[@]}") \
        --click "$at:NextButton" $(shifted "$at" "${second[@]}") --seconds "$(echo "$at + 30" | bc)" --state \
        2>/dev/null | state_of)
    [[ $got == Completed ]] || lost+=" $at($got)"
done
check "level 2's winning taps win after Next at any moment" \
    '[[ -z "$lost" ]] || { echo "  not won after Next at:$lost"; false; }'

# Every try winnable: a conveyor in random runs draws only among the draws `level check` proves,
# so the bot wins level 19 at its first try whatever the run's seed.
lost=""
for seed in $(seq 1 20); do
    first=$("$bin" sim --content "$content" --data-dir "$scratch/bot$seed" --level 19 --seed "$seed" --bot --seconds 120 \
        --trace - 2>/dev/null | grep -o '"event":"OnLevel\(Completed\|Failed\)"' | head -n 1 | cut -d'"' -f4)
    [[ $first == OnLevelCompleted ]] || lost+=" $seed(${first:-undecided})"
done
check "the bot wins level 19 at its first try for seeds 1 to 20" \
    '[[ -z "$lost" ]] || { echo "  first outcome not a win for seeds:$lost"; false; }'

# The check proves each listed draw, and names the level and the draw that fails.
cp -r "$content" "$scratch/draws"
sed -i 's/"winnableSeeds": \[[0-9, ]*\]/"winnableSeeds": [7, 2]/' "$scratch/draws/Levels/Level19.json"
"$bin" level check "$scratch/draws/Levels/Level19.json" --content "$scratch/draws" >/dev/null 2>"$scratch/draws.err"
rc=$?
check "level check fails a listed draw it cannot prove, naming the level and the seed" \
    '[[ $rc -eq 1 ]] && [[ $(grep -c "Level19.json: .*winnableSeeds: draw seed" "$scratch/draws.err") -eq 1 ]] &&
     grep -q "Level19.json: .*winnableSeeds: draw seed 2 " "$scratch/draws.err"'
sed -i 's/"winnableSeeds": \[[0-9, ]*\], //' "$scratch/draws/Levels/Level19.json"
"$bin" level check "$scratch/draws/Levels/Level19.json" --content "$scratch/draws" >/dev/null 2>"$scratch/draws.err"
rc=$?
check "level check fails a random conveyor that lists no draws" \
    '[[ $rc -eq 1 ]] && grep -q "Level19.json: Conveyor: BoxTrail.objectTrailData.winnableSeeds: the conveyor draws at random but lists no draws" "$scratch/draws.err"'
out=$("$bin" level check "$content/Levels/Level19.json" 2>&1)
check "level check proves every listed draw of level 19" 'grep -q "every draw proved winnable: seeds 7, " <<<"$out"'

# After the last level the game goes on with the later levels while the shown number counts.
loads=$("$bin" sim --content "$content" --data-dir "$scratch/after" --level 20 --seconds 4 --key 1:N --key 2:N --trace - \
    2>/dev/null | grep -o '"event":"OnLevelLoaded","level":[0-9]*' | grep -o '[0-9]*$' | tr '\n' ' ')
state=$("$bin" sim --content "$content" --data-dir "$scratch/after2" --level 20 --seconds 2 --key 1:N --state 2>/dev/null | tail -n 1)
check "after level 20 come level 13 shown as 21, then 14 shown as 22" \
    '[[ "$loads" == "20 21 22 " ]] && grep -q "\"originalLevel\":13,\"fakeLevel\":21,.*\"levelObject\":\"Level13\"" <<<"$state"'

exit $fail
