#!/usr/bin/python3
"""Makes the browser site from the web build: the build's files under v/HASH/ (HASH: their
content), each compressed once beside itself, the page pointing at them, the icons, the web app
manifest and the service worker naming the build. The lists (drawvane/) are left alone: they
come from `result_service --export`.

usage: web_site.py BUILD_DIR SITE_DIR [--marker TEXT]
  --marker TEXT  written into the page, so a build that differs only by it is a new build
"""
import argparse
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
WEB = ROOT / "deploy" / "web"
# What the page loads: code, its data package and fonts. Anything else in the build folder
# (the build system's own files) stays out.
SHELL_SUFFIXES = {".js", ".wasm", ".data", ".ttf", ".otf", ".ttc", ".woff2"}
COMPRESSED_SUFFIXES = {".js", ".css", ".wasm", ".data", ".ttf", ".otf", ".ttc", ".webmanifest", ".svg"}
# name, source picture, size in pixels
ICONS = [
    ("icon-192.png", ROOT / "resources" / "Icon.svg", 192),
    ("icon-512.png", ROOT / "resources" / "Icon.svg", 512),
    ("icon-maskable-192.png", WEB / "icon-maskable.svg", 192),
    ("icon-maskable-512.png", WEB / "icon-maskable.svg", 512),
    ("apple-touch-icon.png", WEB / "icon-maskable.svg", 180),
]
CREAM = "#FFF8DC"
# The data packages of one scale or language (the images, the fonts): a page fetches only its
# own, and the worker keeps them once fetched. res-base (every page's) is part of the shell.
OPTIONAL_PACKAGE = re.compile(r"res-(?!base\.)[^/]*\.(js|data)")
# The files a page reads from the worker's cache itself, and checks: the code and the data. The
# first 128 bits of each SHA-256 are enough to tell a damaged copy, in fewer of the page's bytes.
CHECKED_SUFFIXES = {".wasm", ".data"}
SUM_HEX = 32


def write_atomically(path: Path, data: bytes) -> None:
    fd, temporary = tempfile.mkstemp(dir=path.parent, prefix="." + path.name + ".")
    with os.fdopen(fd, "wb") as out:
        out.write(data)
    os.chmod(temporary, 0o644)
    os.replace(temporary, path)


def file_sums(files) -> str:
    return " ".join(f"{p.name}={hashlib.sha256(p.read_bytes()).hexdigest()[:SUM_HEX]}"
                    for p in files if p.suffix in CHECKED_SUFFIXES)


def head_tags(build: str, marker: str, sums: str) -> str:
    prefix = f"v/{build}/"
    return f"""
<meta name="pollora-build" content="{build}">
<meta name="pollora-marker" content="{marker}">
<meta name="pollora-files" content="{sums}">
<meta name="theme-color" content="{CREAM}">
<meta name="mobile-web-app-capable" content="yes">
<meta name="apple-mobile-web-app-capable" content="yes">
<meta name="apple-mobile-web-app-title" content="Pollora">
<link rel="manifest" href="manifest.webmanifest">
<link rel="icon" type="image/png" sizes="192x192" href="{prefix}icons/icon-192.png">
<link rel="apple-touch-icon" sizes="180x180" href="{prefix}icons/apple-touch-icon.png">
<script>
  if ('serviceWorker' in navigator)
    navigator.serviceWorker.register('sw.js', {{updateViaCache: 'none'}}).catch(function (e) {{
      console.warn('service worker not registered: ' + e);
    }});
</script>
"""


def locate_script(build: str) -> str:
    # The build's files live in their own folder; the runtime asks for its wasm and data by bare
    # name. Set after the page's own Module object, just before the code that reads it.
    return (f"<script>var Module = window.Module || {{}};\n"
            f"  if (!Module.locateFile) Module.locateFile = function (path) {{ return 'v/{build}/' + path; }};"
            f"</script>\n")


def page_for(html: str, files, build: str, marker: str):
    """The build's page made into the site's: its files under v/BUILD/, the head's tags."""
    for p in files:
        html = re.sub(r"""(["'])(?:\./)?""" + re.escape(p.name) + r"""\1""",
                      lambda m: f"{m.group(1)}v/{build}/{p.name}{m.group(1)}", html)
    scripts = [m for m in re.finditer(r"<script\b[^>]*\bsrc=([\"'])v/" + build + r"/[^\"']+\.js\1", html)]
    if not scripts:
        print("web_site: the page loads none of the build's scripts", file=sys.stderr)
        return None
    at = scripts[0].start()
    html = html[:at] + locate_script(build) + html[at:]
    # The app's own colour for the browser's bars, not the page's; the site's own icon, not an
    # empty one from data (which the content policy would refuse).
    html = re.sub(r"\s*<meta name=\"theme-color\"[^>]*>", "", html)
    html = re.sub(r"\s*<link\b[^>]*\bhref=([\"'])data:[^\"']*\1[^>]*>", "", html)
    tags = head_tags(build, marker, file_sums(files))
    # At the end of the head: after the page's charset, before any script of the page.
    if "</head>" in html:
        return html.replace("</head>", tags + "</head>", 1)
    return tags + html


def move_inline(html: str, folder: Path, build: str):
    """The page's inline scripts and styles moved into files of the build (page-N.js,
    page-N.css), in the same order: the site's content policy allows no inline code. None when
    the page holds what cannot be moved (an event handler or a style in the markup)."""
    if re.search(r"<[a-zA-Z][^>]*\s(on[a-z]+|style)\s*=", html):
        print("web_site: the page has an event handler or a style in its markup, which the "
              "site's content policy refuses", file=sys.stderr)
        return None
    count = 0

    def moved(kind, body, make_tag):
        nonlocal count
        count += 1
        name = f"page-{count}.{kind}"
        (folder / name).write_text(body, encoding="utf-8")
        return make_tag(f"v/{build}/{name}")

    html = re.sub(r"<script\b(?![^>]*\bsrc=)([^>]*)>(.*?)</script>",
                  lambda m: moved("js", m.group(2), lambda src: f'<script{m.group(1)} src="{src}"></script>'),
                  html, flags=re.S)
    html = re.sub(r"<style\b[^>]*>(.*?)</style>",
                  lambda m: moved("css", m.group(1), lambda href: f'<link rel="stylesheet" href="{href}">'),
                  html, flags=re.S)
    return html


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("site")
    parser.add_argument("--marker", default="")
    args = parser.parse_args()
    build_dir, site = Path(args.build), Path(args.site)
    page = build_dir / "index.html"
    if not page.is_file():
        print(f"web_site: {page} is missing (make web)", file=sys.stderr)
        return 1
    files = sorted(p for p in build_dir.iterdir() if p.is_file() and p.suffix in SHELL_SUFFIXES)

    with tempfile.TemporaryDirectory() as work:
        icons = []
        for name, svg, size in ICONS:
            out = Path(work) / name
            subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", str(out), str(svg)],
                           check=True)
            icons.append(out)

        digest = hashlib.sha256()
        for p in [page, *files, *icons, WEB / "sw.js", WEB / "manifest.webmanifest"]:
            digest.update(p.name.encode() + b"\0" + p.read_bytes() + b"\0")
        digest.update(args.marker.encode())
        build = digest.hexdigest()[:16]

        versions = site / "v"
        target = versions / build
        staging = versions / f".{build}.part"
        shutil.rmtree(staging, ignore_errors=True)
        (staging / "icons").mkdir(parents=True)
        for p in files:
            shutil.copyfile(p, staging / p.name)
        for p in icons:
            shutil.copyfile(p, staging / "icons" / p.name)
        html = page_for(page.read_text(encoding="utf-8"), files, build, args.marker)
        if html is None:
            shutil.rmtree(staging, ignore_errors=True)
            return 1
        html = move_inline(html, staging, build)
        if html is None:
            shutil.rmtree(staging, ignore_errors=True)
            return 1
        for p in list(staging.rglob("*")):
            if p.suffix in COMPRESSED_SUFFIXES:
                packed = gzip.compress(p.read_bytes(), compresslevel=9, mtime=0)
                if len(packed) < p.stat().st_size:
                    p.with_name(p.name + ".gz").write_bytes(packed)
                # Brotli beside gzip, for the browsers that take it (all of today's).
                brotli = p.with_name(p.name + ".br")
                subprocess.run(["brotli", "--quality=11", "--force", "--no-copy-stat",
                                f"--output={brotli}", str(p)], check=True)
                if brotli.stat().st_size >= p.stat().st_size:
                    brotli.unlink()
                else:
                    os.chmod(brotli, 0o644)
        shutil.rmtree(target, ignore_errors=True)
        os.replace(staging, target)

    manifest = (WEB / "manifest.webmanifest").read_text(encoding="utf-8").replace("@BUILD@", build)
    names = sorted(str(p.relative_to(site)) for p in target.rglob("*")
                   if p.is_file() and p.suffix not in (".gz", ".br"))
    optional = [n for n in names if OPTIONAL_PACKAGE.fullmatch(n.rsplit("/", 1)[-1])]
    shell = ["./", "manifest.webmanifest"] + [n for n in names if n not in optional]
    # What each of them holds, so that the worker keeps and serves only the build's own bytes.
    hashes = {"./": hashlib.sha256(html.encode()).hexdigest(),
              "manifest.webmanifest": hashlib.sha256(manifest.encode()).hexdigest()}
    for path in names:
        hashes[path] = hashlib.sha256((site / path).read_bytes()).hexdigest()
    worker = ((WEB / "sw.js").read_text(encoding="utf-8").replace("@BUILD@", build)
              .replace("@SHELL@", json.dumps(shell, indent=2))
              .replace("@OPTIONAL@", json.dumps(optional, indent=2))
              .replace("@HASHES@", json.dumps(hashes, indent=2, sort_keys=True)))

    # The build's folder first, then the page and the manifest that point into it, the worker
    # that names it last: a browser that sees the new worker finds everything it names.
    write_atomically(site / "index.html", html.encode())
    write_atomically(site / "manifest.webmanifest", manifest.encode())
    write_atomically(site / "sw.js", worker.encode())

    # The build before stays, for pages that loaded its page a moment ago; older ones go.
    older = sorted((p for p in versions.iterdir() if p.is_dir() and p.name != build
                    and not p.name.startswith(".")), key=lambda p: p.stat().st_mtime, reverse=True)
    for p in older[1:]:
        shutil.rmtree(p)
    print(build)
    return 0


if __name__ == "__main__":
    sys.exit(main())
