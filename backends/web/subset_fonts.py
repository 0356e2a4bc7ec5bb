#!/usr/bin/env python3
"""Cuts the Noto Sans CJK collections down to the characters the app can show.

Usage: subset_fonts.py SYSTEM_FONT_DIR OUT_DIR TEXT_FILE...

Every character of the text files (the app's strings, its data) is kept, with ASCII, Latin-1 and
general punctuation. The output keeps the collection's face numbers (the renderer picks face 2
for simplified and 3 for traditional Chinese), so faces 0 and 1 are copies of face 2 and cost
nothing: the collection stores a table shared by several faces once.
"""
import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

FACE_SC, FACE_TC = 2, 3
BASE = set(range(0x20, 0x7F)) | set(range(0xA0, 0x100)) | set(range(0x2010, 0x2028))
BASE |= {0xFFFD, 0x3000}


def characters(files):
    chars = set(BASE)
    for f in files:
        text = Path(f).read_text(encoding="utf-8", errors="ignore")
        chars.update(ord(c) for c in text if ord(c) >= 0x80 and c.isprintable())
    return chars


def subset_face(path, number, unicodes):
    font = TTFont(path, fontNumber=number, lazy=False)
    options = subset.Options()
    # The layout tables and hinting stay: without them FreeType places and hints the glyphs
    # differently, and the text would not come out as from the whole font.
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.recalc_bounds = True
    sub = subset.Subsetter(options)
    sub.populate(unicodes=unicodes)
    sub.subset(font)
    return font


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    src, out = Path(sys.argv[1]), Path(sys.argv[2])
    unicodes = sorted(characters(sys.argv[3:]))
    out.mkdir(parents=True, exist_ok=True)
    for face in ("Regular", "Bold"):
        name = f"NotoSansCJK-{face}.ttc"
        sc = subset_face(src / name, FACE_SC, unicodes)
        tc = subset_face(src / name, FACE_TC, unicodes)
        collection = TTCollection()
        collection.fonts = [sc, sc, sc, tc]
        collection.save(str(out / name), shareTables=True)
        print(f"{name}: {len(unicodes)} characters, {(out / name).stat().st_size} bytes")


if __name__ == "__main__":
    main()
