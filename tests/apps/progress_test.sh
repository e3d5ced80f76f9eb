#!/usr/bin/env bash
# Progress kept between runs: the level reached and the gold earned survive a relaunch from the same
# data folder, a .NET reader finds them in the file, an older file starts at level 1 with no coins,
# unusable values start there with one warning and keep the rest of the file, and a game with
# saving off starts afresh.
# usage: progress_test.sh <toybelt binary> <content dir> <scratch dir> [mono] [SaveDataPeer.exe]
set -u
bin=$1 content=$2 scratch=$3 mono=${4:-} peer=${5:-}
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }
rm -rf "$scratch" && mkdir -p "$scratch"
field() { grep -o "\"$1\":[^,}]*" | tail -n 1 | cut -d: -f2 | tr -d '"'; }
sim() { "$bin" sim --content "$content" "$@"; }

# Levels 1 and 2 won by taps; the pause comes on level 2's success panel, before Next.
sim --data-dir "$scratch/run" --level 1 --tap 0.15:Toy1 --tap 0.1666:Toy2 --tap 0.1833:Toy3 --click 9:NextButton \
    --tap 9.15:Toy1 --tap 9.2166:Toy3 --tap 9.2333:Toy2 --tap 11.25:Toy4 --seconds 19 --pause-at 18.5 --state \
    >"$scratch/first.txt" 2>/dev/null
won=$(field levelsWon <"$scratch/first.txt")
gold=$(field gold <"$scratch/first.txt")
check "the first run wins levels 1 and 2 and earns coins" '[[ $won == 2 && ${gold:-0} -gt 0 ]]'
sim --data-dir "$scratch/run" --seconds 1 --state >"$scratch/second.txt" 2>"$scratch/second.err"
check "the second run starts at level 3 with the same gold" \
    'grep -q "\"originalLevel\":3,\"fakeLevel\":3,.*\"levelObject\":\"Level3\"" "$scratch/second.txt" &&
     [[ $(field gold <"$scratch/second.txt") == "$gold" ]] && ! grep -qi warn "$scratch/second.err"'

if [[ -n $mono && -x $mono && -f $peer ]]; then
    shown=$("$mono" "$peer" show "$scratch/run/SaveData.quorl" 2>&1)
    check ".NET reads level 3 and the gold from the game's file" \
        '[[ "$shown" == "originalLevel=3 fakeLevel=3 sources=[$gold] "* ]] || { echo "  $shown"; false; }'

    # A file written before levels and coins were kept: zeros and no amounts.
    mkdir -p "$scratch/old"
    "$mono" "$peer" write "$scratch/old/SaveData.quorl" 0 0 null 0 1 '[1,0,0,0,0,0,0,0,0,0,0,0]' >/dev/null
    sim --data-dir "$scratch/old" --seconds 1 --state >"$scratch/old.txt" 2>"$scratch/old.err"
    check "an older file starts at level 1 with no coins, silently" \
        'grep -q "\"originalLevel\":1,\"fakeLevel\":1," "$scratch/old.txt" && [[ $(field gold <"$scratch/old.txt") == 0 ]] &&
         ! grep -qi warn "$scratch/old.err"'

    # Values no run can have written start at level 1 or with no coins, one warning each, and the
    # rest of the file is kept. Each line: level, shown level, amounts; then the level and gold expected.
    while read -r lv fk src expect_level expect_gold; do
        rm -rf "$scratch/bad" && mkdir -p "$scratch/bad"
        "$mono" "$peer" write "$scratch/bad/SaveData.quorl" "$lv" "$fk" "$src" 0 1 '[1,0,0,0,0,0,0,0,0,0,0,0]' >/dev/null
        sim --data-dir "$scratch/bad" --seconds 1 --pause-at 0.5 --state >"$scratch/bad.txt" 2>"$scratch/bad.err"
        after=$("$mono" "$peer" show "$scratch/bad/SaveData.quorl" 2>&1)
        check "a file with level $lv (shown $fk) and amounts $src: level $expect_level, $expect_gold coins, one warning, the rest kept" \
            '[[ $(field originalLevel <"$scratch/bad.txt") == "$expect_level" && $(field gold <"$scratch/bad.txt") == "$expect_gold" &&
               $(grep -ci "warn" "$scratch/bad.err") -eq 1 && "$after" == *"isHapticEnabled=True tutorials=[1,"* ]] ||
             { cat "$scratch/bad.err"; echo "  $after"; false; }'
    done <<'CASES'
-3 -3 [5] 1 5
40 40 [5] 1 5
3 2 [5] 1 5
2 2 [NaN] 2 0
2 2 [-4] 2 0
2 2 [Infinity] 2 0
2 2 [5,5] 2 0
2 2 [] 2 0
CASES
else
    echo "skip: no mono and .NET peer: the file is not read by .NET here"
fi

# Saving off: a stored file is not used; the run starts at level 1 with no coins.
cp -r "$content" "$scratch/nosave"
sed -i 's/"isSavingOn": true/"isSavingOn": false/' "$scratch/nosave/Scenes/Main.json"
cp -r "$scratch/run" "$scratch/run-off"
"$bin" sim --content "$scratch/nosave" --data-dir "$scratch/run-off" --seconds 1 --state >"$scratch/off.txt" 2>/dev/null
check "with saving off a stored file is not used" \
    'grep -q "\"isSavingOn\": false" "$scratch/nosave/Scenes/Main.json" &&
     grep -q "\"originalLevel\":1,\"fakeLevel\":1," "$scratch/off.txt" && [[ $(field gold <"$scratch/off.txt") == 0 ]]'

exit $fail
