#!/usr/bin/env bash
# Replays: a recorded session plays back headless to the same trace; keys reach the input service;
# bad replay files and key flags are refused with one line.
# usage: replay_test.sh <toybelt binary> <content dir> <scratch dir>
set -u
bin=$1 content=$2 scratch=$3
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }
rm -rf "$scratch" && mkdir -p "$scratch"
run() { "$bin" sim --content "$content" --data-dir "$scratch/data" "$@"; }

# A session with named taps, a screen tap, keys, a pause and the bot, on another seed and level.
run --level 2 --seed 7 --seconds 14 --bot --tap 0.6:Toy1 --tap-screen 1.2:540,700 --key 2:Alpha2 --key 2.5:Alpha1 \
    --key 3:D:0.5 --pause-at 4 --resume-at 4.5 --trace "$scratch/recorded.jsonl" --record "$scratch/session.replay" \
    2>/dev/null
check "the recording starts with seed, level, frame rate, screen, the start panel (the bot opens there) and the progress" \
    'head -n 1 "$scratch/session.replay" | grep -q "{\"replay\":1,\"scene\":\"Main\",\"seed\":7,\"level\":2,\"fps\":60,\"screen\":\[1080,1920\],\"fromStart\":true,\"shownLevel\":2,\"gold\":0}"'
check "the recording holds taps, keys, the pause and an end line" \
    'grep -q "\"tap\":\[" "$scratch/session.replay" && grep -q "\"key\":\"Alpha2\",\"down\":true" "$scratch/session.replay" &&
     grep -q "\"pause\":true" "$scratch/session.replay" && tail -n 1 "$scratch/session.replay" | grep -q "\"end\":true"'
check "the session placed toys" 'grep -q "OnToyTransferDone" "$scratch/recorded.jsonl"'
check "the keys switched the camera" 'grep -q "\"angle\":\"AD1\"" "$scratch/recorded.jsonl" && [[ $(grep -c OnAngleChanged "$scratch/recorded.jsonl") -ge 5 ]]'
"$bin" sim --content "$content" --data-dir "$scratch/data2" --replay "$scratch/session.replay" --trace "$scratch/replayed.jsonl" 2>/dev/null
rc=$?
check "the replay runs" '[[ $rc -eq 0 ]]'
check "the replay reproduces the trace exactly" 'cmp -s "$scratch/recorded.jsonl" "$scratch/replayed.jsonl"'

# A replay of the replay: the recording itself is reproduced.
"$bin" sim --content "$content" --data-dir "$scratch/data3" --replay "$scratch/session.replay" \
    --record "$scratch/again.replay" >/dev/null 2>&1
check "recording a replay writes the same recording" 'cmp -s "$scratch/session.replay" "$scratch/again.replay"'

# A session on the in-game panel (no bot) with a click and pointer moves: its replay opens there too.
run --level 1 --seconds 6 --tap 0.5:Toy1 --pointer 1:100,100 --pointer 1.5:600,1800 --click 4:RestartButton \
    --trace "$scratch/game.jsonl" --record "$scratch/game.replay" 2>/dev/null
check "a session without the bot records no start panel, and its pointer moves" \
    '! head -n 1 "$scratch/game.replay" | grep -q fromStart && grep -q "\"pointer\":\[100,100\]" "$scratch/game.replay"'
"$bin" sim --content "$content" --data-dir "$scratch/data4" --replay "$scratch/game.replay" --trace "$scratch/game2.jsonl" 2>/dev/null
check "its replay reproduces the trace" 'grep -q OnToyTransferDone "$scratch/game.jsonl" && cmp -s "$scratch/game.jsonl" "$scratch/game2.jsonl"'

# Bad files: one line naming the file and the line, exit 1.
printf '{"replay":1,"seed":1,"level":1,"fps":60,"screen":[1080,1920]}\n{"frame":3,"time":0.05,"tap":["a",2]}\n' > "$scratch/bad.replay"
run --replay "$scratch/bad.replay" >/dev/null 2>"$scratch/err"; rc=$?
check "a bad tap names the file, the line and the field" '[[ $rc -eq 1 ]] && grep -q "bad.replay:2: tap: expected \[x, y\]" "$scratch/err" && [[ $(wc -l < "$scratch/err") -eq 1 ]]'
printf '{"frame":3,"tap":[1,2]}\n' > "$scratch/nostart.replay"
run --replay "$scratch/nostart.replay" >/dev/null 2>"$scratch/err"; rc=$?
check "a file without its start line is refused" '[[ $rc -eq 1 ]] && grep -q "nostart.replay:1: replay: missing" "$scratch/err"'
run --replay "$scratch/missing.replay" >/dev/null 2>"$scratch/err"; rc=$?
check "a missing file is refused" '[[ $rc -eq 1 ]] && grep -q "cannot read" "$scratch/err"'
run --seconds 1 --record "$scratch/no/such/dir/x.replay" >/dev/null 2>"$scratch/err"; rc=$?
check "an unwritable recording is refused" '[[ $rc -eq 1 ]] && grep -q -- "--record: cannot write" "$scratch/err"'
run --key 1:Spacebar >/dev/null 2>"$scratch/err"; rc=$?
check "an unknown key exits 2 naming the flag" '[[ $rc -eq 2 ]] && grep -q -- "--key" "$scratch/err"'
run --key 1:Space:-1 >/dev/null 2>"$scratch/err"; rc=$?
check "a negative hold exits 2" '[[ $rc -eq 2 ]]'
exit $fail
