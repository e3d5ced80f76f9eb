#!/usr/bin/env bash
# Regenerates the difficulty table of content/Levels/README.md with the level tools (release build):
# the random player's losses, the solver's tightness, the player model's first tries and, for
# conveyors in random runs, the seeds 1 to 100 that can be won, for every level of the Main scene's
# list, and the rank correlation of the difficulty figure with the player model's losses. Levels are measured side by
# side, JOBS processes at a time (default 5, at most 5); every search is bounded by decision points,
# so the table repeats on any machine.
# usage: scripts/level_table.sh [toybelt binary]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/apps/toybelt}
jobs=${JOBS:-5}
((jobs >= 1 && jobs <= 5)) || { echo "JOBS: expected 1 to 5, got $jobs" >&2; exit 2; }
readme=content/Levels/README.md
levels=$(grep -o '"Levels/Level[0-9]*"' content/Scenes/Main.json | tr -d '"' | sed 's|$|.json|; s|^|content/|')
# The conveyors in random runs (their seeds take longest) start first.
# shellcheck disable=SC2086
order=$(grep -l '"generateRandomly": true' $levels || true; grep -L '"generateRandomly": true' $levels || true)
rows=$(mktemp -d)
trap 'rm -rf "$rows"' EXIT
# shellcheck disable=SC2016
printf '%s\n' $order | xargs -P "$jobs" -I{} bash -c \
    '"$0" level difficulty --markdown --games 100 --seeds 100 --seed-nodes 100 --max-seconds 600 --jobs 1 "$1" \
        > "$2/$(basename "$1" .json).md" 2> "$2/$(basename "$1" .json).err" || true' "$bin" {} "$rows"
table=$(head -n 2 "$(ls "$rows"/*.md | head -n 1)"; cat "$rows"/*.md | grep -v '^| Level \|^|---' | sort -t '|' -k 2 -n)
count=$(printf '%s\n' "$table" | tail -n +3 | grep -c '^| [0-9]')
expected=$(printf '%s\n' $levels | wc -l)
if ((count != expected)); then
    cat "$rows"/*.err >&2
    echo "level_table.sh: $count of $expected levels measured; the table is left as it was" >&2
    exit 1
fi
python3 - "$readme" "$table" <<'PY'
import sys
path, table = sys.argv[1], sys.argv[2]
# How well the difficulty figure predicts the player model's first tries: Spearman's rank
# correlation over the levels (ties share their mean rank), of the figure against the share lost.
rows = [[c.strip() for c in line.strip().strip("|").split("|")] for line in table.strip().splitlines()[2:]]
figure = [float(r[8]) for r in rows]
lost = [100 - float(r[9].rstrip("%")) for r in rows]
def ranks(v):
    order = sorted(range(len(v)), key=lambda i: v[i])
    r = [0.0] * len(v)
    i = 0
    while i < len(order):
        j = i
        while j + 1 < len(order) and v[order[j + 1]] == v[order[i]]:
            j += 1
        for k in range(i, j + 1):
            r[order[k]] = (i + j) / 2 + 1
        i = j + 1
    return r
def pearson(x, y):
    n = len(x)
    mx, my = sum(x) / n, sum(y) / n
    sxy = sum((a - mx) * (b - my) for a, b in zip(x, y))
    sx = sum((a - mx) ** 2 for a in x) ** 0.5
    sy = sum((b - my) ** 2 for b in y) ** 0.5
    return sxy / (sx * sy) if sx and sy else 0.0
rho = pearson(ranks(figure), ranks(lost))
note = ("\nRank correlation (Spearman) of the difficulty figure with the player model's first-try losses "
        "over the %d levels: %.2f.\n" % (len(rows), rho))
text = open(path).read()
begin, end = "<!-- difficulty table: scripts/level_table.sh -->", "<!-- end of table -->"
a, b = text.index(begin) + len(begin), text.index(end)
open(path, "w").write(text[:a] + "\n" + table.strip() + "\n" + note + text[b:])
print("rank correlation %.2f" % rho)
PY
echo "updated $readme"
