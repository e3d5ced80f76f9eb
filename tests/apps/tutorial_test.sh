#!/usr/bin/env bash
# The first level teaches: the tutorial's hints come once each, at their moments, and are kept.
# usage: tutorial_test.sh <toybelt binary> <content dir> <scratch dir>
set -u
bin=$1 content=$2 scratch=$3
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }
rm -rf "$scratch" && mkdir -p "$scratch"
hint() { grep -o '"hint":.*' | tail -n 1; }
sim() { "$bin" sim --content "${content_dir:-$content}" "$@" 2>/dev/null; }

first=$(sim --data-dir "$scratch/a" --level 1 --seconds 2 --shot 2:"$scratch/first.png" --shot-size 390x844 --state | hint)
check "a first run of level 1 points the hand at Toy1 with the first hint's words" \
    '[[ $first == "\"hint\":{\"index\":0,\"text\":\"Tap a toy to send it to a free slot.\",\"hand\":\"Toy1\"}}" && -s "$scratch/first.png" ]]'
again=$(sim --data-dir "$scratch/a" --level 1 --seconds 2 --state | hint)
check "a second run does not show it again (it was kept in the save file)" '[[ $again == "\"hint\":null}" ]]'

early=$(sim --data-dir "$scratch/b" --level 1 --seconds 0.8 --state | hint)
check "the hint waits its initial delay" '[[ $early == "\"hint\":null}" ]]'
behind=$(sim --data-dir "$scratch/c" --level 1 --from-start --seconds 3 --state | hint)
check "the hint waits for play: not behind the start panel" '[[ $behind == "\"hint\":null}" ]]'
done_=$(sim --data-dir "$scratch/d" --level 1 --tap 1.5:Toy1 --seconds 2.4 --state | hint)
check "the hand goes once the player has sent the toy to a slot" '[[ $done_ == "\"hint\":null}" ]]'

belt=$(sim --data-dir "$scratch/e" --level 1 --tap 1.5:Toy1 --seconds 3.6 --trace - --state)
first_delivery=$(grep -m1 -o '"time":[0-9.]*,"event":"OnPartTransferDone"' <<<"$belt" | cut -d: -f2 | cut -d, -f1)
check "the second hint comes after the first part delivered (what the belt does)" \
    '[[ -n $first_delivery ]] && [[ $(hint <<<"$belt") == "\"hint\":{\"index\":1,\"text\":\"Boxes bring parts to toys of their colour.\",\"hand\":null}}" ]]'
won=$(sim --data-dir "$scratch/w" --level 1 --tap 1.5:Toy1 --tap 1.7:Toy2 --tap 1.9:Toy3 --seconds 6.4 --trace - --state)
check "the win card takes the screen: the belt hint still up when the level is won goes" \
    'grep -q "\"event\":\"OnLevelCompleted\"" <<<"$won" && grep -q "\"panel\":\"SuccessPanel\"" <<<"$won" && [[ $(hint <<<"$won") == "\"hint\":null}" ]]'
blocked=$(sim --data-dir "$scratch/f" --level 2 --tap 0.15:Toy3 --seconds 1 --state | hint)
check "the third hint comes at the first blocked tap, the hand on the toy" \
    '[[ $blocked == "\"hint\":{\"index\":2,\"text\":\"A toy behind another cannot leave yet.\",\"hand\":\"Toy3\"}}" ]]'

# A hint without words is passed over and left unmarked; the others still come.
cp -r "$content" "$scratch/empty"
sed -i 's/"text": "Tap a toy to send it to a free slot."/"text": ""/' "$scratch/empty/Tutorial/TapAToy.json"
none=$(content_dir="$scratch/empty" sim --data-dir "$scratch/g" --level 1 --seconds 2 --state | hint)
blocked2=$(content_dir="$scratch/empty" sim --data-dir "$scratch/g" --level 2 --tap 0.15:Toy3 --seconds 1 --state | hint)
check "a hint with no text is skipped" '[[ $none == "\"hint\":null}" && $blocked2 == *"\"index\":2"* ]]'

# Saving off: each run is a first run.
cp -r "$content" "$scratch/nosave"
sed -i 's/"isSavingOn": true/"isSavingOn": false/' "$scratch/nosave/Scenes/Main.json"
content_dir="$scratch/nosave" sim --data-dir "$scratch/h" --level 1 --seconds 2 >/dev/null
off=$(content_dir="$scratch/nosave" sim --data-dir "$scratch/h" --level 1 --seconds 2 --state | hint)
check "with saving off the first hint comes again" '[[ $off == *"\"index\":0"* ]]'

exit $fail
