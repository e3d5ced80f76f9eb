#!/usr/bin/python3
"""The browser build's font: the game's font cut down to the characters the engine draws.

The engine bakes exactly the code points of RANGES in platform/assets/Font.cpp into its glyph
atlas and draws every other character as '?', so a font holding those code points draws every
text the same as the whole font does. Read from Font.cpp, they cannot drift apart. Outlines and
advances are kept as they are; hinting and the layout tables go (the engine reads neither), the
names (copyright and licence among them) stay. The whole font stays in content/ for editing and
the native build.

usage: subset_font.py FONT FONT_CPP OUT
"""
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def drawn_code_points(font_cpp):
    text = open(font_cpp, encoding="utf-8").read()
    table = re.search(r"\bRANGES\[\]\s*=\s*\{(.*?)\};", text, re.S)
    pairs = re.findall(r"\{\s*(0[xX][0-9a-fA-F]+|\d+)\s*,\s*(\d+)\s*\}", table.group(1)) if table else []
    if not pairs:
        sys.exit(f"subset_font: no RANGES table of {{first, count}} pairs in {font_cpp}")
    points = set()
    for first, count in pairs:
        points.update(range(int(first, 0), int(first, 0) + int(count)))
    return points


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip().splitlines()[-1])
    source, font_cpp, out = sys.argv[1:]
    points = drawn_code_points(font_cpp)

    options = subset.Options()
    options.layout_features = []
    options.hinting = False
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.drop_tables += ["FFTM"]  # a font editor's timestamps
    options.legacy_kern = True  # kept as the font has it (the engine does not kern today)
    font = TTFont(source)
    full_cmap = font.getBestCmap()
    full_widths = {cp: font["hmtx"][full_cmap[cp]][0] for cp in points if cp in full_cmap}
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(points))
    subsetter.subset(font)
    font.save(out)

    # What the engine reads of every drawn character must be what the whole font gives it.
    cut = TTFont(out)
    cmap = cut.getBestCmap()
    lost = [cp for cp in full_widths if cp not in cmap or cut["hmtx"][cmap[cp]][0] != full_widths[cp]]
    if lost:
        sys.exit(f"subset_font: {out} lacks or changed {len(lost)} drawn characters, first U+{lost[0]:04X}")


if __name__ == "__main__":
    main()
