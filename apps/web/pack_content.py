#!/usr/bin/python3
"""The content the browser page packs, staged in a folder of its own.

The page plays the game and nothing else, so it leaves out what only tools and other scenes read:
the ad creatives' scenes and templates, the sample scenes, notes and the scripts that make assets.
JSON files lose their comments and the white space between tokens (strings and numbers stay as
written, so every value reads as in the source); content/ keeps the readable files. The font is the
cut-down one (subset_font.py).

usage: pack_content.py CONTENT FONT_SUBSET OUT
"""
import os
import shutil
import sys

# Paths under the content folder the page never reads (folders end with '/').
LEFT_OUT = ("Scenes/Creatives/", "Templates/Creatives/", "Scenes/Samples/")
LEFT_OUT_SUFFIXES = (".md", ".sh")
FONT = "Fonts/DejaVuSans.ttf"


def minify_json(text):
    """The JSON text without comments (// and /* */) and without white space outside strings."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == '"':
            j = i + 1
            while j < n and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = n if end < 0 else end + 2
        elif c in " \t\r\n":
            i += 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def left_out(relative):
    return relative.startswith(LEFT_OUT) or relative.endswith(LEFT_OUT_SUFFIXES)


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: pack_content.py CONTENT FONT_SUBSET OUT")
    content, font, out = sys.argv[1:]
    if os.path.isdir(out):
        shutil.rmtree(out)
    for folder, _, files in os.walk(content):
        for name in sorted(files):
            source = os.path.join(folder, name)
            relative = os.path.relpath(source, content).replace(os.sep, "/")
            if left_out(relative):
                continue
            target = os.path.join(out, relative)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            if relative == FONT:
                shutil.copyfile(font, target)
            elif name.endswith(".json"):
                with open(source, encoding="utf-8") as f:
                    text = f.read()
                with open(target, "w", encoding="utf-8") as f:
                    f.write(minify_json(text))
            else:
                shutil.copyfile(source, target)


if __name__ == "__main__":
    main()
