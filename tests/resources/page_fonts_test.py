#!/usr/bin/env python3
"""The page's fonts: cut from the texts given, and checked against the texts that must show.

Usage: page_fonts_test.py SYSTEM_FONT_DIR
"""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

from fontTools.ttLib import TTFont

REPO = Path(__file__).resolve().parents[2]
SUBSET = REPO / "backends/web/subset_fonts.py"
CHECK = REPO / "backends/web/check_fonts.py"
FONTS = None


class PageFonts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = Path(tempfile.mkdtemp(prefix="page-fonts-"))
        cls.table = cls.work / "table.txt"
        cls.table.write_text("開獎結果\n开奖结果\n", encoding="utf-8")
        cls.out = cls.work / "fonts"
        subprocess.run([sys.executable, SUBSET, FONTS, cls.out, cls.table], check=True,
                       capture_output=True)

    def check(self, *texts):
        stamp = self.work / "stamp.txt"
        stamp.unlink(missing_ok=True)
        r = subprocess.run([sys.executable, CHECK, self.out, stamp, *texts], capture_output=True,
                           text=True)
        return r, stamp.exists()

    def write(self, name, text):
        path = self.work / name
        path.write_text(text, encoding="utf-8")
        return path

    def test_the_texts_cut_from_pass(self):
        r, stamped = self.check(self.table)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertTrue(stamped)

    def test_each_missing_character_is_named_in_every_face_with_its_files(self):
        seeds = self.write("seeds.json", '[{"retailer":"龍記 Café"}]')
        news = self.write("news.txt", "開獎 龍鳳")
        r, stamped = self.check(self.table, seeds, news)
        self.assertNotEqual(r.returncode, 0)
        self.assertFalse(stamped)
        lines = [l for l in r.stderr.splitlines() if " lacks " in l]
        faces = {(w, f) for w in ("Regular", "Bold") for f in ("SC", "TC")}
        for char, files in (("龍", "news.txt, seeds.json"), ("記", "seeds.json"),
                            ("鳳", "news.txt")):
            named = {(w, f) for w, f in faces
                     if f"NotoSansCJK-{w}.ttc face {f} lacks {char} (U+{ord(char):04X}"
                     in " ".join(l for l in lines if l.endswith(f"used in {files}"))}
            self.assertEqual(named, faces, f"{char}: {lines}")
        # 開 and 獎 were cut in; é and the space are among the characters always kept.
        self.assertEqual(len(lines), 3 * 4, lines)
        self.assertIn("12 character(s) missing", r.stderr)

    def test_the_faces_keep_their_numbers(self):
        for weight in ("Regular", "Bold"):
            path = self.out / f"NotoSansCJK-{weight}.ttc"
            for number, family in ((2, "Noto Sans CJK SC"), (3, "Noto Sans CJK TC")):
                font = TTFont(path, fontNumber=number)
                self.assertEqual(font["name"].getDebugName(1), family)
                for c in "開獎結果开奖 A":
                    self.assertIn(ord(c), font.getBestCmap(), f"{weight} {number} {c}")

    def test_an_english_cut_keeps_the_sources_symbols_not_their_chinese(self):
        english = self.write("texts-en.txt", "Latest results\n")
        source = self.write("table.cpp", '{"results", "Results →", "開獎結果"}, // ✓\n')
        out = self.work / "fonts-en"
        subprocess.run([sys.executable, SUBSET, FONTS, out, english, "--default-features",
                        "--below-cjk", source], check=True, capture_output=True)
        whole = TTFont(self.out / "NotoSansCJK-Regular.ttc", fontNumber=2)
        for weight in ("Regular", "Bold"):
            for number in (2, 3):
                font = TTFont(out / f"NotoSansCJK-{weight}.ttc", fontNumber=number)
                cmap = font.getBestCmap()
                for c in "Latest é→✓":
                    self.assertIn(ord(c), cmap, f"{weight} {number} {c}")
                for c in "開獎結果":
                    self.assertNotIn(ord(c), cmap, f"{weight} {number} {c}")
                # Only the shaper's own features: no full-width or vertical forms of the Latin.
                self.assertLess(len(font.getGlyphOrder()), len(whole.getGlyphOrder()) / 2)
        # The check passes the English texts and names what a Chinese text would lack.
        stamp = self.work / "stamp-en.txt"
        ok = subprocess.run([sys.executable, CHECK, out, stamp, english], capture_output=True,
                            text=True)
        self.assertEqual(ok.returncode, 0, ok.stderr)
        self.assertTrue(stamp.exists())
        stamp.unlink()
        r = subprocess.run([sys.executable, CHECK, out, stamp, english, self.table],
                           capture_output=True, text=True)
        self.assertNotEqual(r.returncode, 0)
        self.assertFalse(stamp.exists())
        lacking = {l.split(" lacks ")[1][0] for l in r.stderr.splitlines() if " lacks " in l}
        self.assertEqual(lacking, set("開獎結果开奖结"))


if __name__ == "__main__":
    FONTS = sys.argv.pop(1)
    unittest.main()
