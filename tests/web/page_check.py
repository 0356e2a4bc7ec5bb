#!/usr/bin/env python3
"""Checks the page as a phone holds and leaves it, in headless Chromium over the DevTools
protocol (no driver script: the page's own renderer, the real clock):
  - back asks the exit question, touched or not, from a link or opened directly; "Cancel"
    stays, "OK" leaves the page; backs do not pile entries up;
  - turned sideways and back, the canvas follows the page, the picture is never stretched,
    taps land, and the picture upright again is the one before;
  - with safe-area insets the canvas (its tab bar, its banner) stays clear of them;
  - with WebGL off, at 1, 2 and 3 pixels a point, the page's picture is the native one;
  - a share copied to the clipboard, or refused, says so in the app's language;
  - the driver in the page draws the native lucky picks for a seed and, as natively, hands the
    app its download answers only at `downloads`.

Usage: page_check.py --site build-web --native build/src/pollora --out build-web-test/page
"""
import argparse
import io
import json
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

from PIL import Image

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import page_server  # noqa: E402
from web_test import (MAX_DIFFERENT, Cdp, Page, check, difference, failures,  # noqa: E402
                      side_by_side, start_chromium)

WIDTH, HEIGHT = 390, 844
SCENES = ["scr_home", "scr_drawhistory", "scr_checking_draw", "scr_analyst1", "scr_favourite",
          "scr_freq_numbers"]
ANDROID = ("Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) "
           "Chrome/156.0 Mobile Safari/537.36")
# Where a tab is, as a share of the picture: six across its width, near its bottom edge.
TAB_Y = 1 - 15 / HEIGHT


class Browser:
    """Headless Chromium with flags of the check's own (WebGL off, for one)."""

    def __init__(self, work, flags=()):
        self.profile = Path(tempfile.mkdtemp(dir=work))
        self.process, self.port, self.browser = start_chromium(self.profile, flags)

    def page(self, scale=1):
        context = self.browser.call("Target.createBrowserContext")["browserContextId"]
        target = self.browser.call("Target.createTarget",
                                   {"url": "about:blank", "browserContextId": context})
        return Page(Cdp(f"ws://127.0.0.1:{self.port}/devtools/page/{target['targetId']}"),
                    scale=scale)

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()


def metrics(page, width, height, scale, landscape=False):
    page.cdp.call("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": scale, "mobile": scale != 1,
        "screenOrientation": {"type": "landscapePrimary" if landscape else "portraitPrimary",
                              "angle": 90 if landscape else 0}})


def scene(page):
    return page.evaluate("Module.polloraScene || ''")


def open_app(page, url):
    page.load(url)
    return bool(page.wait_for("Module.polloraScene === 'scr_home' && "
                              "document.querySelectorAll('.pollora-dialog').length === 0", 30))


def dialogs(page):
    return page.evaluate("document.querySelectorAll('.pollora-dialog').length")


def answer_all(page, label):
    """Every open dialog answered with the button of that label, the top one first."""
    page.evaluate(f"""Array.from(document.querySelectorAll('.pollora-dialog')).reverse()
        .forEach(d => Array.from(d.querySelectorAll('button'))
        .find(b => b.textContent === {json.dumps(label)}).click())""")


def tap(page, x, y):
    # A mouse moves to where it presses, as a finger's touch does in SDL.
    for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
        page.cdp.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left",
                                                   "buttons": int(kind == "mousePressed"),
                                                   "clickCount": 1})


def touch(page, x, y):
    page.cdp.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})
    page.cdp.call("Input.dispatchTouchEvent",
                  {"type": "touchStart", "touchPoints": [{"x": x, "y": y, "id": 1}]})
    page.cdp.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


def picture_box(page):
    """Where the app's picture is shown, in CSS pixels: its aspect fitted in the canvas."""
    return page.evaluate("""(() => { const r = canvas.getBoundingClientRect();
        const a = Module.polloraPictureAspect;
        const w = Math.min(r.width, r.height * a), h = w / a;
        return {x: r.left + (r.width - w) / 2, y: r.top + (r.height - h) / 2, w, h,
                canvasW: canvas.width, canvasH: canvas.height, cssW: r.width, cssH: r.height}; })()""")


def tap_tab(page, index, finger=False):
    box = picture_box(page)
    (touch if finger else tap)(page, box["x"] + box["w"] * (index + 0.5) / 6,
                               box["y"] + box["h"] * TAB_Y)
    return page.wait_for(f"Module.polloraScene === {json.dumps(SCENES[index])}", 10)


def settled(page, seconds=10):
    """A screenshot once two in a row agree (the screen has stopped moving)."""
    last = None
    end = time.time() + seconds
    while time.time() < end:
        shot = Image.open(io.BytesIO(page.capture())).convert("RGB")
        if last is not None and difference(last, shot) == 0:
            return shot
        last = shot
        time.sleep(0.3)
    return last


def check_back(chromium, origin, app):
    # From a link: a page before the app.
    page = chromium.page(scale=3)
    metrics(page, WIDTH, HEIGHT, 3)
    page.load(f"{origin}/scripts/none")
    page.wait_for("document.readyState === 'complete'", 10)
    page.evaluate(f"location.href = {json.dumps(origin + '/' + app)}")
    check(page.wait_for("Module.polloraScene === 'scr_home'", 30) is not None,
          "back: the app opened from a link")
    entries = page.evaluate("history.length")

    page.evaluate("history.back()")
    check(page.wait_for(f"document.querySelectorAll('.pollora-dialog').length === 2", 10)
          is not None, "back, untouched: the exit question (press and release of the key)")
    check(page.wait_for("history.state && history.state.pollora === 1", 10) is not None,
          "back, untouched: the page went forward to its top entry again")
    answer_all(page, "Cancel")
    check(dialogs(page) == 0 and scene(page) == "scr_home" and
          page.evaluate("getComputedStyle(canvas).display") != "none",
          "back, untouched: Cancel stays in the app as it was")

    # A touch; then backs as the browser's own history list takes them.
    tap(page, WIDTH / 2, HEIGHT / 2)
    check(page.wait_for("history.state && history.state.pollora === 2", 10) is not None,
          "back: the first touch arms an entry pushed with a gesture")
    for i in range(3):
        h = page.cdp.call("Page.getNavigationHistory")
        page.cdp.call("Page.navigateToHistoryEntry",
                      {"entryId": h["entries"][h["currentIndex"] - 1]["id"]})
        asked = page.wait_for("document.querySelectorAll('.pollora-dialog').length === 2", 10)
        page.wait_for("history.state && history.state.pollora === 2", 10)
        answer_all(page, "Cancel")
        check(asked is not None and scene(page) == "scr_home",
              f"back {i + 1}, touched: asked, Cancel stays")
    check(page.evaluate("history.length") == entries + 1,
          f"back: backs pile up no entries ({page.evaluate('history.length')} for {entries} + 1)")

    page.evaluate("history.back()")
    page.wait_for("document.querySelectorAll('.pollora-dialog').length === 2", 10)
    answer_all(page, "OK")
    left = page.wait_for("location.pathname === '/scripts/none'", 10)
    check(left is not None, f"back, OK: the page was left for the one before "
                            f"({page.evaluate('location.href')})")

    # As an Android phone: the back key's close watcher is there, and Escape (the back key of a
    # keyboard) asks once for its press and once for its release, not again through the watcher.
    page = chromium.page(scale=3)
    metrics(page, WIDTH, HEIGHT, 3)
    page.cdp.call("Emulation.setUserAgentOverride", {"userAgent": ANDROID})
    check(open_app(page, f"{origin}/{app}"), "back, Android: the app opened")
    for kind in ("rawKeyDown", "keyUp"):
        page.cdp.call("Input.dispatchKeyEvent", {"type": kind, "key": "Escape", "code": "Escape",
                                                 "windowsVirtualKeyCode": 27})
    page.wait_for("document.querySelectorAll('.pollora-dialog').length >= 2", 10)
    # Frames enough for a further question to be shown.
    page.cdp.call("Runtime.evaluate", {"expression": "new Promise(r => requestAnimationFrame(() => "
                                                     "requestAnimationFrame(() => setTimeout(r, 200))))",
                                       "awaitPromise": True})
    check(dialogs(page) == 2, f"back, Android: Escape asks twice, not more ({dialogs(page)})")

    # Opened directly in a new tab: the page before is the tab's blank one.
    page = chromium.page(scale=3)
    metrics(page, WIDTH, HEIGHT, 3)
    check(open_app(page, f"{origin}/{app}"), "back: the app opened directly")
    page.evaluate("history.back()")
    check(page.wait_for("document.querySelectorAll('.pollora-dialog').length === 2", 10)
          is not None, "back, opened directly: the exit question")
    answer_all(page, "OK")
    check(page.wait_for("location.href === 'about:blank'", 10) is not None,
          f"back, opened directly, OK: the page was left ({page.evaluate('location.href')})")


def check_turning(chromium, origin, app, out, renderer):
    page = chromium.page(scale=3)
    metrics(page, WIDTH, HEIGHT, 3)
    if not open_app(page, f"{origin}/{app}"):
        check(False, f"turning ({renderer}): the app opened")
        return
    check(page.evaluate("Module.polloraRenderer") == renderer,
          f"turning: drawn by {renderer} ({page.evaluate('Module.polloraRenderer')})")
    upright = settled(page)
    upright.save(out / f"upright-{renderer}.png")

    metrics(page, HEIGHT, WIDTH, 3, landscape=True)
    box = None
    end = time.time() + 10
    while time.time() < end:
        box = picture_box(page)
        if box["canvasW"] == HEIGHT * 3 and box["canvasH"] == WIDTH * 3:
            break
        time.sleep(0.1)
    check(box["canvasW"] == HEIGHT * 3 and box["canvasH"] == WIDTH * 3,
          f"turned ({renderer}): the canvas buffer follows the page "
          f"({box['canvasW']}x{box['canvasH']})")
    turned = settled(page)
    turned.save(out / f"turned-{renderer}.png")
    # Not stretched: the picture shown is the upright one made smaller, bands black beside it.
    x0, w = round(box["x"] * 3), round(box["w"] * 3)
    shown = turned.crop((x0, 0, x0 + w, turned.height))
    # Both made smaller still, so that how each was resampled does not count.
    small = (shown.width // 8, shown.height // 8)
    share = difference(upright.resize(small, Image.BOX), shown.resize(small, Image.BOX))
    check(share <= 0.03, f"turned ({renderer}): the picture is the upright one, whole and in "
                         f"proportion ({share * 100:.2f} % of pixels differ)")
    band = turned.crop((0, 0, max(1, x0 - 3), turned.height)).convert("L")
    check(page.evaluate("getComputedStyle(document.getElementById('pollora-turn')).display")
          == "flex", f"turned ({renderer}): the band says to turn the phone upright")
    check(band.getextrema()[0] == 0, f"turned ({renderer}): a black band beside the picture")
    check(tap_tab(page, 1) is not None,
          f"turned ({renderer}): a tap on the second tab lands ({scene(page)})")
    check(tap_tab(page, 3, finger=True) is not None,
          f"turned ({renderer}): a finger on the fourth tab lands ({scene(page)})")

    metrics(page, WIDTH, HEIGHT, 3)
    page.wait_for(f"canvas.width === {WIDTH * 3} && canvas.height === {HEIGHT * 3}", 10)
    check(page.evaluate("getComputedStyle(document.getElementById('pollora-turn')).display")
          == "none", f"upright again ({renderer}): no note")
    check(tap_tab(page, 0) is not None,
          f"upright again ({renderer}): a tap on the first tab lands ({scene(page)})")
    again = settled(page)
    again.save(out / f"upright-again-{renderer}.png")
    share = difference(upright, again)
    check(share <= MAX_DIFFERENT, f"upright again ({renderer}): the picture of before "
                                  f"({share * 100:.3f} % of pixels differ)")
    check(tap_tab(page, 2) is not None,
          f"upright again ({renderer}): a tap on the third tab lands ({scene(page)})")


def check_safe_area(chromium, origin, app, out):
    page = chromium.page(scale=3)
    metrics(page, WIDTH, HEIGHT, 3)
    insets = {"top": 47, "topMax": 47, "left": 0, "leftMax": 0, "right": 0, "rightMax": 0,
              "bottom": 34, "bottomMax": 34}
    try:
        page.cdp.call("Emulation.setSafeAreaInsetsOverride", {"insets": insets})
    except RuntimeError as e:
        check(False, f"safe areas: Chromium emulates insets ({e})")
        return
    if not open_app(page, f"{origin}/{app}"):
        check(False, "safe areas: the app opened")
        return
    r = page.evaluate("(() => { const r = canvas.getBoundingClientRect(); "
                      "return [r.top, r.bottom, innerHeight, canvas.height]; })()")
    check(r[0] >= 47 and r[1] <= r[2] - 34,
          f"safe areas: the canvas keeps clear of the insets (top {r[0]}, bottom {r[1]} of {r[2]})")
    check(r[3] == round((r[1] - r[0]) * 3), f"safe areas: the app has the canvas's pixels ({r[3]})")
    shot = settled(page)
    shot.save(out / "safe-area.png")
    under = shot.crop((0, shot.height - 34 * 3, shot.width, shot.height)).convert("L")
    above = shot.crop((0, 0, shot.width, 47 * 3)).convert("L")
    check(under.getextrema() == (0, 0) and above.getextrema() == (0, 0),
          "safe areas: nothing of the app is drawn under the notch or the home indicator")
    check(tap_tab(page, 2) is not None, f"safe areas: the tab bar takes taps ({scene(page)})")


def check_share(chromium, origin):
    """The share button where no share sheet is: the copy to the clipboard, done or refused,
    is said in a dialog in the app's language."""
    cases = [("en-US", True, "The result was copied to the clipboard."),
             ("en-US", False, "The result could not be copied: the browser refused the clipboard."),
             ("zh-TW", False, "未能複製結果：瀏覽器拒絕使用剪貼簿。"),
             ("zh-Hans-CN", True, "结果已复制到剪贴板。")]
    for locale, allowed, said in cases:
        page = chromium.page(scale=3)
        metrics(page, WIDTH, HEIGHT, 3)
        answer = "Promise.resolve()" if allowed else "Promise.reject(new DOMException('no', 'NotAllowedError'))"
        page.before_load(f"""Object.defineProperty(Navigator.prototype, 'share', {{value: undefined}});
            window.polloraCopied = [];
            navigator.clipboard.writeText = t => (polloraCopied.push(t), {answer});""")
        if not open_app(page, f"{origin}/index.html?locale={locale}&seed=1"):
            check(False, f"share ({locale}): the app opened")
            continue
        # The share button, at the right of the TOTO panel.
        tap(page, WIDTH * 0.932, HEIGHT * 0.353)
        shown = page.wait_for("document.querySelector('.pollora-dialog p') && "
                              "document.querySelector('.pollora-dialog p').textContent", 10)
        copied = page.evaluate("polloraCopied.join('|')")
        check(shown == said and "Additional Number" in copied,
              f"share ({locale}, copy {'allowed' if allowed else 'refused'}): says {shown!r}")


def check_rename_lets_go(chromium, origin, app):
    """A file renamed over another (how every list and favourites file is written) leaves one
    node of that name in the file system, so that the bytes it replaced can go."""
    page = chromium.page()
    if not open_app(page, f"{origin}/{app}"):
        check(False, "rename: the app opened")
        return
    got = page.evaluate("""(() => {
        FS.writeFile('/tmp/list.json', new Uint8Array(1000));
        FS.writeFile('/tmp/list.json.new', new Uint8Array(2000));
        FS.rename('/tmp/list.json.new', '/tmp/list.json');
        let nodes = 0;
        FS.nameTable.forEach(n => { for (; n; n = n.name_next) if (n.name === 'list.json') ++nodes; });
        return [nodes, FS.stat('/tmp/list.json').size, FS.readdir('/tmp').includes('list.json.new')];
    })()""")
    check(got == [1, 2000, False], f"rename over a file: one node left, the new bytes ({got})")


# A lucky pick of each game, and the download answers, which come only at `downloads`.
DRIVER_SCRIPT = """wait 3000
dump before.json
tap name:tab_3
wait 400
tap name:btn_lucky
wait 3000
dump toto.json
tap name:btn_4d
wait 400
tap name:btn_lucky
wait 3000
dump fourd.json
downloads
dump after.json
"""


def picked(dump):
    """The pad buttons shown picked (opacity 1) in a dump, by name."""
    out = []

    def walk(node):
        name = node.get("name", "")
        if (name.startswith("toto_") or name.startswith("digit_")) and node.get("visible") \
                and node.get("alpha") == 1:
            out.append(name)
        for child in node.get("children", []):
            walk(child)
    walk(dump["tree"])
    return sorted(out)


def check_driver(chromium, origin, native, work):
    """One seed draws the same lucky picks in the page and natively; answers wait for
    `downloads` in both."""
    page = chromium.page()
    r = page.run_script(f"{origin}/index.html?script=/scripts/lucky.txt&locale=en-US&seed=7")
    check(r["status"] == 0, f"driver: the script ran in the page ({r['err']})")
    folder = Path(tempfile.mkdtemp(dir=work))
    n = subprocess.run([str(Path(native).resolve()), "--headless", "--device",
                        f"Browser,other,{WIDTH}x{HEIGHT}", "--locale", "en-US", "--seed", "7",
                        "--documents", str(folder / "documents"), "--result-base",
                        "http://127.0.0.1:1", "--script", str(Path(work) / "scripts" / "lucky.txt")],
                       cwd=folder, capture_output=True, text=True, timeout=120)
    check(n.returncode == 0, f"driver: the script ran natively ({n.stderr.strip()})")
    for name in ("toto.json", "fourd.json"):
        web = json.loads(page.file(name) or b"{}")
        own = json.loads((folder / name).read_bytes()) if (folder / name).exists() else {}
        w, o = picked(web) if web else [], picked(own) if own else []
        check(bool(w) and w == o, f"driver: seed 7 picks the same in both ({name}: {w} / {o})")
    for name, errors in (("before.json", 0), ("after.json", 6)):
        web = json.loads(page.file(name) or b"{}").get("console", [])
        own = json.loads((folder / name).read_bytes()).get("console", []) \
            if (folder / name).exists() else []
        check(web.count("Network error!") == own.count("Network error!") == errors,
              f"driver: {errors} answers handled by {name} in both "
              f"({web.count('Network error!')} / {own.count('Network error!')})")


def native_picture(native, work, width, height):
    folder = Path(tempfile.mkdtemp(dir=work))
    script = folder / "home.txt"
    script.write_text("wait 3000\nscreenshot home.png\n")
    r = subprocess.run([str(Path(native).resolve()), "--headless", "--device",
                        f"Browser,other,{width}x{height}", "--locale", "en-US", "--seed", "1",
                        "--documents", str(folder / "documents"), "--result-base",
                        "http://127.0.0.1:1", "--script", str(script)],
                       cwd=folder, capture_output=True, text=True, timeout=120)
    return (folder / "home.png") if r.returncode == 0 else None


def check_without_webgl(chromium, origin, app, native, work, out):
    for scale in (1, 2, 3):
        page = chromium.page(scale=scale)
        metrics(page, WIDTH, HEIGHT, scale)
        if not open_app(page, f"{origin}/{app}"):
            check(False, f"no WebGL at {scale}x: the app opened")
            continue
        renderer = page.evaluate("Module.polloraRenderer")
        check(renderer == "software", f"no WebGL at {scale}x: the software renderer ({renderer})")
        shot = settled(page)
        want = native_picture(native, work, WIDTH * scale, HEIGHT * scale)
        if want is None:
            check(False, f"no WebGL at {scale}x: the native picture was taken")
            continue
        n = Image.open(want)
        shot.save(out / f"software-{scale}x.png")
        side_by_side(n, shot, out / f"software-{scale}x-side_by_side.png")
        share = difference(n, shot)
        check(share <= MAX_DIFFERENT, f"no WebGL at {scale}x: the page's {shot.size[0]}x"
                                      f"{shot.size[1]} picture is the native one "
                                      f"({share * 100:.3f} % of pixels differ)")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--native", required=True)
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    out = Path(a.out)
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir(parents=True)
    work = tempfile.mkdtemp(prefix="pollora-page-check-")
    # No result service: both builds run on the seeds.
    (Path(work) / "scripts").mkdir()
    (Path(work) / "scripts" / "lucky.txt").write_text(DRIVER_SCRIPT)
    site = page_server.Site(a.site, "http://127.0.0.1:1", scripts=Path(work) / "scripts")
    threading.Thread(target=site.serve_forever, daemon=True).start()
    origin = f"http://127.0.0.1:{site.server_address[1]}"
    app = "index.html?locale=en-US&seed=1"
    chromium = Browser(work)
    try:
        check_driver(chromium, origin, a.native, work)
        check_back(chromium, origin, app)
        check_turning(chromium, origin, app, out, "opengles2")
        check_safe_area(chromium, origin, app, out)
        check_share(chromium, origin)
        check_rename_lets_go(chromium, origin, app)
    finally:
        chromium.close()
    chromium = Browser(work, ["--disable-webgl", "--disable-3d-apis"])
    try:
        check_turning(chromium, origin, app, out, "software")
        check_without_webgl(chromium, origin, app, a.native, work, out)
    finally:
        chromium.close()
        site.shutdown()
        shutil.rmtree(work, ignore_errors=True)
    print(f"page check: {len(failures)} failed", flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
