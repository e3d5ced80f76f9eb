#!/usr/bin/env bash
# Whole-program checks of the headless runner: first event, bad flags, bad content.
# usage: runner_test.sh <toybelt binary> <content dir> <scratch dir>
set -u
bin=$1 content=$2 scratch=$3
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }
rm -rf "$scratch" && mkdir -p "$scratch"

out=$("$bin" sim --content "$content" --data-dir "$scratch/data" --seconds 1 --trace - 2>/dev/null)
events=$(printf '%s\n' "$out" | grep -v '"event":"OnAngleChanged"' | head -n 3 | grep -o '"event":"[A-Za-z]*"\(,"[a-z]*":[^,}]*\)\?' | tr '\n' ' ')
check "the UI and Environment scenes load in order, then level 1" \
    '[[ "$events" == "\"event\":\"SceneSoLoaded\",\"scene\":\"UI\" \"event\":\"SceneSoLoaded\",\"scene\":\"Environment\" \"event\":\"OnLevelLoaded\",\"level\":1 " ]]'

"$bin" sim --fps abc >/dev/null 2>"$scratch/err"; rc=$?
check "bad value exits 2 naming the flag" '[[ $rc -eq 2 ]] && grep -q -- "--fps" "$scratch/err"'
"$bin" --no-such-flag >/dev/null 2>"$scratch/err"; rc=$?
check "unknown flag exits 2" '[[ $rc -eq 2 ]] && grep -q "no-such-flag" "$scratch/err"'

cp -r "$content" "$scratch/typo"
sed -i 's/"trayScale"/"trayScal"/' "$scratch/typo/GameSettings/ToySettings.json"
"$bin" sim --content "$scratch/typo" --data-dir "$scratch/data" --seconds 1 >/dev/null 2>"$scratch/err"; rc=$?
check "unknown field: one error naming file and field, exit 1" \
    '[[ $rc -eq 1 ]] && [[ $(grep -c "ToySettings.json: fields.trayScal" "$scratch/err") -eq 1 ]]'

cp -r "$content" "$scratch/syntax"
printf '{ "type": "Prefab", "root": {\n' > "$scratch/syntax/Levels/Level2.json"
"$bin" sim --content "$scratch/syntax" --data-dir "$scratch/data" --seconds 1 --validate >/dev/null 2>"$scratch/err"; rc=$?
check "--validate: a level's syntax error refuses the start naming the file and line, exit 1" \
    '[[ $rc -eq 1 ]] && grep -q "Level2.json: line" "$scratch/err"'

# Level files are read when played: a malformed one does not stop the others, and the run that
# plays it says so once and fails.
cp -r "$content" "$scratch/badlevel"
sed -i 's/"index": 2}/"indx": 2}/' "$scratch/badlevel/Levels/Level3.json"
out=$("$bin" sim --content "$scratch/badlevel" --data-dir "$scratch/data" --level 1 --seconds 1 --trace - 2>"$scratch/err"); rc=$?
check "a malformed later level: level 1 starts and plays, exit 0" \
    '[[ $rc -eq 0 ]] && ! grep -q "Level3" "$scratch/err" && grep -q "\"event\":\"OnLevelLoaded\",\"level\":1" <<<"$out"'
"$bin" sim --content "$scratch/badlevel" --data-dir "$scratch/data" --level 3 --seconds 1 >/dev/null 2>"$scratch/err"; rc=$?
check "playing the malformed level: one line naming file and field, exit 1" \
    '[[ $rc -eq 1 && $(grep -c "Levels/Level3.json: root.components\[0\].fields.indx" "$scratch/err") -eq 1 ]]'
loads=$("$bin" sim --content "$scratch/badlevel" --data-dir "$scratch/data" --level 3 --seconds 3 --key 1:R --key 2:N \
    --trace - 2>"$scratch/err" | grep -o '"event":"OnLevelLoaded","level":[0-9]*' | grep -o '[0-9]*$' | tr '\n' ' '); rc=$?
check "the malformed level stays unloaded; R tries it again, N leaves it" \
    '[[ "$loads" == "4 " && $(grep -c "Level3.json" "$scratch/err") -eq 2 ]]'
"$bin" sim --content "$scratch/badlevel" --data-dir "$scratch/data" --level 1 --seconds 1 --validate >/dev/null 2>"$scratch/err"; rc=$?
check "--validate refuses the start naming the malformed level, exit 1" \
    '[[ $rc -eq 1 ]] && grep -q "Level3.json: root.components\[0\].fields.indx" "$scratch/err"'

cp -r "$content" "$scratch/nolevels"
sed -i 's|"levelPrefabs": \[[^]]*\]|"levelPrefabs": []|' "$scratch/nolevels/Scenes/Main.json"
"$bin" sim --content "$scratch/nolevels" --data-dir "$scratch/data" --seconds 1 >/dev/null 2>"$scratch/err"; rc=$?
check "an empty level list is a load error naming the field, exit 1" \
    '[[ $rc -eq 1 ]] && grep -q "Main.json: .*levelPrefabs: expected at least 1 entry" "$scratch/err"'
cp -r "$content" "$scratch/overflow"
sed -i 's/"trayScale": *[0-9.]*/"trayScale": 1e309/' "$scratch/overflow/GameSettings/ToySettings.json"
"$bin" sim --content "$scratch/overflow" --data-dir "$scratch/data" --seconds 1 >/dev/null 2>"$scratch/err"; rc=$?
check "a number too large names its field, exit 1" \
    '[[ $rc -eq 1 ]] && grep -q "ToySettings.json: fields.trayScale: number .1e309. is too large" "$scratch/err"'

out=$("$bin" sim --content "$content" --data-dir "$scratch/data" --level 1 --tap 0:Toy1 --seconds 3 --trace - 2>"$scratch/err")
check "a tap at time 0 waits for its object and reaches it" \
    '! grep -q "no active object" "$scratch/err" && grep -q "\"event\":\"OnToyTransferDone\".*\"toy\":\"Toy1\"" <<<"$out"'
"$bin" sim --content "$content" --data-dir "$scratch/data" --tap 0.5:Nobody --seconds 1 >/dev/null 2>"$scratch/err"
check "a tap on a name that never appears is reported once" '[[ $(grep -c "0.5000:Nobody: no active object" "$scratch/err") -eq 1 ]]'

state=$("$bin" sim --content "$content" --data-dir "$scratch/data" --seconds 2 --state 2>/dev/null | tail -n 1)
check "state line holds the level numbers" '[[ "$state" == *"\"event\":\"State\""* && "$state" == *"\"fakeLevel\":1"* ]]'
"$bin" sim --content "$content" --data-dir "$scratch/data" --level 99 --seconds 1 >/dev/null 2>"$scratch/err"; rc=$?
check "--level beyond the list exits 2" '[[ $rc -eq 2 ]] && grep -q -- "--level" "$scratch/err"'
out=$("$bin" sim --content "$content" --data-dir "$scratch/data" --level 2 --seconds 1 --trace - 2>/dev/null | grep -m 1 OnLevelLoaded)
check "--level 2 starts at level 2" '[[ "$out" == *"\"level\":2}"* ]]'
loads=$("$bin" sim --content "$content" --data-dir "$scratch/data" --level 3 --seconds 3 --key 1:N --key 2:R --trace - 2>/dev/null |
    grep -o '"event":"OnLevelLoaded","level":[0-9]*' | grep -o '[0-9]*$' | tr '\n' ' ')
check "key N goes to the next level, R plays it again" '[[ "$loads" == "3 4 4 " ]]'

for creative in "SparkleHint --tap 1:RedToy" DamagedSet ToyField GrowIn ToyTrail "HandCues --tap 1:BackToy --tap 2:FrontToy"; do
    # shellcheck disable=SC2086
    "$bin" sim --content "$content" --data-dir "$scratch/data" --scene Creatives/$creative --seconds 6 \
        >/dev/null 2>"$scratch/err"; rc=$?
    check "creative scene $creative runs without a message" '[[ $rc -eq 0 && ! -s "$scratch/err" ]]'
done
"$bin" sim --content "$content" --data-dir "$scratch/data" --scene Creatives/NoSuch --seconds 1 >/dev/null 2>"$scratch/err"; rc=$?
check "--scene of a missing file exits 1 naming it" '[[ $rc -eq 1 ]] && grep -q "Creatives/NoSuch.json: no such scene file" "$scratch/err"'
state=$("$bin" sim --content "$content" --data-dir "$scratch/data" --scene Creatives/DamagedSet --seconds 1 \
    --invoke 0.2:Set:StartShaking --invoke 0.3:Set:Explode --state 2>"$scratch/err" | tail -n 1)
check "--invoke runs an operation and warns about an unknown one" \
    '[[ "$state" == *"\"scenes\":[\"DamagedSet\"]"* ]] && grep -q -- "--invoke 0.3000:Set:Explode: no component" "$scratch/err" && [[ $(wc -l < "$scratch/err") -eq 1 ]]'
# --press holds the primary button: the creative hand shows its pressed pose for as long as it is held.
"$bin" sim --content "$content" --data-dir "$scratch/data" --scene Creatives/HandCues --seconds 1.5 \
    --press 0.5:300,400:0.5 >/dev/null 2>"$scratch/err"; rc=$?
check "--press at a point with a hold runs without a message" '[[ $rc -eq 0 ]] && ! grep -qv "publisher SDK" "$scratch/err"'
for bad in "0.5:300" "0.5:300,400:soon" "x:300,400"; do
    "$bin" sim --press "$bad" >/dev/null 2>"$scratch/err"; rc=$?
    check "a malformed --press $bad exits 2 naming the flag" '[[ $rc -eq 2 ]] && grep -q -- "--press" "$scratch/err"'
done
"$bin" sim --invoke 1:Set >/dev/null 2>"$scratch/err"; rc=$?
check "a malformed --invoke exits 2" '[[ $rc -eq 2 ]] && grep -q -- "--invoke" "$scratch/err"'

# --video: every frame offscreen through ffmpeg; without ffmpeg one clear error and exit 1. (The GL
# driver's own allocations at exit are not ours to free: leak checks are off for the drawing run.)
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$bin" sim --content "$content" --data-dir "$scratch/data" --scene Creatives/ToyTrail --seconds 1 --fps 30 \
    --video "$scratch/trail.mp4" --shot-size 180x320 >/dev/null 2>"$scratch/err"; rc=$?
probe=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames,width,height \
    -of csv=p=0 "$scratch/trail.mp4" 2>/dev/null)
check "--video writes an MP4 of every frame at the picture size" '[[ $rc -eq 0 && "$probe" == "180,320,30" ]]'
streams=$(ffprobe -v error -show_entries stream=codec_type,codec_name -of csv=p=0 "$scratch/trail.mp4" 2>/dev/null | tr '\n' ' ')
check "--video carries the run's sound as AAC, and leaves no part files" \
    '[[ "$streams" == "h264,video aac,audio " ]] && [[ -z "$(ls "$scratch" | grep -E "trail.mp4.+part")" ]]'
for target in "$scratch/no-such-folder/ad.mp4" "$scratch/trail.mp4/ad.mp4"; do
    ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$bin" sim --content "$content" --data-dir "$scratch/data" \
        --scene Creatives/ToyTrail --seconds 1 --video "$target" --shot-size 180x320 >/dev/null 2>"$scratch/err"; rc=$?
    check "--video to an unwritable $(basename "$(dirname "$target")")/: one line, exit 1, no file" \
        '[[ $rc -eq 1 && $(wc -l < "$scratch/err") -eq 1 ]] && grep -q "cannot write" "$scratch/err" && [[ ! -e "$target" && ! -e "$target.video.part" ]]'
done
# A picture of another shape than the default screen is laid out for its own size: in a 320x180 shot
# the Restart button (white) covers the point (25, 24); laid out for 720x1280 and stretched, it
# would sit higher and the point would show the sky.
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$bin" sim --content "$content" --data-dir "$scratch/data" --seconds 1 \
    --shot "0.9:$scratch/wide.png" --shot-size 320x180 >/dev/null 2>"$scratch/err"; rc=$?
pixel=$(ffmpeg -v error -i "$scratch/wide.png" -vf "crop=1:1:25:24" -f rawvideo -pix_fmt rgb24 - 2>/dev/null | od -An -tu1 | tr -s ' ')
check "a landscape --shot lays the screen out at its own size" '[[ $rc -eq 0 ]] && read -r r g b <<< "$pixel" && (( r > 230 && g > 230 ))'
PATH=/nonexistent "$bin" sim --content "$content" --data-dir "$scratch/data" --seconds 1 --video "$scratch/none.mp4" \
    >/dev/null 2>"$scratch/err"; rc=$?
check "--video without ffmpeg exits 1 saying so in one line" '[[ $rc -eq 1 && $(wc -l < "$scratch/err") -eq 1 ]] && grep -q "ffmpeg is not installed" "$scratch/err" && [[ ! -e "$scratch/none.mp4" ]]'

rm -rf "$scratch/save"
"$bin" sim --content "$content" --data-dir "$scratch/save" --seconds 1 --pause-at 0.5 --resume-at 0.7 >/dev/null 2>&1
check "the save file is written in --data-dir" '[[ -s "$scratch/save/SaveData.quorl" ]]'

# Without --data-dir a run keeps its save to itself: the player's save (here at level 3) is neither
# read nor changed, and the run leaves no folder behind.
"$bin" sim --content "$content" --data-dir "$scratch/xdg/toybelt" --level 3 --seconds 1 >/dev/null 2>&1
player_save=$(md5sum <"$scratch/xdg/toybelt/SaveData.quorl")
export TMPDIR="$scratch/tmp" && mkdir -p "$TMPDIR"
state=$(XDG_DATA_HOME="$scratch/xdg" "$bin" sim --content "$content" --seconds 1 --pause-at 0.5 --state 2>/dev/null | tail -n 1)
unset TMPDIR
check "without --data-dir: level 1 whatever the player saved, the player's save untouched, no folder left" \
    '[[ "$state" == *"\"originalLevel\":1,"* && "$(md5sum <"$scratch/xdg/toybelt/SaveData.quorl")" == "$player_save" && -z "$(ls -A "$scratch/tmp")" ]]'
timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$bin" play --content "$content" \
    --data-dir "$scratch/data" >/dev/null 2>"$scratch/err"; rc=$?
check "play without a display: exit 1 naming the headless runner" '[[ $rc -eq 1 ]] && grep -q "toybelt sim" "$scratch/err"'
exit $fail
