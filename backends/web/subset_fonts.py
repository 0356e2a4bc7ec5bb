#!/usr/bin/env python3
"""Cuts the Noto Sans CJK collections down to the characters the app can show.

Usage: subset_fonts.py SYSTEM_FONT_DIR OUT_DIR TEXT_FILE... [--default-features] [--below-cjk FILE...]

Every character of the text files (the app's strings, its data) is kept, with ASCII, Latin-1 and
general punctuation; of the files after --below-cjk only the characters before the CJK blocks
(U+2E80): the symbols a source draws beside its texts, without the Chinese of a string table
that a page in another language never shows. The output keeps the collection's face numbers
(the renderer picks face 2 for simplified and 3 for traditional Chinese), so faces 0 and 1 are
copies of face 2 and cost nothing: the collection stores a table shared by several faces once.

Every layout feature stays, unless --default-features: then only those a shaper applies to
horizontal text by itself (kerning, ligatures, marks, local forms), without the glyphs that only
the others reach (full-width and vertical forms), which for Latin text are twice its own.
"""
import argparse
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

FACE_SC, FACE_TC = 2, 3
BASE = set(range(0x20, 0x7F)) | set(range(0xA0, 0x100)) | set(range(0x2010, 0x2028))
BASE |= {0xFFFD, 0x3000}
FIRST_CJK = 0x2E80


def characters(files, below_cjk=()):
    chars = set(BASE)
    for f, limit in [(f, None) for f in files] + [(f, FIRST_CJK) for f in below_cjk]:
        text = Path(f).read_text(encoding="utf-8", errors="ignore")
        chars.update(ord(c) for c in text
                     if ord(c) >= 0x80 and c.isprintable() and (limit is None or ord(c) < limit))
    return chars


def subset_face(path, number, unicodes, every_feature=True):
    font = TTFont(path, fontNumber=number, lazy=False)
    options = subset.Options()
    # The layout tables and hinting stay: without them FreeType places and hints the glyphs
    # differently, and the text would not come out as from the whole font.
    if every_feature:
        options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.recalc_bounds = True
    sub = subset.Subsetter(options)
    sub.populate(unicodes=unicodes)
    sub.subset(font)
    return font


def main():
    parser = argparse.ArgumentParser(usage=__doc__.splitlines()[2][len("Usage: "):])
    parser.add_argument("fonts", type=Path)
    parser.add_argument("out", type=Path)
    parser.add_argument("texts", nargs="+")
    parser.add_argument("--default-features", action="store_true")
    parser.add_argument("--below-cjk", nargs="+", default=[], action="extend")
    args = parser.parse_args()
    unicodes = sorted(characters(args.texts, args.below_cjk))
    args.out.mkdir(parents=True, exist_ok=True)
    for face in ("Regular", "Bold"):
        name = f"NotoSansCJK-{face}.ttc"
        sc = subset_face(args.fonts / name, FACE_SC, unicodes, not args.default_features)
        tc = subset_face(args.fonts / name, FACE_TC, unicodes, not args.default_features)
        collection = TTCollection()
        collection.fonts = [sc, sc, sc, tc]
        collection.save(str(args.out / name), shareTables=True)
        print(f"{name}: {len(unicodes)} characters, {(args.out / name).stat().st_size} bytes")


if __name__ == "__main__":
    main()
