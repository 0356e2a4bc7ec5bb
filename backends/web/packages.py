#!/usr/bin/env python3
"""Packs the resource folder into the page's data packages, so that a phone downloads only the
images it can draw.

usage: packages.py FILE_PACKAGER RESOURCE_DIR WORDS_JSON FIRST_SCREEN OUT_DIR

  res-base       the seeds, the theme and the fonts: every page loads it
  res-S-first    the images of the first screen (FIRST_SCREEN: plain names) at one scale
                 (S: 1x, 2x, 4x)
  res-S          the other images without words at that scale
  res-S-LANG     the images with words in one language at that scale

Each package is NAME.data with its loader NAME.js (emscripten's file packager). The renderer
takes one scale (@4x from 3 pixels a point, @2x from 1.5, else the plain name) and every image
exists at all three, so one scale's packages hold all the page can draw. Left out: the SVG
sources and the share picture (Icon*.png), which a page never shows: it shares text.
"""
import hashlib
import json
import re
import subprocess
import sys
from pathlib import Path

SCALES = {"@4x": "4x", "@2x": "2x", "": "1x"}


def package_of(rel: str, languages: list[str], first: set[str]) -> str | None:
    name = rel.rsplit("/", 1)[-1]
    if name.endswith(".svg") or re.fullmatch(r"Icon(@\dx)?\.png", name):
        return None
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


def escape(path: str) -> str:
    return path.replace("@", "@@")


def main() -> int:
    if len(sys.argv) != 6:
        print(__doc__, file=sys.stderr)
        return 2
    packager, resources, words = sys.argv[1], Path(sys.argv[2]), Path(sys.argv[3])
    first_file, out = Path(sys.argv[4]), Path(sys.argv[5])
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
    unknown = sorted(n for n in first if not (resources / n).is_file())
    if unknown:
        print(f"packages: {first_file} names images that are not there: {', '.join(unknown)}",
              file=sys.stderr)
        return 1
    wanted = {"res-base"} | {f"res-{s}{part}" for s in SCALES.values() for part in ("", "-first")} | {
        f"res-{s}-{lang}" for s in SCALES.values() for lang in languages}
    missing = sorted(wanted - groups.keys())
    if missing:
        print(f"packages: nothing for {', '.join(missing)} in {resources}", file=sys.stderr)
        return 1
    out.mkdir(parents=True, exist_ok=True)
    for group, files in sorted(groups.items()):
        # Files one by one: a package holds only its own share of a folder.
        # "@@" is a literal "@" to the packager, which splits source from target at "@".
        specs = [f"{escape(str(resources / rel))}@{escape('/resources/' + rel)}" for rel in files]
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
