#!/usr/bin/env bash
# Regenerates the difficulty table of content/Levels/README.md with the level tools (release build):
# the random player's losses and the solver's tightness for every level of the Main scene's list.
# usage: scripts/level_table.sh [toybelt binary]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/apps/toybelt}
readme=content/Levels/README.md
levels=$(grep -o '"Levels/Level[0-9]*"' content/Scenes/Main.json | tr -d '"' | sed 's|$|.json|; s|^|content/|')
# shellcheck disable=SC2086
table=$("$bin" level difficulty --markdown --games 100 --seeds 100 --max-seconds 600 $levels)
python3 - "$readme" "$table" <<'PY'
import sys
path, table = sys.argv[1], sys.argv[2]
text = open(path).read()
begin, end = "<!-- difficulty table: scripts/level_table.sh -->", "<!-- end of table -->"
a, b = text.index(begin) + len(begin), text.index(end)
open(path, "w").write(text[:a] + "\n" + table.strip() + "\n" + text[b:])
PY
echo "updated $readme"
