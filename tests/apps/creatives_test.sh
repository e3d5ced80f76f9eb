#!/usr/bin/env bash
# The ad creative clips as scripts/creatives.sh renders them, small: every scene gives an MP4 with a
# video and an AAC sound stream, and no second of a clip stands still (measured by the difference
# of consecutive frames, on frames shrunk to 36x64 grey).
#   creatives_test.sh TOYBELT CONTENT SCRATCH
set -uo pipefail
bin=$1 content=$2 scratch=$3
repo=$(cd "$(dirname "$0")/../.." && pwd)
rm -rf "$scratch" && mkdir -p "$scratch"
fail=0
check() {
    if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; fail=1; fi
}
command -v ffmpeg >/dev/null || { echo "creatives: no ffmpeg; skipped"; exit 0; }

# The GL driver's own allocations at exit are not ours to free: leak checks are off for drawing runs.
(cd "$repo" && ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" TOYBELT="$bin" SIZE=108x192 OUT="$scratch" JOBS=3 \
    bash scripts/creatives.sh >"$scratch/out" 2>"$scratch/err"); rc=$?
check "creatives.sh renders every scene without a message" '[[ $rc -eq 0 && ! -s "$scratch/err" ]] || { cat "$scratch/err"; false; }'
clips=$(ls "$scratch"/*.mp4 2>/dev/null | wc -l)
check "seven clips" '[[ $clips -eq 7 ]]'
for clip in "$scratch"/*.mp4; do
    name=$(basename "$clip" .mp4)
    streams=$(ffprobe -v error -show_entries stream=codec_type,codec_name -of csv=p=0 "$clip" | tr '\n' ' ')
    check "$name: a video and an AAC sound stream" '[[ "$streams" == "h264,video aac,audio " ]]'
    still=$(ffmpeg -v error -i "$clip" -vf scale=36:64 -f rawvideo -pix_fmt gray - | python3 -c '
import sys
data = sys.stdin.buffer.read()
size = 36 * 64
frames = [data[i:i + size] for i in range(0, len(data) - size + 1, size)]
longest = run = 0
for a, b in zip(frames, frames[1:]):
    change = sum(abs(x - y) for x, y in zip(a, b)) / size
    run = run + 1 if change < 0.05 else 0
    longest = max(longest, run)
print(longest)')
    check "$name: no second without change (longest still run: $still frames of 30)" '[[ -n "$still" && $still -lt 30 ]]'
done
exit $fail
