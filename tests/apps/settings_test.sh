#!/usr/bin/env bash
# The settings panel by --click: sound and vibration switches (kept in the save file; sound off
# silences the game at once), the colour-symbol switch (kept in the settings file beside the save), a restart of the level, and the extra-slot booster bought with coins.
# usage: settings_test.sh <toybelt binary> <content dir> <scratch dir>
set -u
bin=$1 content=$2 scratch=$3
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }
rm -rf "$scratch" && mkdir -p "$scratch"
field() { grep -o "\"$1\":[^,}]*" | tail -n 1 | cut -d: -f2 | tr -d '"'; }

out=$("$bin" sim --content "$content" --data-dir "$scratch/a" --level 1 --seconds 3 --click 1:SettingsButton \
    --click 1.5:SoundButton --click 2:VibrationButton --click 2.5:CloseButton --state 2>/dev/null | tail -n 1)
check "the panel switches sound off and vibration on" \
    '[[ $(field sound <<<"$out") == false && $(field vibration <<<"$out") == true ]]'
again=$("$bin" sim --content "$content" --data-dir "$scratch/a" --level 1 --seconds 1 --state 2>/dev/null | tail -n 1)
check "both switches are kept for the next run" \
    '[[ $(field sound <<<"$again") == false && $(field vibration <<<"$again") == true ]]'
if command -v sox >/dev/null; then
    "$bin" sim --content "$content" --data-dir "$scratch/loud" --level 1 --bot --seconds 6 --audio-out "$scratch/on.wav" >/dev/null 2>&1
    "$bin" sim --content "$content" --data-dir "$scratch/a" --level 1 --bot --seconds 6 --audio-out "$scratch/off.wav" >/dev/null 2>&1
    on=$(sox "$scratch/on.wav" -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}')
    off=$(sox "$scratch/off.wav" -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}')
    check "sound off silences music and effects (peak $on with sound, $off without)" \
        'awk -v a="$on" -v b="$off" "BEGIN { exit !(a > 0.01 && b == 0) }"'
    "$bin" sim --content "$content" --data-dir "$scratch/mid" --level 1 --seconds 4 --tap 0.2:Toy1 --click 2:SettingsButton \
        --click 2.5:SoundButton --audio-out "$scratch/mid.wav" >/dev/null 2>&1
    after=$(sox "$scratch/mid.wav" -n trim 2.7 stat 2>&1 | awk '/Maximum amplitude/ {print $3}')
    check "switching the sound off silences what is playing at once" 'awk -v a="$after" "BEGIN { exit !(a == 0) }"'
else
    echo "skip: no sox to measure the sound"
fi

# The booster: 3 coins in this copy; level 1 earns 3, the slot is bought on level 2.
cp -r "$content" "$scratch/cheap"
sed -i 's/"extraSlotPrice": [0-9.]*/"extraSlotPrice": 3/' "$scratch/cheap/GameSettings/BoosterSettings.json"
win1=(--tap 0.15:Toy1 --tap 0.1666:Toy2 --tap 0.1833:Toy3 --click 9:NextButton)
poor=$("$bin" sim --content "$scratch/cheap" --data-dir "$scratch/b" --level 1 --click 0.5:SettingsButton --click 1:ExtraSlotButton \
    --seconds 2 --state 2>/dev/null | tail -n 1)
check "without the coins nothing is bought" '[[ $(field slotsBought <<<"$poor") == 0 && $(field gold <<<"$poor") == 0 ]]'
rich=$("$bin" sim --content "$scratch/cheap" --data-dir "$scratch/c" --level 1 "${win1[@]}" --click 9.6:SettingsButton \
    --click 10:ExtraSlotButton --click 10.3:ExtraSlotButton --click 10.6:CloseButton --seconds 11 --pause-at 10.8 --state \
    2>/dev/null | tail -n 1)
check "with the coins one extra slot is bought, paid and added to the level" \
    '[[ $(field slotsBought <<<"$rich") == 1 && $(field gold <<<"$rich") == 0 ]] && grep -q "\"slots\":\[null,null,null,null\]" <<<"$rich"'
kept=$("$bin" sim --content "$scratch/cheap" --data-dir "$scratch/c" --seconds 1 --state 2>/dev/null | tail -n 1)
check "the coins paid are saved; the next start has the level's own slots" \
    '[[ $(field gold <<<"$kept") == 0 && $(field slotsBought <<<"$kept") == 0 ]] && grep -q "\"slots\":\[null,null,null\]" <<<"$kept"'
restart=$("$bin" sim --content "$scratch/cheap" --data-dir "$scratch/d" --level 1 "${win1[@]}" --click 9.6:SettingsButton \
    --click 10:ExtraSlotButton --click 10.5:RestartLevelButton --seconds 12 --trace - --state 2>/dev/null)
check "restart level plays the level again, with its own slots" \
    '[[ $(grep -c "\"event\":\"OnLevelLoaded\",\"level\":2" <<<"$restart") -eq 2 && $(tail -n 1 <<<"$restart" | field slotsBought) == 0 ]] &&
     tail -n 1 <<<"$restart" | grep -q "\"slots\":\[null,null,null\]"'

# No price asset: the booster is hidden, with one warning.
cp -r "$content" "$scratch/noprice"
rm "$scratch/noprice/GameSettings/BoosterSettings.json"
"$bin" sim --content "$scratch/noprice" --data-dir "$scratch/e" --level 1 --click 0.5:SettingsButton --click 1:ExtraSlotButton \
    --seconds 2 --state >"$scratch/noprice.txt" 2>"$scratch/noprice.err"
check "without a price asset the booster is hidden with one warning" \
    '[[ $(grep -c "BoosterSettings asset" "$scratch/noprice.err") -eq 1 ]] && grep -q "ExtraSlotButton.*not shown" "$scratch/noprice.err" &&
     [[ $(field slotsBought <"$scratch/noprice.txt") == 0 ]]'

# The colour-symbol switch: the board drawn after it is switched on differs from the board without
# it, and switched on and off again is the board without it.
symbols() {
    local name=$1
    shift
    "$bin" sim --content "$content" --level 1 --seconds 3 --click 0.5:SettingsButton "$@" --click 2:CloseButton \
        --shot-size 390x844 --shot 2.8:"$scratch/$name.png" >/dev/null 2>&1
}
symbols plain --click 1:VibrationButton
symbols on --click 1:ColorSymbolsButton
symbols twice --click 1:ColorSymbolsButton --click 1.5:ColorSymbolsButton
check "colour symbols switched on show on the board, and switched off again are gone" \
    '[[ -s "$scratch/plain.png" ]] && ! cmp -s "$scratch/plain.png" "$scratch/on.png" && cmp -s "$scratch/plain.png" "$scratch/twice.png"'

# The colour-symbol switch is kept for the next run in Settings.json; the save record is the same
# bytes with the symbols on or off, and a damaged settings file gives one warning and the default.
sym=(--level 1 --seconds 3 --click 1:SettingsButton --click 2.5:CloseButton --state)
"$bin" sim --content "$content" --data-dir "$scratch/s-off" "${sym[@]}" --click 1.5:VibrationButton >/dev/null 2>&1
on=$("$bin" sim --content "$content" --data-dir "$scratch/s-on" "${sym[@]}" --click 1.5:VibrationButton \
    --click 2:ColorSymbolsButton 2>/dev/null | tail -n 1)
check "the switch turns the symbols on" '[[ $(field symbols <<<"$on") == true ]]'
check "the save record is the same bytes with the symbols on or off" \
    'cmp -s "$scratch/s-off/SaveData.quorl" "$scratch/s-on/SaveData.quorl" && grep -q "\"showSymbols\": true" "$scratch/s-on/Settings.json"'
next=$("$bin" sim --content "$content" --data-dir "$scratch/s-on" --level 1 --seconds 1 --state 2>/dev/null | tail -n 1)
check "the symbols are still on in the next run" '[[ $(field symbols <<<"$next") == true ]]'
"$bin" sim --content "$content" --data-dir "$scratch/s-on" --level 1 --seconds 1 --shot-size 390x844 \
    --shot 0.9:"$scratch/next-on.png" >/dev/null 2>&1
"$bin" sim --content "$content" --data-dir "$scratch/s-off" --level 1 --seconds 1 --shot-size 390x844 \
    --shot 0.9:"$scratch/next-off.png" >/dev/null 2>&1
check "the next run draws the symbols from its first frames" \
    '[[ -s "$scratch/next-on.png" ]] && ! cmp -s "$scratch/next-on.png" "$scratch/next-off.png"'
for damage in 'not json' '[true]' '{"showSymbols": "yes"}' '{"showSymbols": 1}'; do
    printf '%s' "$damage" >"$scratch/s-on/Settings.json"
    bad=$("$bin" sim --content "$content" --data-dir "$scratch/s-on" --level 1 --seconds 1 --state 2>"$scratch/bad.err" | tail -n 1)
    check "a settings file holding '$damage' gives one warning naming it and the default" \
        '[[ $(grep -c "Settings file .*Settings.json" "$scratch/bad.err") -eq 1 && $(field symbols <<<"$bad") == false ]] &&
         { [[ $damage != *showSymbols* ]] || grep -q "showSymbols" "$scratch/bad.err"; }'
done
check "a damaged settings file leaves the save alone" \
    '"$bin" sim --content "$content" --data-dir "$scratch/s-on" --level 1 --seconds 1 --state 2>/dev/null | tail -n 1 |
     grep -q "\"vibration\":true"'

exit $fail
