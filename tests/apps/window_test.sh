#!/usr/bin/env bash
# The game in a real window under Xvfb: a click on the start panel starts play, then a mouse click
# (xdotool) on a toy sends it to a slot, and Esc closes the window, which writes the save file.
# Nothing waits a fixed time: each step waits for the game's own events in the trace (written line
# by line), with generous bounds, so a busy machine only makes the test slower.
# usage: window_test.sh <toybelt binary> <screen point helper> <content dir> <scratch dir>
set -u
bin=$1 point=$2 content=$3 scratch=$4
rm -rf "$scratch" && mkdir -p "$scratch"
for tool in xvfb-run xdotool; do
    command -v $tool >/dev/null || { echo "FAIL: $tool is not installed (scripts/setup.sh installs it)"; exit 1; }
done
read -r x y < <("$point" "$content" 1 Toy1 720 1280) || { echo "FAIL: no screen point for Toy1"; exit 1; }
echo "Toy1 is at $x,$y in a 720x1280 window"
trace="$scratch/trace.txt"
cat > "$scratch/session.sh" <<SESSION
log() { echo "\$(date +%T) \$*" >> "$scratch/log.txt"; }
# Waits up to \$2 seconds until the awk program \$1 finds what it looks for in the trace.
wait_for() {
    for _ in \$(seq \$((\$2 * 5))); do
        awk "\$1" "$trace" 2>/dev/null && return 0
        kill -0 \$game 2>/dev/null || return 1
        sleep 0.2
    done
    return 1
}
# The game runs until Esc (--seconds only bounds a session that hangs).
"$bin" play --content "$content" --data-dir "$scratch/data" --level 1 --width 720 --height 1280 \
    --seconds 600 --trace "$trace" --state > "$scratch/state.txt" 2> "$scratch/log.txt" &
game=\$!
wid=\$(xdotool search --sync --onlyvisible --name Toybelt | head -n 1)
# The level is in and the camera turns to the play view: the level opens on the overview (AD1) and
# glides from there.
if ! wait_for '/"angle":"AD1"/ { o = 1 } o && /"angle":"Default"/ { f = 1 } END { exit !f }' 90; then
    log "the level did not open in 90 s"
    kill \$game; wait \$game; exit 1
fi
log "level open"
# A click on the start panel, then one on the toy. A click that came too early (the panel not yet
# taking taps, the camera still gliding) leaves the toy where it is: click again. Once the toy is
# on its way it takes no more taps, and the start panel's point is bare table in play.
for attempt in 1 2 3 4 5 6; do
    xdotool mousemove --window "\$wid" 360 640 click 1
    sleep 0.5
    xdotool mousemove --window "\$wid" $x $y click 1
    log "clicked (attempt \$attempt)"
    wait_for '/"event":"OnToyTransferDone","toy":"Toy1"/ { f = 1 } END { exit !f }' 20 && break
done
xdotool key --window "\$wid" Escape
wait \$game
SESSION
LP_NUM_THREADS=2 timeout 300 xvfb-run -a -s "-screen 0 800x1400x24" bash "$scratch/session.sh"
rc=$?
fail=0
[ $rc -eq 0 ] || { echo "FAIL: the window session ended with $rc"; cat "$scratch/log.txt"; fail=1; }
if grep -q '"event":"OnToyTransferDone".*"toy":"Toy1"' "$trace" 2>/dev/null; then
    echo "ok: the click sent Toy1 to a slot"
else
    echo "FAIL: no OnToyTransferDone for Toy1 in the trace"; cat "$scratch/log.txt"; fail=1
fi
[ -f "$scratch/data/SaveData.quorl" ] || { echo "FAIL: closing the window wrote no save file"; fail=1; }

# A hang-up (the terminal closed) quits as closing the window does: the save file is written again
# (a write replaces the file, so its inode changes) and the run ends normally.
cat > "$scratch/hangup.sh" <<SESSION
"$bin" play --content "$content" --data-dir "$scratch/hup" --level 1 --width 360 --height 640 \
    --seconds 600 --trace "$scratch/hup-trace.txt" --state > "$scratch/hup-state.txt" 2> "$scratch/hup-log.txt" &
game=\$!
for _ in \$(seq 450); do
    grep -q '"event":"OnLevelStarted"\|"angle":"Default"' "$scratch/hup-trace.txt" 2>/dev/null && break
    sleep 0.2
done
stat -c %i "$scratch/hup/SaveData.quorl" > "$scratch/hup-inode.txt"
kill -HUP \$game
wait \$game
SESSION
LP_NUM_THREADS=2 timeout 300 xvfb-run -a -s "-screen 0 800x1400x24" bash "$scratch/hangup.sh"
rc=$?
if [[ $rc -eq 0 ]] && grep -q '"event":"State"' "$scratch/hup-state.txt" &&
    [[ "$(stat -c %i "$scratch/hup/SaveData.quorl" 2>/dev/null)" != "$(cat "$scratch/hup-inode.txt")" ]]; then
    echo "ok: SIGHUP quits the game and writes the save file"
else
    echo "FAIL: SIGHUP (exit $rc; the save file was not written again at quit)"; cat "$scratch/hup-log.txt"; fail=1
fi

# The edit mode on a copy of the content: Tab selects a toy, 1 adds or takes away its head, S saves;
# only that toy's line of the file changes and the comments stay. Keys sent before the window takes them
# change nothing: they are sent again until the file changes.
cp -r "$content" "$scratch/edit"
level="$scratch/edit/Levels/Level1.json"
cp "$level" "$scratch/Level1.before"
cat > "$scratch/edit.sh" <<SESSION
"$bin" play --edit "$level" --width 540 --height 960 --seconds 240 > "$scratch/edit.txt" 2> "$scratch/edit-log.txt" &
game=\$!
wid=\$(xdotool search --sync --onlyvisible --name Toybelt | head -n 1)
for attempt in 1 2 3 4 5 6; do
    xdotool key --window "\$wid" Tab 1 s
    for _ in \$(seq 50); do
        cmp -s "$scratch/Level1.before" "$level" || break 2
        kill -0 \$game 2>/dev/null || break 2
        sleep 0.2
    done
done
xdotool key --window "\$wid" Escape
wait \$game
SESSION
LP_NUM_THREADS=2 timeout 300 xvfb-run -a -s "-screen 0 800x1400x24" bash "$scratch/edit.sh"
rc=$?
changed=$(diff "$scratch/Level1.before" "$level" | grep -c '^>')
if [[ $rc -eq 0 && $changed -eq 1 ]] && [[ $(diff "$scratch/Level1.before" "$level" | grep -c 'PartHolder/Head') -eq 1 ]] &&
    [[ "$(head -n 2 "$level")" == "$(head -n 2 "$scratch/Level1.before")" ]] && grep -q "saved" "$scratch/edit.txt"; then
    echo "ok: the edit mode switched a toy's head and saved that one line"
else
    echo "FAIL: edit mode (exit $rc, $changed lines changed)"; cat "$scratch/edit-log.txt"; diff "$scratch/Level1.before" "$level"; fail=1
fi
"$bin" play --edit "$scratch/no-such-level.json" > /dev/null 2> "$scratch/edit-err.txt"; rc=$?
if [[ $rc -eq 1 && $(wc -l < "$scratch/edit-err.txt") -eq 1 ]] && grep -q "no-such-level.json" "$scratch/edit-err.txt"; then
    echo "ok: a missing level file is one message and exit 1"
else
    echo "FAIL: --edit of a missing file (exit $rc)"; cat "$scratch/edit-err.txt"; fail=1
fi
exit $fail
