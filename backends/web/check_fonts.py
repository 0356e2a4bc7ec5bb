#!/usr/bin/env python3
"""Checks that a page's fonts hold every character of its language's texts and the seed lists.

Usage: check_fonts.py FONT_DIR STAMP TEXT_FILE...

Each face the app draws with (the simplified and traditional Chinese faces of the regular and
the bold collection in FONT_DIR: an English or a Chinese page's) must map every character of the
text files; a character it lacks is named, with the face and the files it comes from, and the
check fails. STAMP is written on success.
"""
import sys
import unicodedata
from pathlib import Path

from fontTools.ttLib import TTFont

FACES = {2: "SC", 3: "TC"}
WEIGHTS = ("Regular", "Bold")


def needed(files):
    """Every printable character beyond ASCII controls, with the files it is found in."""
    where = {}
    for f in files:
        for c in Path(f).read_text(encoding="utf-8"):
            if c.isprintable() and c != "\ufeff":
                where.setdefault(c, set()).add(Path(f).name)
    return where


def missing(font_dir, where):
    """(collection, face name, character, files) for every character a face lacks."""
    out = []
    for weight in WEIGHTS:
        name = f"NotoSansCJK-{weight}.ttc"
        for number, script in FACES.items():
            cmap = TTFont(Path(font_dir) / name, fontNumber=number, lazy=True).getBestCmap()
            for c in sorted(where):
                if ord(c) not in cmap:
                    out.append((name, script, c, sorted(where[c])))
    return out


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    font_dir, stamp, files = sys.argv[1], Path(sys.argv[2]), sys.argv[3:]
    where = needed(files)
    lacking = missing(font_dir, where)
    for name, script, c, found in lacking:
        label = unicodedata.name(c, "")
        print(f"check_fonts: {name} face {script} lacks {c} (U+{ord(c):04X} {label}), "
              f"used in {', '.join(found)}", file=sys.stderr)
    if lacking:
        sys.exit(f"check_fonts: {len(lacking)} character(s) missing from the page's fonts")
    stamp.write_text(f"{len(where)} characters in {len(WEIGHTS) * len(FACES)} faces\n")
    print(f"check_fonts: {len(where)} characters of {len(files)} files in every face")


if __name__ == "__main__":
    main()
