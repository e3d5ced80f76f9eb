#!/usr/bin/env bash
# Whole-program checks of `toybelt level generate`: levels asked at difficulties 2, 5 and 8 pass
# the check, are won by the solver and measure within 10% of what was asked when `level difficulty`
# measures them again; the same flags give the same bytes; impossible constraints exit 2 with one
# line, a search that finds nothing exits 1 and writes nothing. Small levels, so that it stays quick.
# usage: level_generate_test.sh <toybelt binary> <content dir> <scratch dir> [quick]
# (quick, for the sanitizer build: D = 2 only, and no curve)
set -u
bin=$1 content=$2 scratch=$3 quick=${4:-}
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }
rm -rf "$scratch" && mkdir -p "$scratch" && cp -r "$content" "$scratch/c"
levels=$scratch/c/Levels

within() {  # within MEASURED ASKED: |m - a| <= 0.1 a
    python3 -c "import sys; m, a = float(sys.argv[1]), float(sys.argv[2]); sys.exit(0 if abs(m - a) <= 0.1 * a + 1e-9 else 1)" "$1" "$2"
}

cases=("2 6" "5 8" "8 9")
[[ -n $quick ]] && cases=("2 6")
for case in "${cases[@]}"; do
    read -r d toys <<< "$case"
    file=$levels/Gen$d.json
    "$bin" level generate --difficulty "$d" --toys "$toys" --seed 4 --out "$file" > "$scratch/gen$d.txt" 2>&1; rc=$?
    check "D=$d: written (exit 0)" '[[ $rc -eq 0 && -f $file ]]'
    [[ -f $file ]] || { cat "$scratch/gen$d.txt"; continue; }
    check "D=$d: the first comment line states the level's idea" 'head -n 1 "$file" | grep -q "^// Level 1: $toys toys in "'
    check "D=$d: the comments say how it was made" 'grep -q "^// Made by \`toybelt level generate --difficulty $d.00 --seed 4 --toys $toys\`" "$file"'
    "$bin" level check "$file" > "$scratch/check$d.txt" 2>&1; rc=$?
    check "D=$d: passes level check" '[[ $rc -eq 0 ]] && grep -q ": ok: $toys toys" "$scratch/check$d.txt"'
    "$bin" level solve "$file" --no-tightness > "$scratch/solve$d.txt" 2>&1; rc=$?
    check "D=$d: level solve finds a winning script that replays to a win" \
        '[[ $rc -eq 0 ]] && grep -q "winning tap script found" "$scratch/solve$d.txt" && grep -q "Completed" "$scratch/solve$d.txt"'
    "$bin" level difficulty "$file" > "$scratch/diff$d.txt" 2>&1
    measured=$(sed -n 's/.*: difficulty \([0-9.]*\) (.*/\1/p' "$scratch/diff$d.txt")
    check "D=$d: level difficulty measures $measured, within 10%" '[[ -n $measured ]] && within "$measured" "$d"'
    stated=$(sed -n 's|^// Measured by the game: difficulty \([0-9.]*\) of.*|\1|p' "$file")
    # The file gives two decimals and `level difficulty` one, each rounded from the same figure: 4.749
    # reads 4.75 in one and 4.7 in the other, so they agree when they lie within the two roundings.
    check "D=$d: the figure the file states is the one measured" \
        '[[ -n $stated ]] && python3 -c "import sys; sys.exit(0 if abs(float(sys.argv[1]) - float(sys.argv[2])) <= 0.055 else 1)" "$stated" "$measured"'
done

"$bin" level generate --difficulty 2 --toys 6 --seed 4 --out "$scratch/again.json" > /dev/null 2>&1
check "the same flags give the same bytes" 'cmp -s "$levels/Gen2.json" "$scratch/again.json"'
"$bin" level generate --difficulty 2 --toys 6 --seed 5 --out "$scratch/other.json" > /dev/null 2>&1
check "another seed gives another level" '! cmp -s "$levels/Gen2.json" "$scratch/other.json"'

while IFS='|' read -r what flags message; do
    # shellcheck disable=SC2086
    "$bin" level generate $flags --out "$scratch/bad.json" > "$scratch/out" 2> "$scratch/err"; rc=$?
    check "impossible: $what (exit 2, one line)" \
        '[[ $rc -eq 2 && $(wc -l < "$scratch/err") -eq 1 && ! -e $scratch/bad.json ]] && grep -q -- "$message" "$scratch/err"'
done <<'CASES'
more colours than toys|--difficulty 3 --toys 3 --colours 5|--colours 5 is more colours than --toys 3
no slots|--difficulty 3 --slots 0|--slots: 3 or 4 slots
a difficulty above the range|--difficulty 12|--difficulty: a difficulty from 0.5 to 9, got 12.00
a difficulty below the range|--difficulty 0.1|--difficulty: a difficulty from 0.5 to 9, got 0.10
more toys than the table holds|--difficulty 3 --toys 40|--toys: from 1 to 16 toys
CASES

"$bin" level generate --difficulty 9 --toys 2 --out "$scratch/none.json" > "$scratch/out" 2> "$scratch/err"; rc=$?
check "nothing found within the bound: exit 1, saying so, nothing written" \
    '[[ $rc -eq 1 && ! -e $scratch/none.json ]] && grep -q "level generate: level 1: no level within 10% of difficulty 9.00" "$scratch/err" && grep -q "nothing written" "$scratch/err"'
check "no temporary file is left" '[[ -z $(ls "$scratch" | grep "\.tmp-") ]]'
[[ -n $quick ]] && exit $fail
# A curve: rising difficulty, a breather as the fifth, every file a level the check passes; the game
# plays the folder as its level list.
"$bin" level generate --count 5 --from 1 --to 2.5 --seed 2 --out-dir "$scratch/c/Curve" > "$scratch/curve.txt" 2>&1; rc=$?
check "a curve of five levels is written" '[[ $rc -eq 0 && $(ls "$scratch/c/Curve" | wc -l) -eq 5 ]]'
asked=$(sed -n 's/.*(asked \([0-9.]*\)).*/\1/p' "$scratch/curve.txt" | tr '\n' ' ')
check "the curve rises with a breather as the fifth ($asked)" \
    'python3 -c "import sys; a = [float(x) for x in sys.argv[1].split()]; sys.exit(0 if len(a) == 5 and a[:4] == sorted(a[:4]) and a[4] < a[3] else 1)" "$asked"'
check "each level states its idea first, the breather as one" \
    'head -qn 1 "$scratch/c/Curve"/Level*.json | grep -c "^// Level [1-5]: " | grep -qx 5 && head -n 1 "$scratch/c/Curve/Level5.json" | grep -q ": a breather: "'
"$bin" level check "$scratch/c/Curve"/*.json > /dev/null 2>&1; rc=$?
check "the whole curve passes level check" '[[ $rc -eq 0 ]]'
"$bin" sim --content "$scratch/c" --levels "$scratch/c/Curve" --level 5 --seconds 3 --state > "$scratch/sim.txt" 2>&1; rc=$?
check "sim --levels plays the folder as the level list" '[[ $rc -eq 0 ]] && grep -q "\"levelObject\":\"Level5\"" "$scratch/sim.txt"'
"$bin" sim --content "$scratch/c" --levels "$scratch" --seconds 1 > /dev/null 2> "$scratch/err"; rc=$?
check "--levels outside the content folder: one line" '[[ $rc -eq 1 && $(wc -l < "$scratch/err") -le 2 ]] && grep -q "is not inside the content folder" "$scratch/err"'
exit $fail
