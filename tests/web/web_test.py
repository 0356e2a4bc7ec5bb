#!/usr/bin/env python3
"""Checks the browser build in headless Chromium, driven over the DevTools protocol.

Serves the page on loopback (with the reference result service behind the same origin), runs
the driver scripts of tests/web/scripts in the page and natively, and checks that:
  - the six tabs and a TOTO check look as the native headless pictures of the same device size;
  - in both Chinese languages at 390 x 844 x 3, the latest results, the checking screen and the
    outlets look as natively, an outlet name the page's fonts lack drawn by the browser's fonts;
  - a favourite saved is still there after the page is loaded again;
  - the six lists were downloaded from the result service;
  - the page's console shows no error;
and measures when the page draws its first frame and its first frame of the latest results.

Usage: web_test.py --site build-web --native build/src/pollora
                   --service build/tools/result_service/result_service --out build-web-test
"""
import argparse
import base64
import io
import json
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
from pathlib import Path

import websocket
from PIL import Image, ImageChops

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import page_server  # noqa: E402
SCRIPTS = HERE / "scripts"
WIDTH, HEIGHT = 390, 844
# A pixel differs when a channel is off by more than this; a picture matches when at most
# MAX_DIFFERENT of its pixels differ.
PIXEL_TOLERANCE = 48
MAX_DIFFERENT = 0.005
PICTURES = ["tab1", "tab2", "tab3", "tab4", "tab5", "tab6", "check_toto"]
LISTS = ["4d_draw_list", "toto_draw_list", "sweep_draw_list", "toto_statics", "hotnumber",
         "coldnumber"]

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# ---- Chromium over the DevTools protocol ----

class Chromium:
    def __init__(self, work):
        self.profile = Path(work) / "chromium-profile"
        args = ["chromium", "--headless=new", "--remote-debugging-port=0",
                f"--user-data-dir={self.profile}", "--no-first-run", "--no-default-browser-check",
                "--enable-unsafe-swiftshader", "--use-angle=swiftshader"]
        if os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium refuses to run as root with its sandbox
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = self.profile / "DevToolsActivePort"
        for _ in range(300):
            if port_file.exists() and port_file.read_text().strip():
                break
            time.sleep(0.05)
        self.port = int(port_file.read_text().split()[0])
        with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/version") as r:
            self.browser = Cdp(json.load(r)["webSocketDebuggerUrl"])

    def new_page(self, **kwargs):
        """A page in a fresh browser context: storage of its own, kept across its loads."""
        context = self.browser.call("Target.createBrowserContext")["browserContextId"]
        target = self.browser.call("Target.createTarget",
                                   {"url": "about:blank", "browserContextId": context})
        return Page(Cdp(f"ws://127.0.0.1:{self.port}/devtools/page/{target['targetId']}"),
                    **kwargs)

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()


class Cdp:
    def __init__(self, url):
        self.ws = websocket.create_connection(url, timeout=60, suppress_origin=True)
        self.next_id = 0
        self.events = []

    def call(self, method, params=None):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params or {}}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)


class Page:
    def __init__(self, cdp, scale=1, agent=None):
        self.cdp = cdp
        for domain in ("Runtime", "Log", "Page"):
            cdp.call(domain + ".enable")
        cdp.call("Emulation.setDeviceMetricsOverride",
                 {"width": WIDTH, "height": HEIGHT, "deviceScaleFactor": scale,
                  "mobile": scale != 1})
        if agent:
            cdp.call("Emulation.setUserAgentOverride", {"userAgent": agent})

    def before_load(self, source):
        self.cdp.call("Page.addScriptToEvaluateOnNewDocument", {"source": source})

    def evaluate(self, expression):
        r = self.cdp.call("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        return r.get("result", {}).get("value")

    def load(self, url):
        self.cdp.call("Page.navigate", {"url": url})

    def wait_for(self, expression, seconds):
        end = time.time() + seconds
        while time.time() < end:
            try:
                value = self.evaluate(expression)
            except RuntimeError as e:
                # A page that is navigating has no context to evaluate in for a moment.
                if "navigated or closed" not in str(e) and "context" not in str(e):
                    raise
                value = None
            if value:
                return value
            time.sleep(0.05)
        return None

    def run_script(self, url, seconds=90):
        self.load(url)
        done = self.wait_for("window.polloraDriver && window.polloraDriver.done", seconds)
        driver = self.evaluate("({status: polloraDriver.status, out: polloraDriver.out, "
                               "err: polloraDriver.err, files: Object.keys(polloraDriver.files)})"
                               ) if done else {"status": None, "out": "", "err": "timed out",
                                               "files": []}
        return driver

    def capture(self):
        return base64.b64decode(self.cdp.call("Page.captureScreenshot", {"format": "png"})["data"])

    def file(self, name):
        data = self.evaluate(f"polloraDriver.fileBase64({json.dumps(name)})")
        return base64.b64decode(data) if data else None

    def console_errors(self):
        """Errors the page reported: console errors, uncaught exceptions, failed loads."""
        errors = []
        for e in self.cdp.events:
            m, p = e["method"], e.get("params", {})
            if m == "Runtime.consoleAPICalled" and p.get("type") in ("error", "assert"):
                errors.append(" ".join(str(a.get("value", a.get("description", "")))
                                       for a in p.get("args", [])))
            elif m == "Runtime.exceptionThrown":
                errors.append(p["exceptionDetails"].get("exception", {}).get(
                    "description", p["exceptionDetails"].get("text", "")))
            elif m == "Log.entryAdded" and p["entry"].get("level") == "error":
                errors.append(p["entry"].get("text", "") + " " + p["entry"].get("url", ""))
        return errors

    def console_lines(self):
        return [" ".join(str(a.get("value", "")) for a in e["params"].get("args", []))
                for e in self.cdp.events if e["method"] == "Runtime.consoleAPICalled"]


# ---- pictures ----

def difference(a, b):
    """The share of pixels that differ by more than the tolerance; 1 when the sizes differ."""
    a, b = a.convert("RGB"), b.convert("RGB")
    if a.size != b.size:
        return 1.0
    diff = ImageChops.difference(a, b).convert("L").point(
        lambda v: 255 if v > PIXEL_TOLERANCE // 3 else 0)
    # "L" weighs the channels; a pixel counts when its weighted difference is large.
    return diff.histogram()[255] / (a.size[0] * a.size[1])


def side_by_side(native, web, path):
    gap = 8
    out = Image.new("RGB", (native.width + web.width + gap, max(native.height, web.height)),
                    (255, 255, 255))
    out.paste(native.convert("RGB"), (0, 0))
    out.paste(web.convert("RGB"), (native.width + gap, 0))
    out.save(path)


def run_native(native, script, work, base):
    """The same script run by the native binary at the same device size; its files by name."""
    folder = Path(tempfile.mkdtemp(dir=work))
    args = [str(Path(native).resolve()), "--headless", "--device", f"Browser,other,{WIDTH}x{HEIGHT}",
            "--locale", "en-US", "--seed", "1", "--documents", str(folder / "documents"),
            "--result-base", base, "--script", str(script)]
    r = subprocess.run(args, cwd=folder, capture_output=True, text=True, timeout=120)
    return r, folder


# ---- Chinese: the page's fonts, and what they lack drawn with the browser's ----

# An outlet name planted in the stored outlet list: its first four characters are outside the
# texts the page's fonts are cut to.
PLANTED_OUTLET = "龍鳳呈祥彩票站, Blk 8 Lorong"
CHINESE_PICTURES = ["latest", "checking", "outlets"]
# The planted name is drawn in other fonts than natively, so its box is compared in blocks of
# OUTLET_BLOCK x OUTLET_BLOCK pixels, where the edges of two renderings of one glyph even out and
# a missing-glyph box does not (in blocks, 0 % against 20 % with the boxes; pixel by pixel 4 %
# against 14 %).
OUTLET_BLOCK = 8
MAX_DIFFERENT_OUTLET = 0.02


def planted_outlets():
    seeds = json.loads((HERE.parents[1] / "resources" / "toto_hit_retailer.json").read_text())
    seeds[0]["retailer"] = PLANTED_OUTLET
    return json.dumps(seeds, ensure_ascii=False)


def font_characters(page):
    """The characters of the page's traditional Chinese regular face."""
    from fontTools.ttLib import TTFont
    data = page.evaluate("""(() => {
        const b = FS.readFile('/resources/fonts/NotoSansCJK-Regular.ttc'); let s = '';
        for (let i = 0; i < b.length; i += 0x8000)
          s += String.fromCharCode.apply(null, b.subarray(i, i + 0x8000));
        return btoa(s); })()""")
    return set(TTFont(io.BytesIO(base64.b64decode(data)), fontNumber=3).getBestCmap())


def text_box(dump, text, picture):
    """The pixel box of the text node showing `text`, from the dump's content points."""
    screen = dump["screen"]
    scale = picture.width / screen["width"]
    found = []

    def walk(node):
        if node.get("type") == "text" and node.get("text") == text and node.get("visible", True):
            found.append(node["bounds"])
        for c in node.get("children", []):
            walk(c)
    walk(dump.get("tree", {}))
    if not found:
        return None
    x, y, w, h = found[0]
    x, y = x + screen["ox"], y + screen["oy"]
    return tuple(round(v * scale) for v in (x, y, x + w, y + h))


def check_chinese(chromium, origin, native_binary, service_base, work, out):
    """Both Chinese languages at 390 x 844 x 3 as natively, with a planted outlet name."""
    device = f"Browser,other,{WIDTH * 3}x{HEIGHT * 3}"
    for locale in ("zh-Hant-TW", "zh-Hans-CN"):
        page = chromium.new_page(scale=3)
        # A first start fills the documents; the planted list then replaces the stored one.
        page.run_script(f"{origin}/index.html?script=/scripts/device.txt&locale={locale}")
        page.evaluate("FS.writeFile('/documents/toto_hit_retailer.json', " +
                      json.dumps(planted_outlets()) + "); window.pollora_planted = null; "
                      "FS.syncfs(false, e => window.pollora_planted = e ? String(e) : 'ok')")
        planted = page.wait_for("window.pollora_planted", 10)
        check(planted == "ok", f"{locale}: the outlet list planted in the page ({planted})")
        outside = [c for c in PLANTED_OUTLET if ord(c) not in font_characters(page)]
        check(len(outside) >= 4, f"{locale}: the planted name has characters outside the "
                                 f"page's fonts ({''.join(outside)})")
        r = page.run_script(
            f"{origin}/index.html?script=/scripts/chinese.txt&locale={locale}&seed=1")
        check(r["status"] == 0, f"{locale}: script ran in the page ({r['err']})")
        cost = page.evaluate("window.polloraFallbackText")
        folder = Path(tempfile.mkdtemp(dir=work))
        (folder / "documents").mkdir()
        (folder / "documents" / "toto_hit_retailer.json").write_text(planted_outlets())
        native = subprocess.run(
            [str(Path(native_binary).resolve()), "--headless", "--device", device, "--locale",
             locale, "--seed", "1", "--documents", str(folder / "documents"), "--result-base",
             service_base, "--script", str(SCRIPTS / "chinese.txt")],
            cwd=folder, capture_output=True, text=True, timeout=120)
        check(native.returncode == 0, f"{locale}: script ran natively ({native.stderr.strip()})")
        pictures = {}
        for name in CHINESE_PICTURES:
            web_png, native_png = page.file(name + ".png"), folder / (name + ".png")
            if not web_png or not native_png.exists():
                check(False, f"{locale} {name}: both builds took the picture")
                continue
            w, n = Image.open(io.BytesIO(web_png)), Image.open(native_png)
            pictures[name] = (n, w)
            (out / f"{name}-{locale}-web.png").write_bytes(web_png)
            shutil.copy(native_png, out / f"{name}-{locale}-native.png")
            side_by_side(n, w, out / "side_by_side" / f"{name}-{locale}.png")
            share = difference(n, w)
            check(share <= MAX_DIFFERENT,
                  f"{locale} {name}: web matches native ({share * 100:.3f} % of pixels differ)")
        dump = json.loads(page.file("outlets.json") or b"{}")
        if "outlets" in pictures:
            n, w = pictures["outlets"]
            box = text_box(dump, PLANTED_OUTLET, w)
            share = 1.0
            if box:
                n, w = n.crop(box), w.crop(box)
                side_by_side(n, w, out / "side_by_side" / f"outlet-{locale}.png")
                blocks = (max(1, n.width // OUTLET_BLOCK), max(1, n.height // OUTLET_BLOCK))
                share = difference(n.convert("RGB").resize(blocks, Image.BOX),
                                   w.convert("RGB").resize(blocks, Image.BOX))
            check(share <= MAX_DIFFERENT_OUTLET,
                  f"{locale}: the planted outlet name is drawn as natively in {box} "
                  f"({share * 100:.2f} % of its blocks differ)")
        check(bool(cost) and cost["runs"] > 0,
              f"{locale}: what the fonts lack was drawn by the browser ({cost})")
        if cost and cost["runs"]:
            print(f"{locale}: browser-drawn runs: {cost['runs']}, first "
                  f"{cost['firstDrawMs']:.2f} ms, mean {cost['drawMs'] / cost['runs']:.3f} ms; "
                  f"measures: {cost['measures']}, first {cost['firstMeasureMs']:.2f} ms, mean "
                  f"{cost['measureMs'] / cost['measures']:.3f} ms")
        check(not page.console_errors(), f"{locale}: console free of errors "
                                         f"{page.console_errors()}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--native", required=True)
    ap.add_argument("--service", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--timing-runs", type=int, default=5)
    a = ap.parse_args()
    out = Path(a.out)
    shutil.rmtree(out, ignore_errors=True)
    (out / "side_by_side").mkdir(parents=True)
    work = tempfile.mkdtemp(prefix="pollora-web-test-")

    service_port = free_port()
    service = subprocess.Popen([a.service, "--port", str(service_port)],
                               stdout=subprocess.PIPE, text=True)
    service.stdout.readline()  # "listening on ..."
    site = page_server.Site(a.site, f"http://127.0.0.1:{service_port}", scripts=SCRIPTS)
    threading.Thread(target=site.serve_forever, daemon=True).start()
    origin = f"http://127.0.0.1:{site.server_address[1]}"
    chromium = Chromium(work)
    try:
        # The six tabs and a TOTO check, beside the native pictures.
        page = chromium.new_page()
        before = len(site.service_requests)
        r = page.run_script(f"{origin}/index.html?script=/scripts/tabs.txt&locale=en-US&seed=1")
        check(r["status"] == 0, f"tabs script ran in the page (status {r['status']}; {r['err']})")
        downloaded = site.service_requests[before:]
        check(all(any(f"/{n}.php" in p for p in downloaded) for n in LISTS) and
              len(downloaded) == 6, f"the six lists were downloaded: {downloaded}")
        state = json.loads(page.file("state.json") or b"{}")
        check("Network error!" not in state.get("console", []) and
              len(state.get("platform", {}).get("requests", [])) == 6,
              "the app saw six answers and no network error")
        native, folder = run_native(a.native, SCRIPTS / "tabs.txt", work,
                                    f"http://127.0.0.1:{service_port}")
        check(native.returncode == 0, f"tabs script ran natively ({native.stderr.strip()})")
        for name in PICTURES:
            web_png = page.file(name + ".png")
            native_png = folder / (name + ".png")
            if not web_png or not native_png.exists():
                check(False, f"{name}: both builds took the picture")
                continue
            (out / f"{name}-web.png").write_bytes(web_png)
            shutil.copy(native_png, out / f"{name}-native.png")
            w, n = Image.open(io.BytesIO(web_png)), Image.open(native_png)
            share = difference(n, w)
            side_by_side(n, w, out / "side_by_side" / f"{name}.png")
            check(share <= MAX_DIFFERENT,
                  f"{name}: web matches native ({share * 100:.3f} % of pixels differ)")
        check(not page.console_errors(), f"tabs: console free of errors {page.console_errors()}")

        check_chinese(chromium, origin, a.native, f"http://127.0.0.1:{service_port}", work, out)

        # A favourite saved, the page loaded again, the favourite still there.
        page = chromium.new_page()
        r = page.run_script(f"{origin}/index.html?script=/scripts/fav_save.txt&locale=en-US")
        saved = json.dumps(json.loads(page.file("saved.json") or b"{}"))
        check(r["status"] == 0 and "My Favorite Number Saved!" in saved,
              f"favourite saved ({r['err']})")
        r = page.run_script(f"{origin}/index.html?script=/scripts/fav_check.txt&locale=en-US")
        favourites = json.loads(page.file("favourites.json") or b"{}")
        texts = []

        def walk(node):
            if node.get("visible", True) and "text" in node:
                texts.append(str(node["text"]))
            for c in node.get("children", []):
                walk(c)
        walk(favourites.get("tree", {}))
        picks = ["2", "9", "17", "28", "35", "41"]
        shown = all(any(t == p or t == p.zfill(2) for t in texts) for p in picks)
        check(r["status"] == 0 and favourites.get("scene") == "scr_favourite" and shown,
              "the favourite is there after the reload")
        if page.file("favourites.png"):
            (out / "favourites-web.png").write_bytes(page.file("favourites.png"))
        check(not page.console_errors(), f"favourites: console free of errors "
                                         f"{page.console_errors()}")

        # Scripts that fail as natively; a script from another origin is never run.
        page = chromium.new_page()
        r = page.run_script(f"{origin}/index.html?script=/scripts/bad.txt")
        native, _ = run_native(a.native, SCRIPTS / "bad.txt", work, "http://127.0.0.1:1")
        check(r["status"] == 1 == native.returncode and r["err"].strip() == native.stderr.strip(),
              f"a bad script fails as natively ({r['err'].strip()!r})")
        r = page.run_script(f"{origin}/index.html?script=http://localhost:1/x.txt")
        check(r["status"] == 1 and "not on this page's origin" in r["err"],
              f"a script from another origin is refused ({r['err'].strip()!r})")

        # A browser that keeps no documents: the app runs on its seeds and a save fails.
        page = chromium.new_page()
        page.before_load("Object.defineProperty(window, 'indexedDB', {value: undefined});")
        r = page.run_script(f"{origin}/index.html?script=/scripts/fav_save.txt&locale=en-US")
        saved = json.loads(page.file("saved.json") or b"{}")
        alerts = json.dumps(saved.get("tree", {}))
        check(r["status"] == 0 and "could not be stored" in alerts and
              "My Favorite Number Saved!" not in alerts,
              "without IndexedDB a save is told as failed")
        warned = [l for l in page.console_lines() if "keeps no documents" in l]
        check(bool(warned) and not page.console_errors(),
              f"without IndexedDB the page says why, with no error {page.console_errors()}")

        # An iPhone's browser: three device pixels a point, the tall iPhone's content area.
        iphone = ("Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 "
                  "(KHTML, like Gecko) Version/17.0 Mobile/15E148 Safari/604.1")
        page = chromium.new_page(scale=3, agent=iphone)
        r = page.run_script(f"{origin}/index.html?script=/scripts/device.txt&locale=zh-TW")
        device = json.loads(page.file("device.json") or b"{}")
        screen = device.get("screen", {})
        check(r["status"] == 0 and screen.get("width") == 320 and screen.get("height") == 568 and
              device.get("lang") == "zh-Hant",
              f"an iPhone at 3x gets the tall iPhone's area and zh-TW traditional Chinese "
              f"({screen}, {device.get('lang')})")
        picture = page.file("device.png")
        if picture:
            (out / "iphone-3x-web.png").write_bytes(picture)
            check(Image.open(io.BytesIO(picture)).size == (WIDTH * 3, HEIGHT * 3),
                  "the iPhone's picture has its device pixels")

        # The ordinary page worked by hand: a tap opens a tab, the browser's back button asks
        # through the page's dialogs whether to leave, and OK closes the app's view.
        page = chromium.new_page()
        page.load(f"{origin}/index.html?locale=en-US")
        check(bool(page.wait_for("window.polloraTiming && polloraTiming.latestResultsMs", 30)),
              "page: the latest results came")
        before = Image.open(io.BytesIO(page.capture()))
        x, y = WIDTH * 9 // 12, HEIGHT - 25  # the fifth of six tabs, in the tab bar
        for kind in ("mousePressed", "mouseReleased"):
            page.cdp.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y,
                                                       "button": "left", "clickCount": 1})
        time.sleep(0.7)
        after = Image.open(io.BytesIO(page.capture()))
        check(difference(before, after) > 0.05, "page: a tap on the favourites tab opened it")
        dialogs = "document.querySelectorAll('.pollora-dialog').length"
        page.evaluate("history.back()")
        asked = page.wait_for(f"{dialogs} >= 1 && {dialogs}", 5)
        labels = page.evaluate("[...document.querySelectorAll('.pollora-dialog button')]"
                               ".map(b => b.textContent)")
        check(bool(asked) and labels[:2] == ["OK", "Cancel"],
              f"page: the back button asks in a dialog of the page ({labels})")
        # Cancel on every question: the app runs on.
        page.evaluate("document.querySelectorAll('.pollora-dialog').forEach("
                      "d => d.querySelectorAll('button')[1].click())")
        time.sleep(0.3)
        check(page.evaluate(f"{dialogs} === 0 && getComputedStyle(canvas).display !== 'none'"),
              "page: Cancel keeps the app")
        page.evaluate("history.back()")
        page.wait_for(f"{dialogs} >= 1", 5)
        page.evaluate("document.querySelector('.pollora-dialog:last-of-type button').click()")
        # The tab's blank page stands before the app: OK goes back to it.
        check(bool(page.wait_for("location.href === 'about:blank'", 5)),
              "page: OK closes the app and leaves the page")
        check(not page.console_errors(), f"page: console free of errors {page.console_errors()}")

        # The page as a phone opens it: WebGL, the real clock; when its frames come.
        timings = []
        for i in range(a.timing_runs):
            page = chromium.new_page()
            page.load(f"{origin}/index.html?locale=en-US")
            t = page.wait_for("window.polloraTiming && window.polloraTiming.latestResultsMs "
                              "&& window.polloraTiming", 30)
            check(bool(t), f"page run {i + 1}: the latest results were drawn")
            if not t:
                continue
            t["loadEventMs"] = page.evaluate(
                "performance.getEntriesByType('navigation')[0].loadEventEnd")
            t["downloadsEndMs"] = page.evaluate(
                "Object.fromEntries(performance.getEntriesByType('resource')"
                ".map(e => [e.name.split('/').pop(), Math.round(e.responseEnd)]))")
            t["renderer"] = page.evaluate("Module.polloraRenderer")
            check(t["renderer"] == "opengles2", f"page run {i + 1}: drawn with WebGL "
                                                f"({t['renderer']})")
            timings.append(t)
            if i == 0:
                shot = page.cdp.call("Page.captureScreenshot", {"format": "png"})
                (out / "page-webgl.png").write_bytes(base64.b64decode(shot["data"]))
            errors = page.console_errors()
            check(not errors, f"page run {i + 1}: console free of errors {errors}")
        if timings:
            first = statistics.median(t["firstFrameMs"] for t in timings)
            latest = statistics.median(t["latestResultsMs"] for t in timings)
            main_ms = statistics.median(t["mainMs"] for t in timings)
            summary = {"runs": len(timings), "first_frame_ms_median": round(first),
                       "app_start_ms_median": round(main_ms),
                       "latest_results_ms_median": round(latest),
                       "latest_results_after_loading_scene_ms": round(latest - 2500),
                       "all": timings}
            (out / "timing.json").write_text(json.dumps(summary, indent=2))
            print(f"timing: app start {main_ms:.0f} ms, first frame {first:.0f} ms, "
                  f"latest results {latest:.0f} ms "
                  f"after the page began (median of {len(timings)})")
    finally:
        chromium.close()
        site.shutdown()
        service.terminate()
        service.wait(10)
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print(f"web-test: {len(failures)} check(s) failed", file=sys.stderr)
        return 1
    print(f"web-test: all checks passed; pictures in {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
