#!/usr/bin/env bash
# Whole-game checks through the headless runner: scripted taps win and lose, the order of the
# events on the road of a toy, and the bot wins the first levels.
# usage: play_test.sh <toybelt binary> <content dir> <scratch dir>
set -u
bin=$1 content=$2 scratch=$3
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }
rm -rf "$scratch" && mkdir -p "$scratch"
# Every run is a new player's: the save file of one run would carry its level and gold into the next.
run() { rm -rf "$scratch/data" && "$bin" sim --content "$content" --data-dir "$scratch/data" "$@" 2>>"$scratch/log"; }
# Line number of the first trace line containing both texts (0 when none).
first() { local l; l=$(awk -v a="$2" -v b="${3:-}" 'index($0,a) && index($0,b) {print NR; exit}' "$1"); echo "${l:-0}"; }

run --level 1 --tap 0.5:Toy1 --tap 1:Toy2 --tap 1.5:Toy3 --seconds 12 --trace - --state > "$scratch/win.txt"
check "scripted taps win level 1" 'tail -n 1 "$scratch/win.txt" | grep -q "\"gameState\":\"Completed\""'
check "OnLevelCompleted is raised" 'grep -q "\"event\":\"OnLevelCompleted\"" "$scratch/win.txt"'
# Toy1 is completed by its one delivered part: connected, completed, transfer done, in this order.
d=$(first "$scratch/win.txt" '"event":"OnToyCompleted"' '"toy":"Toy1"')
c=$(awk -v l=$((d - 1)) 'NR==l && /"event":"OnPartConnected"/ {print NR}' "$scratch/win.txt")
c=${c:-0}
t=$(first "$scratch/win.txt" '"event":"OnPartTransferDone"' '"toy":"Toy1"')
check "OnPartConnected, OnToyCompleted, OnPartTransferDone in order" '[[ $c -gt 0 && $c -lt $d && $d -lt $t ]]'
for toy in Toy1 Toy2 Toy3; do
    arrive=$(first "$scratch/win.txt" '"event":"OnToyTransferDone"' "\"toy\":\"$toy\"")
    deliver=$(first "$scratch/win.txt" '"event":"OnPartTransferDone"' "\"toy\":\"$toy\"")
    packaged=$(first "$scratch/win.txt" '"event":"OnToyPackaged"' "\"toy\":\"$toy\"")
    check "$toy arrives before its first delivery" '[[ $arrive -gt 0 && $arrive -lt $deliver ]]'
    check "$toy is packaged before a toy leaves after it" '[[ $packaged -gt 0 ]] && awk -v p=$packaged "NR>p && /OnToyLeft/ {f=1} END{exit !f}" "$scratch/win.txt"'
done

# Three toys the front (red) box cannot serve fill the slots: the fail check loses the level.
run --level 3 --tap 0.5:Toy2 --tap 1:Toy3 --tap 1.5:Toy5 --seconds 10 --trace - --state > "$scratch/lose.txt"
check "filling every slot loses level 3" 'tail -n 1 "$scratch/lose.txt" | grep -q "\"gameState\":\"Failed\""'
check "OnLevelFailed is raised" 'grep -q "\"event\":\"OnLevelFailed\"" "$scratch/lose.txt"'

run --level 4 --bot --seconds 30 --trace - > "$scratch/bot1.txt"
run --level 4 --bot --seconds 30 --trace - > "$scratch/bot2.txt"
check "a bot run repeats exactly" 'cmp -s "$scratch/bot1.txt" "$scratch/bot2.txt" && [[ -s "$scratch/bot1.txt" ]]'

# The bot taps greedily; the first levels are gentle enough for it. Every level is proven winnable
# by the solver (level_solve_test.sh), later ones with conveyor orders that punish a greedy tap.
for n in 1 2 3 4 5 6; do
    # The bot plays on after a win: the level's own outcome is the first one announced.
    outcome=$(run --level "$n" --bot --seconds 90 --trace - | grep -m1 -oE '"event":"OnLevel(Completed|Failed)"')
    check "the bot wins level $n" '[[ "$outcome" == *OnLevelCompleted* ]]'
done

# The screen UI: the bot starts on the start panel and plays on through Next.
run --bot --seconds 0.5 --state > "$scratch/start.txt"
check "a bot run opens on the start panel" 'tail -n 1 "$scratch/start.txt" | grep -q "\"panel\":\"StartPanel\""'
run --bot --seconds 300 --trace - --state > "$scratch/run.txt"
state=$(tail -n 1 "$scratch/run.txt")
won=$(grep -o '"levelsWon":[0-9]*' <<<"$state" | cut -d: -f2)
fake=$(grep -o '"fakeLevel":[0-9]*' <<<"$state" | cut -d: -f2)
gold=$(grep -o '"gold":[0-9]*' <<<"$state" | cut -d: -f2)
packaged=$(grep -c '"event":"OnToyPackaged"' "$scratch/run.txt")
first5=$(grep -oE '"event":"OnLevel(Completed|Failed)"' "$scratch/run.txt" | head -n 5 | grep -c Completed)
check "the bot plays at least five levels in a row through Next" '[[ ${won:-0} -ge 5 && $first5 -eq 5 ]]'
check "the level text is the level number shown" '[[ "$state" == *"\"levelText\":\"Level $fake\""* ]]'
# A coin still in the air at the end has not been added yet.
check "the gold total is the number of toys packaged" '[[ ${gold:--1} -le $packaged && ${gold:--1} -ge $((packaged - 1)) && $packaged -ge 5 ]]'
# Each coin lands 0.3 s (its punch) plus the flight after its toy was packaged, never before.
check "each OnUpdatedSource follows its toy's packaging by the coin's flight" 'awk '"'"'
    /"event":"OnToyPackaged"/ { match($0, /"time":[0-9.]+/); p[np++] = substr($0, RSTART + 7, RLENGTH - 7) + 0 }
    /"event":"OnUpdatedSource"/ { match($0, /"time":[0-9.]+/); t = substr($0, RSTART + 7, RLENGTH - 7) + 0;
        match($0, /"value":[0-9]+/); v = substr($0, RSTART + 8, RLENGTH - 8);
        if (v != nu + 1 || t < p[nu] + 0.74) bad = 1; nu++ }
    END { exit (bad || nu == 0) }'"'"' "$scratch/run.txt"'

# A loss, then Retry on the fail panel: the same level again. A win, then Next: the next level.
run --level 3 --tap 0.5:Toy2 --tap 1:Toy3 --tap 1.5:Toy5 --click 6:RetryButton --click 6.1:RetryButton --seconds 8 --state > "$scratch/retry.txt"
check "Retry after a loss replays the same level once" 'tail -n 1 "$scratch/retry.txt" | grep -q "\"fakeLevel\":3,.*\"gameState\":\"Playing\".*\"panel\":\"GamePanel\".*\"levelText\":\"Level 3\",\"levelsWon\":0,\"levelsFailed\":1"'
run --level 1 --tap 0.5:Toy1 --tap 1:Toy2 --tap 1.5:Toy3 --click 11:NextButton --click 11.05:NextButton --seconds 13 --state > "$scratch/next.txt"
check "Next after a win plays the next level, a double click only once" 'tail -n 1 "$scratch/next.txt" | grep -q "\"fakeLevel\":2,.*\"levelObject\":\"Level2\",\"gameState\":\"Playing\".*\"panel\":\"GamePanel\",\"gold\":3,\"levelText\":\"Level 2\",\"levelsWon\":1"'
# A tap on a button never reaches the toy under it: the restart button covers no toy, the start panel
# covers them all.
run --from-start --level 1 --tap 0.5:Toy1 --seconds 1 --trace - --state > "$scratch/covered.txt"
check "a tap on the start panel does not reach the toy under it" '! grep -q "OnToyTransferDone" "$scratch/covered.txt" && tail -n 1 "$scratch/covered.txt" | grep -q "\"panel\":\"GamePanel\""'

if grep -qiE "error|sanitizer" "$scratch/log"; then echo "FAIL: errors logged:"; grep -iE "error|sanitizer" "$scratch/log" | head; fail=1; fi
exit $fail
