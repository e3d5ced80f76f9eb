#!/usr/bin/env bash
# The runner against damaged content and hostile input files: each gives one clear message and a safe
# outcome, never a crash, a hang or a silently cut output.
# usage: hostile_test.sh <toybelt binary> <content dir> <scratch dir>
set -u
bin=$1 content=$2 scratch=$3
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }
rm -rf "$scratch" && mkdir -p "$scratch"
# A crash ends with a signal: exit codes above 128.
crashed() { [[ $1 -ge 128 ]]; }

# The font cut short (empty, 5000 bytes, half): the run draws without text and says so once;
# --validate refuses it naming the file.
font="$content/Fonts/DejaVuSans.ttf"
size=$(stat -c %s "$font")
for cut in 0 5000 $((size / 2)); do
    rm -rf "$scratch/font" && cp -r "$content" "$scratch/font"
    head -c $cut "$font" > "$scratch/font/Fonts/DejaVuSans.ttf"
    "$bin" sim --content "$scratch/font" --data-dir "$scratch/data" --seconds 1 --shot 0.5:"$scratch/font.png" \
        >/dev/null 2>"$scratch/err"; rc=$?
    check "a font cut to $cut bytes: the picture is drawn, one warning naming the font, exit 0" \
        '[[ $rc -eq 0 && -s "$scratch/font.png" ]] && [[ $(grep -c "DejaVuSans.ttf" "$scratch/err") -eq 1 ]]'
    "$bin" sim --content "$scratch/font" --data-dir "$scratch/data" --seconds 1 --validate >/dev/null 2>"$scratch/err"; rc=$?
    check "a font cut to $cut bytes: --validate names it, exit 1" \
        '[[ $rc -eq 1 ]] && grep -q "DejaVuSans.ttf: not a usable font" "$scratch/err"'
done

# Hostile replay files: deep nesting, a huge key, a frame no run could reach, a number out of range.
start='{"replay":1,"scene":"Main","seed":1,"level":1,"fps":60,"screen":[720,1280]}'
replay() { printf '%s\n' "$start" > "$scratch/r.jsonl"; cat >> "$scratch/r.jsonl"; }
for depth in 50000 100000; do
    python3 -c "import sys; n=$depth; sys.stdout.write('{\"frame\":1,\"tap\":' + '['*n + ']'*n + '}\n')" | replay
    "$bin" sim --content "$content" --data-dir "$scratch/data" --replay "$scratch/r.jsonl" >/dev/null 2>"$scratch/err"; rc=$?
    check "a replay line nested $depth deep: one short message naming the file and line, exit 1" \
        '[[ $rc -eq 1 ]] && [[ $(wc -l < "$scratch/err") -eq 1 && $(wc -c < "$scratch/err") -lt 400 ]] && grep -q "r.jsonl:2: tap" "$scratch/err"'
done
python3 -c "import sys; sys.stdout.write('{\"frame\":1,\"' + 'k'*30000000 + '\":1}\n')" | replay
"$bin" sim --content "$content" --data-dir "$scratch/data" --replay "$scratch/r.jsonl" >/dev/null 2>"$scratch/err"; rc=$?
check "a replay line with a 30 MB key: a short message, exit 1" \
    '[[ $rc -eq 1 && $(wc -c < "$scratch/err") -lt 600 ]] && grep -q "r.jsonl:2" "$scratch/err"'
python3 -c "import sys; sys.stdout.write('{\"frame\":1,\"tap\":\"' + 'v'*30000000 + '\"}\n')" | replay
"$bin" sim --content "$content" --data-dir "$scratch/data" --replay "$scratch/r.jsonl" >/dev/null 2>"$scratch/err"; rc=$?
check "a replay tap of a 30 MB string: a short message, exit 1" \
    '[[ $rc -eq 1 && $(wc -c < "$scratch/err") -lt 600 ]] && grep -q "r.jsonl:2: tap" "$scratch/err"'
printf '{"frame":4611686018427387903,"end":true}\n' | replay
timeout 60 "$bin" sim --content "$content" --data-dir "$scratch/data" --replay "$scratch/r.jsonl" >/dev/null 2>"$scratch/err"; rc=$?
check "a replay ending at frame 2^62: refused at once naming the frame, exit 1" \
    '[[ $rc -eq 1 ]] && grep -q "r.jsonl:2: frame" "$scratch/err"'
printf '{"frame":1,"tap":[1e999,5]}\n' | replay
"$bin" sim --content "$content" --data-dir "$scratch/data" --replay "$scratch/r.jsonl" >/dev/null 2>"$scratch/err"; rc=$?
check "a replay tap of 1e999: the number and the field are named, exit 1" \
    '[[ $rc -eq 1 ]] && grep -q "r.jsonl:2: tap\[0\]: number .1e999. is too large" "$scratch/err"'
printf '{"frame":1,"key":"Space\xff\xfe"}\n{"frame":1,"key":"\x01"}\n' | replay
"$bin" sim --content "$content" --data-dir "$scratch/data" --replay "$scratch/r.jsonl" >/dev/null 2>"$scratch/err"; rc=$?
check "invalid UTF-8 and control bytes from a file are escaped in the message" \
    '[[ $rc -eq 1 ]] && ! LC_ALL=C grep -q $'"'"'[\x01\xff]'"'"' "$scratch/err" && grep -q "r.jsonl:2" "$scratch/err"'

# A content file nested 100,000 deep, and one with a 30 MB key: one short message each.
rm -rf "$scratch/deep" && cp -r "$content" "$scratch/deep"
python3 -c "import sys; n=100000; sys.stdout.write('{\"type\":\"Prefab\",\"root\":' + '['*n + ']'*n + '}\n')" > "$scratch/deep/Levels/Level2.json"
"$bin" sim --content "$scratch/deep" --data-dir "$scratch/data" --seconds 1 --validate >/dev/null 2>"$scratch/err"; rc=$?
check "a level nested 100000 deep: one short message naming the file, exit 1" \
    '[[ $rc -eq 1 && $(wc -l < "$scratch/err") -eq 1 && $(wc -c < "$scratch/err") -lt 400 ]] && grep -q "Level2.json: root.*nested more than 512 levels" "$scratch/err"'
python3 -c "import sys; sys.stdout.write('{\"type\":\"Prefab\",\"' + 'k'*30000000 + '\":1}\n')" > "$scratch/deep/Levels/Level2.json"
"$bin" sim --content "$scratch/deep" --data-dir "$scratch/data" --seconds 1 --validate >/dev/null 2>"$scratch/err"; rc=$?
check "a level with a 30 MB key: one short message naming the file, exit 1" \
    '[[ $rc -eq 1 && $(wc -c < "$scratch/err") -lt 1000 ]] && grep -q "Level2.json" "$scratch/err"'

# A template bomb: ten instances of the template below, seven deep (ten million objects from a few
# kilobytes). Checking it stops at the object budget at once, naming the file and the field.
rm -rf "$scratch/bomb" && cp -r "$content" "$scratch/bomb"
mkdir -p "$scratch/bomb/Templates/Bomb"
echo '{"type": "Prefab", "root": {"name": "B0"}}' > "$scratch/bomb/Templates/Bomb/B0.json"
for n in 1 2 3 4 5 6 7; do
    children=$(for i in 0 1 2 3 4 5 6 7 8 9; do printf '{"template": "Templates/Bomb/B%d"}' $((n - 1)); [[ $i -lt 9 ]] && printf ','; done)
    echo "{\"type\": \"Prefab\", \"root\": {\"name\": \"B$n\", \"children\": [$children]}}" > "$scratch/bomb/Templates/Bomb/B$n.json"
done
timeout 60 "$bin" sim --content "$scratch/bomb" --data-dir "$scratch/data" --seconds 1 --validate >/dev/null 2>"$scratch/err"; rc=$?
check "a template bomb: --validate stops at the object budget naming the file and field, exit 1" \
    '[[ $rc -eq 1 ]] && grep -q "B5.json: root.children\[[0-9]\].template: the file would hold more than 20000 objects" "$scratch/err"'
cp "$scratch/bomb/Levels/Level2.json" "$scratch/bomb/Level2.json"
sed -i 's|"children": \[|"children": [{"template": "Templates/Bomb/B7"}, |' "$scratch/bomb/Levels/Level2.json"
grep -q "Templates/Bomb/B7" "$scratch/bomb/Levels/Level2.json" || echo "FAIL: the bomb was not planted in Level2.json"
timeout 60 "$bin" level check --content "$scratch/bomb" "$scratch/bomb/Levels/Level2.json" >/dev/null 2>"$scratch/err"; rc=$?
check "a level holding the bomb: level check stops at the budget, exit 1" \
    '[[ $rc -eq 1 ]] && grep -q "the file would hold more than 20000 objects" "$scratch/err"'

# Outputs on a full disk: /dev/full fails every write; a file size limit (ulimit -f) fails a regular
# file part way. Each is one error naming the flag and the file and exit 1, and no cut file is left
# under the name.
run="--content $content --data-dir $scratch/data --level 1 --seconds 2"
for target in trace record audio-out; do
    "$bin" sim $run --$target /dev/full >/dev/null 2>"$scratch/err"; rc=$?
    check "--$target /dev/full: one error naming it, exit 1" \
        '[[ $rc -eq 1 ]] && grep -q -- "--$target: cannot write ./dev/full.: No space left on device" "$scratch/err"'
done
"$bin" sim $run --shot 1:/dev/full >/dev/null 2>"$scratch/err"; rc=$?
check "--shot 1:/dev/full: one error naming it, exit 1" \
    '[[ $rc -eq 1 ]] && grep -q -- "--shot: cannot write ./dev/full.: No space left on device" "$scratch/err"'
"$bin" sim $run --trace - >/dev/full 2>"$scratch/err"; rc=$?
check "--trace - on a full standard output: an error, exit 1" \
    '[[ $rc -eq 1 ]] && grep -q "cannot write the standard output" "$scratch/err"'
for target in trace record audio-out shot; do
    rm -f "$scratch/out.file"
    value="$scratch/out.file"; [[ $target == shot ]] && value="1:$scratch/out.file"
    (ulimit -f 1; trap '' XFSZ; exec "$bin" sim --content "$content" --data-dir "$scratch/data" --level 1 --bot --seconds 40 --$target "$value") >/dev/null 2>"$scratch/err"; rc=$?
    check "--$target on a disk that fills up part way: an error, exit 1, no cut file left" \
        '[[ $rc -eq 1 ]] && grep -q -- "--$target: cannot write" "$scratch/err" && [[ -z "$(ls "$scratch" | grep "^out.file")" ]]'
done

# --validate makes the checks `level check` makes: a level that check rejects does not start.
for fault in count scale empty; do
    rm -rf "$scratch/lv" && cp -r "$content" "$scratch/lv"
    case $fault in
        count) sed -i '0,/"CountWithColor": 2/s//"CountWithColor": -1/' "$scratch/lv/Levels/Level2.json" ;;
        scale) sed -i '0,/"name": "Toy1",/s//"name": "Toy1", "scale": 0,/' "$scratch/lv/Levels/Level2.json" ;;
        # No toys and no boxes: a game that could never end.
        empty) python3 - "$scratch/lv/Levels/Level2.json" <<'PY' ;;
import re, sys
path = sys.argv[1]
text = open(path).read()
text, toys = re.subn(r'("template": "Templates/Level/Toys", "children": )\[.*?\n      \] \}', r'\1[] }', text, flags=re.S)
text, boxes = re.subn(r'("generationGroups": )\[.*?\]', r'\1[]', text, flags=re.S)
assert toys == 1 and boxes == 1, (toys, boxes)
open(path, "w").write(text)
PY
    esac
    "$bin" level check "$scratch/lv/Levels/Level2.json" >/dev/null 2>&1; check_rc=$?
    "$bin" sim --content "$scratch/lv" --data-dir "$scratch/data" --seconds 1 --validate >/dev/null 2>"$scratch/err"; rc=$?
    check "a level with a $fault fault: level check and --validate both refuse it naming the file" \
        '[[ $check_rc -eq 1 && $rc -eq 1 ]] && grep -q "Level2.json: " "$scratch/err"'
done

# Content never reaches out of its folder: a level file linked to a copy outside and a mesh linked
# out are refused naming the link; a template path climbing out with ../ is named as outside, though
# the file is there.
rm -rf "$scratch/linked" "$scratch/away" && cp -r "$content" "$scratch/linked" && mkdir -p "$scratch/away"
mv "$scratch/linked/Levels/Level2.json" "$scratch/away/Level2.json"
ln -s "$scratch/away/Level2.json" "$scratch/linked/Levels/Level2.json"
mesh=$(ls "$scratch/linked/Meshes" | head -n 1)
mv "$scratch/linked/Meshes/$mesh" "$scratch/away/$mesh" && ln -s "$scratch/away/$mesh" "$scratch/linked/Meshes/$mesh"
"$bin" sim --content "$scratch/linked" --data-dir "$scratch/data" --level 2 --seconds 1 >/dev/null 2>"$scratch/err"; rc=$?
check "a level file linked out of the content folder: refused naming the link, exit 1" \
    '[[ $rc -eq 1 ]] && grep -q "linked/Levels/Level2.json: is a symbolic link that leads out of the content folder" "$scratch/err"'
"$bin" sim --content "$scratch/linked" --data-dir "$scratch/data" --level 1 --seconds 1 --shot 0.5:"$scratch/linked.png" >/dev/null 2>"$scratch/err"; rc=$?
check "a mesh linked out of the content folder: one warning naming it, a placeholder drawn" \
    '[[ $rc -eq 0 && $(grep -c "$mesh.*leads out of the content folder" "$scratch/err") -eq 1 ]]'
rm -rf "$scratch/linked" && cp -r "$content" "$scratch/linked"
cp "$scratch/linked/Templates/Slots/SlotSet3.json" "$scratch/away/SlotSet3.json"
sed -i 's|"Templates/Slots/SlotSet3"|"../away/SlotSet3"|' "$scratch/linked/Levels/Level2.json"
"$bin" level check "$scratch/linked/Levels/Level2.json" >/dev/null 2>"$scratch/err"; rc=$?
check "a template path with ../ to a file that exists: named as outside the content folder, exit 1" \
    '[[ $rc -eq 1 ]] && grep -q "Level2.json: root.children\[0\].template: \"../away/SlotSet3\" lies outside the content folder" "$scratch/err" && ! grep -q "no content file" "$scratch/err"'

# A named pipe, a folder or a device where a level or replay file should be: told as what it is at
# once, never opened (a pipe would block the open, /dev/zero would be read for ever).
rm -rf "$scratch/kinds" && mkdir -p "$scratch/kinds/folder" && mkfifo "$scratch/kinds/pipe"
for target in "$scratch/kinds/pipe:a named pipe (FIFO)" "$scratch/kinds/folder:a folder" "/dev/zero:a device"; do
    file=${target%%:*} kind=${target#*:}
    for command in "level check" "play --edit"; do
        # shellcheck disable=SC2086
        timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY "$bin" $command "$file" >/dev/null 2>"$scratch/err"; rc=$?
        check "$command on $kind: one line saying so, exit 1" \
            '[[ $rc -eq 1 && $(wc -l < "$scratch/err") -eq 1 ]] && grep -qF "$file: is $kind, not a level file" "$scratch/err"'
    done
    [[ $file == */pipe ]] && continue
    timeout 20 "$bin" sim --content "$content" --data-dir "$scratch/data" --replay "$file" >/dev/null 2>"$scratch/err"; rc=$?
    check "--replay on $kind: one line saying so, exit 1" \
        '[[ $rc -eq 1 ]] && grep -qF "is $kind, not a replay file" "$scratch/err"'
done

# A newcomer's first command: bare `toybelt` prints its help and exits 0.
"$bin" >"$scratch/out" 2>"$scratch/err"; rc=$?
check "bare toybelt prints its help, exit 0" '[[ $rc -eq 0 ]] && grep -q "play" "$scratch/out" && grep -q "sim" "$scratch/out" && ! grep -q "\"event\"" "$scratch/out"'
"$bin" sim --seconds NaN >/dev/null 2>"$scratch/err"; rc=$?
check "--seconds NaN is refused as a bad flag, exit 2" '[[ $rc -eq 2 ]] && grep -q -- "--seconds" "$scratch/err"'

exit $fail
