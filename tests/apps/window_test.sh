#!/usr/bin/env bash
# The game in a real window under Xvfb: a click on the start panel starts play, then a mouse click
# (xdotool) on a toy sends it to a slot.
# usage: window_test.sh <toybelt binary> <screen point helper> <content dir> <scratch dir>
set -u
bin=$1 point=$2 content=$3 scratch=$4
rm -rf "$scratch" && mkdir -p "$scratch"
for tool in xvfb-run xdotool; do
    command -v $tool >/dev/null || { echo "FAIL: $tool is not installed (scripts/setup.sh installs it)"; exit 1; }
done
read -r x y < <("$point" "$content" 1 Toy1 720 1280) || { echo "FAIL: no screen point for Toy1"; exit 1; }
echo "Toy1 is at $x,$y in a 720x1280 window"
cat > "$scratch/session.sh" <<SESSION
"$bin" play --content "$content" --data-dir "$scratch/data" --level 1 --width 720 --height 1280 \
    --seconds 8 --trace "$scratch/trace.txt" --state > "$scratch/state.txt" 2> "$scratch/log.txt" &
game=\$!
wid=\$(xdotool search --sync --onlyvisible --name Toybelt | head -n 1)
sleep 2
xdotool mousemove --window "\$wid" 360 640 click 1
sleep 1
xdotool mousemove --window "\$wid" $x $y click 1
echo "clicked at \$(date +%T)" >> "$scratch/log.txt"
wait \$game
SESSION
LP_NUM_THREADS=2 timeout 150 xvfb-run -a -s "-screen 0 800x1400x24" bash "$scratch/session.sh"
rc=$?
fail=0
[ $rc -eq 0 ] || { echo "FAIL: the window session ended with $rc"; cat "$scratch/log.txt"; fail=1; }
if grep -q '"event":"OnToyTransferDone".*"toy":"Toy1"' "$scratch/trace.txt" 2>/dev/null; then
    echo "ok: the click sent Toy1 to a slot"
else
    echo "FAIL: no OnToyTransferDone for Toy1 in the trace"; fail=1
fi
[ -f "$scratch/data/SaveData.quorl" ] || { echo "FAIL: closing the window wrote no save file"; fail=1; }
exit $fail
