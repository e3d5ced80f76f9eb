#!/usr/bin/env bash
# clang-tidy with the repository's .clang-tidy (bugprone, performance and the static analyser) over
# the sources a build compiles, from its compile_commands.json. Exits 1 on any finding.
# Usage: scripts/tidy.sh [--all] [--base REF] [BUILD_DIR]   (BUILD_DIR defaults to build/release)
#   default: the sources changed since the merge base with REF (default main, else origin/main), a
#            changed header counting as the source file beside it; on REF itself (or without it),
#            the files of the last commit; without any history, every file
#   --all:   every source file of the build (about 340 files: far longer than the rest of the tests)
set -euo pipefail
cd "$(dirname "$0")/.."
all=0 base=main build=build/release
while [ $# -gt 0 ]; do
    case "$1" in
        --all) all=1 ;;
        --base) base=$2; shift ;;
        -*) echo "tidy.sh: unknown option '$1' (use --all, --base REF)" >&2; exit 2 ;;
        *) build=$1 ;;
    esac
    shift
done
[ -f "$build/compile_commands.json" ] || { echo "tidy.sh: no $build/compile_commands.json (configure the build first)" >&2; exit 2; }
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# The sources the build compiles, repository-relative.
mapfile -t compiled < <(python3 -c '
import json, os, sys
root = os.getcwd() + "/"
for entry in json.load(open(sys.argv[1])):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(root) and "/build/" not in path[len(root) - 1:]:
        print(path[len(root):])
' "$build/compile_commands.json" | sort -u)

files=()
if [ "$all" -eq 1 ]; then
    files=("${compiled[@]}")
else
    from=$(git merge-base HEAD "$base" 2>/dev/null || git merge-base HEAD "origin/$base" 2>/dev/null || true)
    if [ -z "$from" ] || [ "$from" = "$(git rev-parse HEAD 2>/dev/null)" ]; then
        from=$(git rev-parse --verify -q HEAD~1 2>/dev/null || true)  # on the base itself: its last commit
    fi
    if [ -z "$from" ]; then
        echo "tidy.sh: no history to compare with; checking every file"
        files=("${compiled[@]}")
    else
        declare -A wanted=()
        while IFS= read -r changed; do
            case "$changed" in
                *.cpp) wanted[$changed]=1 ;;
                *.h) wanted[${changed%.h}.cpp]=1 ;;
            esac
        done < <(git diff --name-only --diff-filter=d "$from" -- '*.cpp' '*.h'; git diff --name-only --diff-filter=d -- '*.cpp' '*.h')
        for f in "${compiled[@]}"; do
            [ -n "${wanted[$f]:-}" ] && files+=("$f")
        done
        echo "tidy.sh: ${#files[@]} changed source files since $(git rev-parse --short "$from")"
    fi
fi
[ ${#files[@]} -gt 0 ] || { echo "tidy.sh: nothing to check"; exit 0; }

log=$(mktemp)
trap 'rm -f "$log"' EXIT
# run-clang-tidy takes regular expressions: each file is matched whole.
patterns=()
for f in "${files[@]}"; do patterns+=("$(pwd)/$(printf '%s' "$f" | sed 's/[.[\*^$+?(){}|]/\\&/g')\$"); done
status=0
run-clang-tidy -p "$build" -j "$jobs" -quiet "${patterns[@]}" >"$log" 2>&1 || status=$?
# One line per finding (a header's finding once however many sources include it).
findings=$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error): ' | sed 's/,-warnings-as-errors//' | sort -u || true)
if [ -n "$findings" ]; then
    echo "$findings"
    echo "tidy.sh: $(echo "$findings" | wc -l) findings in ${#files[@]} files"
    exit 1
fi
if [ "$status" -ne 0 ]; then
    sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -v '^clang-tidy' | head -n 40
    echo "tidy.sh: clang-tidy failed"
    exit 1
fi
echo "tidy.sh: ${#files[@]} files clean"
