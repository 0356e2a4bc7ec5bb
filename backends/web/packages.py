#!/usr/bin/env python3
"""Packs the resource folder into the page's data packages, so that a phone downloads only the
images it can draw.

usage: packages.py FILE_PACKAGER RESOURCE_DIR WORDS_JSON FIRST_SCREEN EN_FONT_DIR OUT_DIR [CACHE_DIR]

  res-base       the seeds and the theme: every page loads it
  res-fonts-zh   the fonts of RESOURCE_DIR, cut to every character the app can show: a Chinese
                 page's
  res-fonts-en   the fonts of EN_FONT_DIR under the same names, cut to what an English page
                 shows: an English page's (other characters it meets come from the browser's
                 fonts)
  res-S-first    the images of the first screen (FIRST_SCREEN: plain names) at one scale
                 (S: 1x, 2x, 4x)
  res-S          the other images without words at that scale
  res-S-LANG     the images with words in one language at that scale

Each package is NAME.data with its loader NAME.js (emscripten's file packager). The renderer
takes one scale (@4x from 3 pixels a point, @2x from 1.5, else the plain name) and every image
exists at all three, so one scale's packages hold all the page can draw. Left out: the SVG
sources and the share picture (Icon*.png), which a page never shows: it shares text.

The pictures are packed again by zopflipng (the same pixels in about a fifth fewer bytes); with
CACHE_DIR, each result is kept there under its source's digest, so a rebuild packs only what
changed.
"""
import hashlib
import json
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

SCALES = {"@4x": "4x", "@2x": "2x", "": "1x"}


def package_of(rel: str, languages: list[str], first: set[str]) -> str | None:
    name = rel.rsplit("/", 1)[-1]
    if name.endswith(".svg") or re.fullmatch(r"Icon(@\dx)?\.png", name):
        return None
    if rel.startswith("fonts/"):
        return "res-fonts-zh"
    if not name.endswith(".png"):
        return "res-base"
    stem = name[: -len(".png")]
    m = re.search(r"@[24]x$", stem)
    scale = SCALES[m.group(0) if m else ""]
    if m:
        stem = stem[: m.start()]
    plain = rel.rsplit("/", 1)[0] + "/" + stem + ".png" if "/" in rel else stem + ".png"
    if plain in first:
        return f"res-{scale}-first"
    for lang in languages:
        if stem.endswith("_" + lang):
            return f"res-{scale}-{lang}"
    return f"res-{scale}"


def repacked(source: Path, cache: Path, work: Path) -> Path:
    """The picture with the same pixels in the fewest bytes zopflipng finds (the source itself
    when that is no smaller)."""
    digest = hashlib.sha256(source.read_bytes()).hexdigest()
    kept = cache / (digest + ".png")
    if not kept.exists():
        out = work / (digest + ".png")
        done = subprocess.run(["zopflipng", "-y", str(source), str(out)], capture_output=True)
        best = out if done.returncode == 0 and out.stat().st_size < source.stat().st_size else source
        shutil.copyfile(best, kept.with_suffix(".part"))
        kept.with_suffix(".part").replace(kept)
    return kept


def escape(path: str) -> str:
    return path.replace("@", "@@")


def main() -> int:
    if len(sys.argv) not in (7, 8):
        print(__doc__, file=sys.stderr)
        return 2
    packager, resources, words = sys.argv[1], Path(sys.argv[2]).resolve(), Path(sys.argv[3])
    first_file, en_fonts, out = Path(sys.argv[4]), Path(sys.argv[5]).resolve(), Path(sys.argv[6])
    cache = Path(sys.argv[7]).resolve() if len(sys.argv) == 8 else None
    first = {line.strip() for line in first_file.read_text(encoding="utf-8").splitlines()
             if line.strip() and not line.startswith("#")}
    languages = sorted(json.loads(words.read_text(encoding="utf-8"))["languages"], key=len, reverse=True)
    groups: dict[str, list[str]] = {}
    for p in sorted(resources.rglob("*")):
        if not p.is_file():
            continue
        rel = p.relative_to(resources).as_posix()
        group = package_of(rel, languages, first)
        if group:
            groups.setdefault(group, []).append(rel)
    # The English fonts stand in for the Chinese page's under the names the app opens.
    en_files = {"fonts/" + p.name: p for p in sorted(en_fonts.iterdir()) if p.is_file()}
    zh_files = set(groups.get("res-fonts-zh", []))
    if not en_files or set(en_files) != zh_files:
        print(f"packages: the fonts of {en_fonts} ({', '.join(sorted(en_files)) or 'none'}) are "
              f"not those of {resources / 'fonts'} ({', '.join(sorted(zh_files)) or 'none'})",
              file=sys.stderr)
        return 1
    unknown = sorted(n for n in first if not (resources / n).is_file())
    if unknown:
        print(f"packages: {first_file} names images that are not there: {', '.join(unknown)}",
              file=sys.stderr)
        return 1
    wanted = {"res-base", "res-fonts-zh"} | {f"res-{s}{part}" for s in SCALES.values() for part in ("", "-first")} | {
        f"res-{s}-{lang}" for s in SCALES.values() for lang in languages}
    missing = sorted(wanted - groups.keys())
    if missing:
        print(f"packages: nothing for {', '.join(missing)} in {resources}", file=sys.stderr)
        return 1
    out.mkdir(parents=True, exist_ok=True)
    source = {(group, rel): resources / rel for group, files in groups.items() for rel in files}
    groups["res-fonts-en"] = list(en_files)
    source.update({("res-fonts-en", rel): path for rel, path in en_files.items()})
    if cache:
        cache.mkdir(parents=True, exist_ok=True)
        pictures = [key for key in source if key[1].endswith(".png")]
        with tempfile.TemporaryDirectory(dir=cache) as work, ThreadPoolExecutor(4) as pool:
            for key, packed in zip(pictures, pool.map(
                    lambda key: repacked(source[key], cache, Path(work)), pictures)):
                source[key] = packed
    for group, files in sorted(groups.items()):
        # Files one by one: a package holds only its own share of a folder.
        # "@@" is a literal "@" to the packager, which splits source from target at "@".
        specs = [f"{escape(str(source[group, rel]))}@{escape('/resources/' + rel)}" for rel in files]
        # Run in the output folder: the loader names its package as it was given.
        subprocess.run([sys.executable, packager, f"{group}.data", "--preload", *specs,
                        f"--js-output={group}.js", "--no-node"], check=True, cwd=out,
                       stdout=subprocess.DEVNULL)
        # The packager names each package by a random id; its content's digest keeps a build
        # that changed nothing byte-identical, and so the same build to the site.
        loader = out / f"{group}.js"
        digest = hashlib.sha256((out / f"{group}.data").read_bytes()).hexdigest()[:32]
        text = re.sub(r'"package_uuid": "[^"]*"', f'"package_uuid": "{digest}"',
                      loader.read_text(encoding="utf-8"))
        loader.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
