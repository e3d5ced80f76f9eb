#!/usr/bin/env bash
# Renders every ad creative scene (content/Scenes/Creatives/) to an MP4 with its sound:
# build/creatives/<Scene>.mp4, 1080x1920 at 30 frames a second, H.264 and AAC. Each scene plays by
# itself (its finger, its bound actions); the list below gives each clip's length in seconds.
#   bash scripts/creatives.sh                  # all seven
#   bash scripts/creatives.sh HandCues GrowIn  # some of them
#   SIZE=360x640 OUT=/tmp/clips bash scripts/creatives.sh   # small and quick, elsewhere
# JOBS=N renders N clips at a time (default 2). The toybelt binary is built first unless TOYBELT
# names one.
set -euo pipefail
cd "$(dirname "$0")/.."
declare -A SECONDS_OF=(
    [SparkleHint]=6 [DamagedSet]=8 [ToyField]=6 [GrowIn]=6 [ToyTrail]=6 [HandCues]=7 [RealLoop]=10
)
ORDER=(SparkleHint DamagedSet ToyField GrowIn ToyTrail HandCues RealLoop)
SIZE=${SIZE:-1080x1920}
FPS=${FPS:-30}
OUT=${OUT:-build/creatives}
scenes=("$@")
[ ${#scenes[@]} -gt 0 ] || scenes=("${ORDER[@]}")
for s in "${scenes[@]}"; do
    [ -n "${SECONDS_OF[$s]:-}" ] || { echo "creatives: no scene '$s' (one of: ${ORDER[*]})" >&2; exit 2; }
done
if [ -z "${TOYBELT:-}" ]; then
    bash scripts/setup.sh >/dev/null
    cmake --preset release >/dev/null
    cmake --build --preset release -j "${JOBS_BUILD:-$(nproc 2>/dev/null || echo 2)}" --target toybelt >/dev/null
    TOYBELT=$PWD/build/release/apps/toybelt
fi
mkdir -p "$OUT"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
render() {
    local scene=$1
    "$TOYBELT" sim --content content --data-dir "$data/$scene" --scene "Creatives/$scene" \
        --seconds "${SECONDS_OF[$scene]}" --fps "$FPS" --shot-size "$SIZE" --video "$OUT/$scene.mp4" \
        >/dev/null 2>"$data/$scene.log" || { echo "creatives: $scene failed:" >&2; cat "$data/$scene.log" >&2; return 1; }
    grep -v "publisher SDK" "$data/$scene.log" >&2 || true
    echo "creatives: $OUT/$scene.mp4"
}
fail=0
running=0
for s in "${scenes[@]}"; do
    render "$s" &
    running=$((running + 1))
    if [ "$running" -ge "${JOBS:-2}" ]; then
        wait -n || fail=1
        running=$((running - 1))
    fi
done
while [ "$running" -gt 0 ]; do
    wait -n || fail=1
    running=$((running - 1))
done
exit $fail
