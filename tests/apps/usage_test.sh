#!/usr/bin/env bash
# One exit code per kind of mistake, over the subcommands: 2 for a mistake in how the program was
# called (a bad or unknown flag, a value out of range, outputs that name one file), 1 for content or
# a file that cannot be read; the message names what the user gave, in the game's terms.
# usage: usage_test.sh <toybelt binary> <content dir> <scratch dir>
set -u
bin=$1 content=$2 scratch=$3
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }
rm -rf "$scratch" && mkdir -p "$scratch"
cd "$scratch" || exit 1

start='{"replay":1,"scene":"Main","seed":1,"level":1,"fps":60,"screen":[720,1280]}'
printf '%s\n{"frame":30,"end":true}\n' "$start" > replay.jsonl
printf '{"replay":1,"scene":"Main","seed":1,"level":99,"fps":60,"screen":[720,1280]}\n{"frame":30,"end":true}\n' > level99.jsonl
printf '{"replay":1,"scene":"Nowhere","seed":1,"level":1,"fps":60,"screen":[720,1280]}\n{"frame":30,"end":true}\n' > scene.jsonl
ln -f replay.jsonl replay-link.jsonl
cp "$content/Levels/Level1.json" level.json
mkdir -p outs

# exit code | a line stderr must hold (grep -F) | the arguments (word-split; no spaces inside one)
cases=(
    "2|--level: expected a level number from 1 to 20, got abc|sim --level abc"
    "2|--level: expected a level number from 1 to 20, got 99|sim --level 99"
    "2|--level: expected a level number from 1 to 20, got 0|sim --level 0"
    "2|--level: expected a level number from 1 to 20, got 21|play --level 21"
    "2|--level: expected a level number from 1 to 20, got -3|play --level -3"
    "2|--fps|sim --fps 0"
    "2|--width|play --width 0"
    "2|--no-such-flag|sim --no-such-flag"
    "2|--no-such-flag|play --no-such-flag"
    "2|files is required|level check"
    "2|--difficulty|level generate --difficulty 99 --out outs/x.json"
    "2|--games|level difficulty --games 0 level.json"
    "2|--trace: 'replay.jsonl' is the --replay file|sim --replay replay.jsonl --trace replay.jsonl"
    "2|--record: 'replay-link.jsonl' is the --replay file|sim --replay replay.jsonl --record replay-link.jsonl"
    "2|--record: 'outs/../outs/t.txt' is also the --trace file|sim --trace outs/t.txt --record outs/../outs/t.txt"
    "2|--shot: 'outs/a.png' is also the --audio-out file|sim --audio-out outs/a.png --shot 1:outs/a.png"
    "2|--trace: 'level.json' is the --edit file|play --edit level.json --trace level.json"
    "1|level99.jsonl:1: level: expected a level number from 1 to 20, got 99|sim --replay level99.jsonl"
    "1|scene.jsonl:1: scene: cannot start: the scene \"Scenes/Nowhere\" did not load|sim --replay scene.jsonl"
    "1|--replay: cannot read|sim --replay outs/none.jsonl"
    "1|content folder not found|sim --content outs/nowhere"
    "1|no such level file|level check outs/none.json"
    "1|no such level file|play --edit outs/none.json"
)
before=$(md5sum < replay.jsonl)
for row in "${cases[@]}"; do
    IFS='|' read -r want message args <<<"$row"
    extra=()
    [[ $args == sim* || $args == play* ]] && extra=(--data-dir "$scratch/data")
    [[ ${#extra[@]} -gt 0 && $args != *--content* ]] && extra+=(--content "$content")
    # shellcheck disable=SC2086
    timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY "$bin" $args "${extra[@]}" >/dev/null 2>err; rc=$?
    check "toybelt $args: exit $want, \"$message\"" '[[ $rc -eq $want ]] && grep -qF -- "$message" err'
done
"$bin" sim --content "$content" --data-dir "$scratch/data" --replay level99.jsonl >/dev/null 2>err
check "a mistake in a replay is not blamed on a flag the user never gave" '! grep -q -- "^--level" err'
check "outputs refused before anything is written: the replay unchanged, no output made" \
    '[[ "$(md5sum < replay.jsonl)" == "$before" && -z "$(ls outs)" ]]'

# Standard error holds only what the user needs: no notes from the engine or its libraries.
"$bin" sim --content "$content" --data-dir "$scratch/data" --seconds 1 >/dev/null 2>err; rc=$?
check "a plain run says nothing on standard error" '[[ $rc -eq 0 && ! -s err ]]'
"$bin" sim --content "$content" --data-dir "$scratch/data" --seconds 1 --verbose >/dev/null 2>err; rc=$?
check "--verbose lets the notes through" '[[ $rc -eq 0 ]] && grep -q "publisher SDK set up" err'
mkdir -p tmp
timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR TMPDIR="$scratch/tmp" \
    "$bin" play --content "$content" --data-dir "$scratch/data" >/dev/null 2>err; rc=$?
check "play without a display: exactly one line, exit 1, nothing left in the temporary folder" \
    '[[ $rc -eq 1 && $(wc -l < err) -eq 1 && -z "$(ls -A tmp)" ]] && grep -q "no display" err'
exit $fail
