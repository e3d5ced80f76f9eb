#!/usr/bin/env bash
# Whole-game checks through the headless runner: scripted taps win and lose, the order of the
# events on the road of a toy, and the bot wins the first levels.
# usage: play_test.sh <toybelt binary> <content dir> <scratch dir>
set -u
bin=$1 content=$2 scratch=$3
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }
rm -rf "$scratch" && mkdir -p "$scratch"
run() { "$bin" sim --content "$content" --data-dir "$scratch/data" "$@" 2>>"$scratch/log"; }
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
    state=$(run --level "$n" --bot --seconds 90 --state | tail -n 1)
    check "the bot wins level $n" '[[ "$state" == *"\"gameState\":\"Completed\""* ]]'
done
if grep -qiE "error|sanitizer" "$scratch/log"; then echo "FAIL: errors logged:"; grep -iE "error|sanitizer" "$scratch/log" | head; fail=1; fi
exit $fail
