"""The stored pictures of tests/pictures, compared as the native picture test compares them: the
screenshot shrunk by a whole factor to about 320 pixels across, each pixel the rounded mean of
its block, then pixel by pixel against the stored picture with the same tolerance."""
import io
import re
from pathlib import Path

import numpy
from PIL import Image

ROOT = Path(__file__).resolve().parents[2]
STORED = ROOT / "tests" / "pictures"
SCRIPT = STORED / "screens.script"

# As in tests/pictures/pictures_test.cpp.
CHANNEL_TOLERANCE = 48
DIFFERING_SHARE = 0.001
BLOCK = 16
BLOCK_LIMIT = 6

# The settings of the native test: device, locale, folder of its language.
SETTINGS = [(device, locale, lang)
            for device in ("iphone-classic", "android-tall", "ipad")
            for locale, lang in (("en-US", "en"), ("zh-Hant-TW", "zh-Hant"),
                                 ("zh-Hans-CN", "zh-Hans"))]
# Each device's screen in CSS pixels and device pixels a CSS pixel, as a browser shows its
# pixels: the profiles of the native binary are 320x480, 1080x2400 and 1536x2048.
VIEWPORTS = {"iphone-classic": (320, 480, 1), "android-tall": (360, 800, 3),
             "ipad": (768, 1024, 2)}


def names():
    """The pictures the script takes, in order."""
    return [line[len("screenshot "):].strip() for line in SCRIPT.read_text().splitlines()
            if line.startswith("screenshot ")]


def selected(choice):
    """The settings a comma-separated CHOICE names: 'all', 'none', DEVICE, LANG or DEVICE/LANG."""
    if choice == "all":
        return list(SETTINGS)
    if choice == "none":
        return []
    wanted = [w.strip() for w in choice.split(",") if w.strip()]
    known = {d for d, _, _ in SETTINGS} | {l for _, _, l in SETTINGS} | \
        {f"{d}/{l}" for d, _, l in SETTINGS}
    unknown = [w for w in wanted if w not in known]
    if unknown:
        raise ValueError(f"no picture setting named {', '.join(unknown)} "
                         f"(known: all, none, {', '.join(sorted(known))})")
    return [s for s in SETTINGS if s[0] in wanted or s[2] in wanted or f"{s[0]}/{s[2]}" in wanted]


def pixels(png):
    image = Image.open(io.BytesIO(png) if isinstance(png, bytes) else png)
    return numpy.asarray(image.convert("RGB"), dtype=numpy.int32)


def shrunk(a):
    h, w, _ = a.shape
    f = max(1, w // 320)
    oh, ow = h // f, w // f
    sums = a[:oh * f, :ow * f].reshape(oh, f, ow, f, 3).sum(axis=(1, 3))
    n = f * f
    return (sums + n // 2) // n


def compare(stored, now):
    """(matches, why, difference picture or None) for two pictures as arrays."""
    if stored.shape != now.shape:
        return False, f"the size differs: stored {stored.shape[1]}x{stored.shape[0]}, " \
                      f"now {now.shape[1]}x{now.shape[0]}", None
    differs = numpy.abs(stored - now).max(axis=2) > CHANNEL_TOLERANCE
    h, w = differs.shape
    padded = numpy.zeros(((h + BLOCK - 1) // BLOCK * BLOCK, (w + BLOCK - 1) // BLOCK * BLOCK),
                         dtype=numpy.int32)
    padded[:h, :w] = differs
    blocks = padded.reshape(padded.shape[0] // BLOCK, BLOCK, padded.shape[1] // BLOCK, BLOCK)
    most = int(blocks.sum(axis=(1, 3)).max())
    count = int(differs.sum())
    ok = most <= BLOCK_LIMIT and count <= DIFFERING_SHARE * w * h
    why = f"{count} of {w * h} pixels differ, {most} in one place"
    grey = stored.sum(axis=2) // 3
    faded = (192 + grey // 4).astype(numpy.uint8)
    picture = numpy.stack([faded] * 3, axis=2)
    picture[differs] = (255, 0, 0)
    return ok, why, Image.fromarray(picture, "RGB")


def check(device, lang, name, png, failed_dir):
    """Compares the page's screenshot NAME with the stored one; on a mismatch writes the page's
    shrunk picture and the difference into failed_dir. (matches, why)."""
    stored_file = STORED / device / lang / name
    if not stored_file.exists():
        return False, f"no stored picture {stored_file}"
    if not png:
        return False, "no picture was taken"
    now = shrunk(pixels(png))
    ok, why, diff = compare(pixels(stored_file), now)
    if not ok:
        failed_dir.mkdir(parents=True, exist_ok=True)
        Image.fromarray(now.astype(numpy.uint8), "RGB").save(failed_dir / name)
        if diff is not None:
            diff.save(failed_dir / (re.sub(r"\.png$", "", name) + ".diff.png"))
    return ok, why
