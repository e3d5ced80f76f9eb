#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer in build/fuzz and runs each for the given number of
# seconds (default 60): the NRBF save-file reader (seeds written by our own writer), the content
# loader (seeded from the shipped content files) and the replay reader (seeded with a few replay
# files written below).
#   bash fuzz/run.sh [seconds]
# Needs clang++ (14 or later) and its sanitizer runtimes (Debian: clang, libclang-rt-14-dev), cmake.
# Exits non-zero when the fuzzer finds a crash; the input is kept in build/fuzz/artifacts/.
set -euo pipefail

seconds="${1:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/fuzz"

cxx="${TOYBELT_FUZZ_CXX:-}"
if [ -z "$cxx" ]; then
    for candidate in clang++ clang++-14; do
        if command -v "$candidate" >/dev/null 2>&1; then
            cxx="$(command -v "$candidate")"
            break
        fi
    done
fi
if [ -z "$cxx" ]; then
    echo "fuzz: clang++ not found (install the Debian packages clang and libclang-rt-14-dev)" >&2
    exit 1
fi

generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" "${generator[@]}" \
        -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTOYBELT_FUZZ=ON -DTOYBELT_TESTS=OFF -DTOYBELT_BENCH=OFF -DTOYBELT_SANITIZE=OFF
fi
jobs="${TOYBELT_FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}"
cmake --build "$build" -j "$jobs" --target nrbf_read_fuzz nrbf_fuzz_seeds content_load_fuzz replay_read_fuzz

seeds="$build/seeds"
corpus="$build/corpus"
artifacts="$build/artifacts"
rm -rf "$seeds"
mkdir -p "$corpus" "$artifacts"
"$build/fuzz/nrbf_fuzz_seeds" "$seeds"

echo "fuzz: running nrbf_read_fuzz for ${seconds}s"
"$build/fuzz/nrbf_read_fuzz" \
    -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -dict="$root/fuzz/nrbf.dict" -artifact_prefix="$artifacts/" -print_final_stats=1 \
    "$corpus" "$seeds"
echo "fuzz: no crash in ${seconds}s"

# The content loader, seeded with every shipped content file.
content_seeds="$build/content-seeds"
content_corpus="$build/content-corpus"
rm -rf "$content_seeds"
mkdir -p "$content_seeds" "$content_corpus"
n=0
while IFS= read -r -d '' f; do
    n=$((n + 1))
    cp "$f" "$content_seeds/$n.json"
done < <(find "$root/content" -name '*.json' -print0)
echo "fuzz: running content_load_fuzz for ${seconds}s ($n seeds)"
"$build/fuzz/content_load_fuzz" \
    -max_total_time="$seconds" -max_len=16384 -timeout=20 -rss_limit_mb=4096 \
    -dict="$root/fuzz/content.dict" -artifact_prefix="$artifacts/content-" -print_final_stats=1 \
    "$content_corpus" "$content_seeds"
echo "fuzz: content loader: no finding in ${seconds}s"

# The replay reader, seeded with a recorded session and a few hand-written lines.
replay_seeds="$build/replay-seeds"
replay_corpus="$build/replay-corpus"
rm -rf "$replay_seeds"
mkdir -p "$replay_seeds" "$replay_corpus"
start='{"replay":1,"scene":"Main","seed":1,"level":1,"fps":60,"screen":[720,1280],"fromStart":true}'
printf '%s\n{"frame":30,"time":0.5000,"tap":[540.0,960.0]}\n{"frame":31,"time":0.5167,"key":"Space","down":true}\n{"frame":90,"time":1.5,"pause":true}\n{"frame":95,"time":1.58,"screen":[720,1280]}\n{"frame":600,"time":10,"end":true}\n' "$start" > "$replay_seeds/session.jsonl"
printf '%s\n{"frame":1,"pointer":[1,2]}\n' "$start" > "$replay_seeds/pointer.jsonl"
echo "fuzz: running replay_read_fuzz for ${seconds}s"
"$build/fuzz/replay_read_fuzz" \
    -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$artifacts/replay-" -print_final_stats=1 \
    "$replay_corpus" "$replay_seeds"
echo "fuzz: replay reader: no finding in ${seconds}s"
