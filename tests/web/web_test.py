#!/usr/bin/env python3
"""Checks the browser build in the three engines phones use: Chromium (over the DevTools
protocol), WebKit (WebKitWebDriver) and Firefox ESR (Marionette), the last two on a virtual X
server.

Serves the page on loopback (with the reference result service behind the same origin), runs
the driver scripts of tests/web/scripts in the page and natively, and checks in every engine that:
  - the page loads and downloads the six lists from the result service;
  - the six tabs and a TOTO check look as the native headless pictures of the same device size;
  - in both Chinese languages at 390 x 844 x 3, the latest results, the checking screen and the
    outlets look as natively, an outlet name the page's fonts lack drawn by the browser's fonts;
  - a favourite saved is still there after the page is loaded again;
  - a bad script (an unknown command, a line longer than a script may have) fails as natively,
    a script of another origin is refused;
  - without IndexedDB a save is told as failed;
  - a tap (and a touch, where the engine has touch events) opens a tab, and the back button asks;
  - an iPhone's browser at three device pixels a point gets the tall iPhone's content area;
  - the page draws with WebGL, and its console shows no error;
and measures when the page draws its first frame and its first frame of the latest results.
A check an engine cannot run (a touch in WebKitGTK) is said, with why, never left out.

How each engine is made a phone: Chromium by the DevTools protocol's device emulation; WebKit
by the window's size, GTK's scale for the device pixels and the MiniBrowser's user agent (its
window is never narrower than 447 CSS pixels: where a check needs 390, the page is given the
device by name); Firefox by a profile of its own for each page (device pixels, user agent, no
toolbars, so the window is the viewport asked for).

It then runs tests/pictures/screens.script in the page for each device and language of the
native picture test and compares every picture with the stored one, at the native tolerance.

Usage: web_test.py --site build-web --native build/src/pollora
                   --service build/tools/result_service/result_service --out build-web-test
                   [--engines chromium,webkit,firefox] [--pictures all|none|SETTING,...]
                   [--picture-engines chromium,...]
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
import urllib.parse
import urllib.request
from pathlib import Path

import websocket
from PIL import Image, ImageChops

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import page_server  # noqa: E402
import webdriver  # noqa: E402
import marionette  # noqa: E402
SCRIPTS = HERE / "scripts"
# Made by the test: a script with a line longer than the driver reads.
LONG_SCRIPT = "long.txt"
WIDTH, HEIGHT = 390, 844
# A pixel differs when a channel is off by more than this; a picture matches when at most
# MAX_DIFFERENT of its pixels differ.
PIXEL_TOLERANCE = 48
MAX_DIFFERENT = 0.005
PICTURES = ["tab1", "tab2", "tab3", "tab4", "tab5", "tab6", "check_toto"]
LISTS = ["4d_draw_list", "toto_draw_list", "sweep_draw_list", "toto_statics", "hotnumber",
         "coldnumber"]

failures = []
not_run = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


def cannot(what, why):
    """A check this engine cannot run: said, and counted in the summary."""
    print(f"n/a  {what}: {why}", flush=True)
    not_run.append(f"{what}: {why}")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# ---- Chromium over the DevTools protocol ----

def start_chromium(profile, flags=()):
    """Headless Chromium on the profile folder given: its process, DevTools port and browser."""
    args = ["chromium", "--headless=new", "--remote-debugging-port=0",
            f"--user-data-dir={profile}", "--no-first-run", "--no-default-browser-check",
            "--enable-unsafe-swiftshader", "--use-angle=swiftshader", *flags]
    if os.geteuid() == 0:
        args.append("--no-sandbox")  # Chromium refuses to run as root with its sandbox
    process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    port_file = Path(profile) / "DevToolsActivePort"
    for _ in range(300):
        if port_file.exists() and port_file.read_text().strip():
            break
        time.sleep(0.05)
    port = int(port_file.read_text().split()[0])
    with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/version") as r:
        return process, port, Cdp(json.load(r)["webSocketDebuggerUrl"])


class Chromium:
    name = "chromium"
    cannot = {}
    probed = False  # the DevTools protocol shows the console itself

    def __init__(self, work):
        self.profile = Path(work) / "chromium-profile"
        self.process, self.port, self.browser = start_chromium(self.profile)
        self.pages = []

    def new_page(self, width=WIDTH, height=HEIGHT, scale=1, agent=None):
        """A page in a fresh browser context: storage of its own, kept across its loads."""
        # The page before is done with: closed, so that pages left open do not pile up.
        while self.pages:
            target, context = self.pages.pop()
            try:
                self.browser.call("Target.closeTarget", {"targetId": target})
                self.browser.call("Target.disposeBrowserContext", {"browserContextId": context})
            except RuntimeError:
                pass
        context = self.browser.call("Target.createBrowserContext")["browserContextId"]
        target = self.browser.call("Target.createTarget",
                                   {"url": "about:blank", "browserContextId": context})
        self.pages.append((target["targetId"], context))
        return Page(Cdp(f"ws://127.0.0.1:{self.port}/devtools/page/{target['targetId']}"),
                    scale=scale, agent=agent, width=width, height=height)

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
    """The page interface the checks use; webdriver.Page is the same for WebKit and Firefox."""

    def __init__(self, cdp, scale=1, agent=None, width=WIDTH, height=HEIGHT):
        self.cdp = cdp
        for domain in ("Runtime", "Log", "Page"):
            cdp.call(domain + ".enable")
        cdp.call("Emulation.setDeviceMetricsOverride",
                 {"width": width, "height": height, "deviceScaleFactor": scale,
                  "mobile": scale != 1})
        if agent:
            cdp.call("Emulation.setUserAgentOverride", {"userAgent": agent})
        self.touching = False

    def viewport(self):
        return tuple(self.evaluate("[innerWidth, innerHeight, devicePixelRatio]"))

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

    def run_script(self, url, seconds=120):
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

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.cdp.call("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y,
                                                       "button": "left", "clickCount": 1})

    def touch(self, x, y):
        if not self.touching:
            self.cdp.call("Emulation.setTouchEmulationEnabled", {"enabled": True,
                                                                 "maxTouchPoints": 1})
            self.touching = True
        self.cdp.call("Input.dispatchTouchEvent", {"type": "touchStart",
                                                   "touchPoints": [{"x": x, "y": y}]})
        self.cdp.call("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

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


ENGINES = {"chromium": Chromium, "webkit": webdriver.WebKit, "firefox": marionette.Firefox}


class ProbedHandler(page_server.Handler):
    """The site as page_server serves it, each HTML page with the probe that keeps its console
    for an engine whose driver cannot see it."""

    def do_GET(self):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        if path == "/" or path.endswith(".html"):
            file = Path(self.translate_path(self.path))
            if file.is_file():
                body = webdriver.probe_page(file.read_text(encoding="utf-8")).encode("utf-8")
                self.send_response(200)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
                return
        super().do_GET()


def serve(site_dir, service, scripts, probed, refuse_lists=False):
    """The site on a port (an origin, with storage) of its own. With refuse_lists, every list
    request is answered by a closed connection, as the native picture test's refused downloads."""
    site = page_server.Site(site_dir, service, scripts=scripts)
    base = ProbedHandler if probed else page_server.Handler
    if refuse_lists:
        class Refusing(base):
            def do_GET(self):
                if not self.path.startswith("/drawvane/"):
                    return super().do_GET()
                self.server.service_requests.append(self.path)
                self.close_connection = True
        base = Refusing
    site.RequestHandlerClass = base
    threading.Thread(target=site.serve_forever, daemon=True).start()
    return site, f"http://127.0.0.1:{site.server_address[1]}"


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


# ---- the checks, written once for every engine ----

def tag(engine):
    """How the engine's pictures are named: Chromium's as the page's ("-web"), as before."""
    return "web" if engine == "chromium" else engine


def check_tabs(browser, page_of, origin, site, native_tabs, out):
    """The page loads, downloads the six lists and draws the six tabs and a TOTO check as the
    native binary does at the same device size."""
    e = browser.name
    page = page_of()
    # The page finds the device from its viewport; an engine whose window cannot be that
    # narrow (WebKit's) is given the device by name, and says so.
    device = ""
    if page.viewport() != (WIDTH, HEIGHT, 1):
        device = f"&device=Browser,other,{WIDTH}x{HEIGHT}"
        print(f"     [{e}] the viewport is {page.viewport()}, not {WIDTH}x{HEIGHT} at 1: the "
              f"page is given the device by name", flush=True)
    before = len(site.service_requests)
    r = page.run_script(f"{origin}/index.html?script=/scripts/tabs.txt&locale=en-US&seed=1"
                        + device)
    check(r["status"] == 0, f"[{e}] tabs script ran in the page (status {r['status']}; {r['err']}; "
                            f"viewport {page.viewport()})")
    downloaded = site.service_requests[before:]
    check(all(any(f"/{n}.php" in p for p in downloaded) for n in LISTS) and
          len(downloaded) == 6, f"[{e}] the six lists were downloaded: {downloaded}")
    state = json.loads(page.file("state.json") or b"{}")
    check("Network error!" not in state.get("console", []) and
          len(state.get("platform", {}).get("requests", [])) == 6,
          f"[{e}] the app saw six answers and no network error")
    native, folder = native_tabs
    for name in PICTURES:
        web_png = page.file(name + ".png")
        native_png = folder / (name + ".png")
        if not web_png or not native_png.exists():
            check(False, f"[{e}] {name}: both builds took the picture")
            continue
        (out / f"{name}-{tag(e)}.png").write_bytes(web_png)
        if e == "chromium":
            shutil.copy(native_png, out / f"{name}-native.png")
        w, n = Image.open(io.BytesIO(web_png)), Image.open(native_png)
        share = difference(n, w)
        side_by_side(n, w, out / "side_by_side" / (name + ("" if e == "chromium" else f"-{e}")
                                                     + ".png"))
        check(share <= MAX_DIFFERENT,
              f"[{e}] {name}: web matches native ({share * 100:.3f} % of pixels differ)")
    check(not page.console_errors(), f"[{e}] tabs: console free of errors {page.console_errors()}")


def texts_of(node, texts):
    if node.get("visible", True) and "text" in node:
        texts.append(str(node["text"]))
    for c in node.get("children", []):
        texts_of(c, texts)
    return texts


def check_favourite(browser, page_of, origin, out):
    """A favourite saved, the page loaded again, the favourite still there."""
    e = browser.name
    page = page_of()
    r = page.run_script(f"{origin}/index.html?script=/scripts/fav_save.txt&locale=en-US")
    saved = json.dumps(json.loads(page.file("saved.json") or b"{}"))
    check(r["status"] == 0 and "My Favorite Number Saved!" in saved,
          f"[{e}] favourite saved ({r['err']})")
    r = page.run_script(f"{origin}/index.html?script=/scripts/fav_check.txt&locale=en-US")
    favourites = json.loads(page.file("favourites.json") or b"{}")
    texts = texts_of(favourites.get("tree", {}), [])
    picks = ["2", "9", "17", "28", "35", "41"]
    shown = all(any(t == p or t == p.zfill(2) for t in texts) for p in picks)
    check(r["status"] == 0 and favourites.get("scene") == "scr_favourite" and shown,
          f"[{e}] the favourite is there after the reload")
    picture = page.file("favourites.png")
    if picture:
        (out / f"favourites-{tag(e)}.png").write_bytes(picture)
    check(not page.console_errors(), f"[{e}] favourites: console free of errors "
                                     f"{page.console_errors()}")


def check_bad_scripts(browser, page_of, origin, native_bad, native_long):
    """Scripts that fail as natively; a script from another origin is never run."""
    e = browser.name
    for name, native in (("bad.txt", native_bad), (LONG_SCRIPT, native_long)):
        page = page_of()
        r = page.run_script(f"{origin}/index.html?script=/scripts/{name}")
        check(r["status"] == 1 == native.returncode and
              r["err"].strip() == native.stderr.strip(),
              f"[{e}] {name} fails as natively ({r['err'].strip()!r})")
    page = page_of()
    r = page.run_script(f"{origin}/index.html?script=http://localhost:1/x.txt")
    check(r["status"] == 1 and "not on this page's origin" in r["err"],
          f"[{e}] a script from another origin is refused ({r['err'].strip()!r})")


def check_no_storage(browser, page_of, origin):
    """A browser that keeps no documents: the app runs on its seeds and a save fails."""
    e = browser.name
    page = page_of()
    page.before_load("Object.defineProperty(window, 'indexedDB', {value: undefined});")
    r = page.run_script(f"{origin}/index.html?script=/scripts/fav_save.txt&locale=en-US")
    saved = json.loads(page.file("saved.json") or b"{}")
    alerts = json.dumps(saved.get("tree", {}))
    check(r["status"] == 0 and "could not be stored" in alerts and
          "My Favorite Number Saved!" not in alerts,
          f"[{e}] without IndexedDB a save is told as failed")
    warned = [l for l in page.console_lines() if "keeps no documents" in l]
    check(bool(warned) and not page.console_errors(),
          f"[{e}] without IndexedDB the page says why, with no error {page.console_errors()}")


def check_iphone(browser, page_of, origin, out):
    """An iPhone's browser: three device pixels a point, the tall iPhone's content area."""
    e = browser.name
    missing = [browser.cannot[f] for f in ("scale", "agent") if f in browser.cannot]
    if missing:
        cannot(f"[{e}] an iPhone at 3x gets the tall iPhone's area", "; ".join(missing))
        return
    iphone = ("Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 "
              "(KHTML, like Gecko) Version/17.0 Mobile/15E148 Safari/604.1")
    page = page_of(scale=3, agent=iphone)
    r = page.run_script(f"{origin}/index.html?script=/scripts/device.txt&locale=zh-TW")
    device = json.loads(page.file("device.json") or b"{}")
    screen = device.get("screen", {})
    check(r["status"] == 0 and screen.get("width") == 320 and screen.get("height") == 568 and
          device.get("lang") == "zh-Hant",
          f"[{e}] an iPhone at 3x gets the tall iPhone's area and zh-TW traditional Chinese "
          f"({screen}, {device.get('lang')})")
    picture = page.file("device.png")
    width, height, scale = page.viewport()
    if picture:
        (out / f"iphone-3x-{tag(e)}.png").write_bytes(picture)
    size = Image.open(io.BytesIO(picture)).size if picture else None
    check(scale == 3 and size == (width * 3, height * 3),
          f"[{e}] the iPhone's picture has its device pixels ({size} for a viewport of "
          f"{width}x{height} at {scale})")


def check_by_hand(browser, page_of, origin):
    """The ordinary page worked by hand: a tap opens a tab, a touch another, the browser's back
    button asks through the page's dialogs whether to leave, and OK closes the app's view."""
    e = browser.name
    page = page_of()
    page.load(f"{origin}/index.html?locale=en-US")
    check(bool(page.wait_for("window.polloraTiming && polloraTiming.latestResultsMs", 30)),
          f"[{e}] page: the latest results came")
    # The tab bar runs along the bottom of a portrait window, six tabs across its width.
    width, height, _ = page.viewport()
    before = Image.open(io.BytesIO(page.capture()))
    page.click(width * 9 // 12, height - 25)  # the fifth tab
    time.sleep(0.7)
    after = Image.open(io.BytesIO(page.capture()))
    check(difference(before, after) > 0.05, f"[{e}] page: a click on the favourites tab opened it")
    if "touch" in browser.cannot:
        cannot(f"[{e}] page: a touch on the hot and cold tab opens it", browser.cannot["touch"])
    else:
        page.touch(width * 11 // 12, height - 25)  # the sixth tab
        time.sleep(0.7)
        touched = Image.open(io.BytesIO(page.capture()))
        check(difference(after, touched) > 0.05,
              f"[{e}] page: a touch on the hot and cold tab opened it")
    dialogs = "document.querySelectorAll('.pollora-dialog').length"
    page.evaluate("history.back()")
    asked = page.wait_for(f"{dialogs} >= 1 && {dialogs}", 5)
    labels = page.evaluate("[...document.querySelectorAll('.pollora-dialog button')]"
                           ".map(b => b.textContent)") or []
    check(bool(asked) and labels[:2] == ["OK", "Cancel"],
          f"[{e}] page: the back button asks in a dialog of the page ({labels})")
    # Cancel on every question: the app runs on.
    page.evaluate("document.querySelectorAll('.pollora-dialog').forEach("
                  "d => d.querySelectorAll('button')[1].click())")
    time.sleep(0.3)
    check(page.evaluate(f"{dialogs} === 0 && getComputedStyle(canvas).display !== 'none'"),
          f"[{e}] page: Cancel keeps the app")
    page.evaluate("history.back()")
    page.wait_for(f"{dialogs} >= 1", 5)
    page.evaluate("document.querySelector('.pollora-dialog:last-of-type button').click()")
    # The tab's blank page stands before the app: OK goes back to it.
    check(bool(page.wait_for("location.href === 'about:blank'", 5)),
          f"[{e}] page: OK closes the app and leaves the page")
    check(not page.console_errors(), f"[{e}] page: console free of errors {page.console_errors()}")


def check_timing(browser, page_of, origin, runs, out):
    """The page as a phone opens it: WebGL, the real clock; when its frames come."""
    e = browser.name
    timings = []
    for i in range(runs):
        page = page_of()
        page.load(f"{origin}/index.html?locale=en-US")
        t = page.wait_for("window.polloraTiming && window.polloraTiming.latestResultsMs "
                          "&& window.polloraTiming", 30)
        check(bool(t), f"[{e}] page run {i + 1}: the latest results were drawn")
        if not t:
            continue
        t["loadEventMs"] = page.evaluate(
            "performance.getEntriesByType('navigation')[0].loadEventEnd")
        t["downloadsEndMs"] = page.evaluate(
            "Object.fromEntries(performance.getEntriesByType('resource')"
            ".map(e => [e.name.split('/').pop(), Math.round(e.responseEnd)]))")
        t["renderer"] = page.evaluate("Module.polloraRenderer")
        check(t["renderer"] == "opengles2", f"[{e}] page run {i + 1}: drawn with WebGL "
                                            f"({t['renderer']})")
        timings.append(t)
        if i == 0:
            (out / ("page-webgl.png" if e == "chromium" else f"page-webgl-{e}.png")).write_bytes(
                page.capture())
        errors = page.console_errors()
        check(not errors, f"[{e}] page run {i + 1}: console free of errors {errors}")
    if not timings:
        return
    first = statistics.median(t["firstFrameMs"] for t in timings)
    latest = statistics.median(t["latestResultsMs"] for t in timings)
    main_ms = statistics.median(t["mainMs"] for t in timings)
    summary = {"runs": len(timings), "first_frame_ms_median": round(first),
               "app_start_ms_median": round(main_ms),
               "latest_results_ms_median": round(latest),
               "latest_results_after_loading_scene_ms": round(latest - 2500),
               "all": timings}
    name = "timing.json" if e == "chromium" else f"timing-{e}.json"
    (out / name).write_text(json.dumps(summary, indent=2))
    print(f"timing [{e}]: app start {main_ms:.0f} ms, first frame {first:.0f} ms, "
          f"latest results {latest:.0f} ms after the page began (median of {len(timings)})")


def check_picture_set(browser, page_of, origin, settings, out):
    """tests/pictures/screens.script run in the page for each setting of the native picture
    test (seed, platform, device, a fresh documents folder), every picture compared with the
    stored one at the native tolerance. `origin` refuses every download, as the native test's
    result base does."""
    import pictures  # numpy: only for the picture set (cdp.py imports this file too)
    e = browser.name
    names = pictures.names()
    results = {}
    for device, locale, lang in settings:
        width, height, scale = pictures.VIEWPORTS[device]
        query = urllib.parse.urlencode({
            "script": "/scripts/screens.script", "device": device, "platform": "ios",
            "locale": locale, "seed": "1"})
        where = f"{device}/{lang}"
        for attempt in (1, 2, 3):
            page = page_of(width=width, height=height, scale=scale)
            began = time.time()
            r = page.run_script(f"{origin}/index.html?{query}", seconds=120)
            seconds = time.time() - began
            # The script takes seconds; a page of an engine under automation now and then stops
            # running altogether (seen in WebKitGTK, about one page in ten), which says nothing
            # of the app: said, and run again in a new page. A script that fails, or hangs three
            # times, still fails.
            if r["status"] is not None or attempt == 3:
                break
            print(f"     [{e}] pictures {where}: the page stopped running the script "
                  f"after {seconds:.0f} s: once more in a new page", flush=True)
        check(r["status"] == 0, f"[{e}] pictures {where}: screens.script ran in the page "
                                f"(status {r['status']}; {r['err'].strip()})")
        failed = []
        for name in names:
            png = page.file(name)
            if not png:
                failed.append((name, "the page took no picture"))
                continue
            ok, why = pictures.check(device, lang, name, png, out / "pictures" / e / where)
            if not ok:
                failed.append((name, why))
        results[where] = {"seconds": round(seconds, 1), "viewport": page.viewport(),
                          "failed": dict(failed)}
        w, h, s = page.viewport()
        check(not failed, f"[{e}] pictures {where}: {len(names) - len(failed)} of {len(names)} "
                          f"as stored ({seconds:.0f} s in the page, viewport {w}x{h} at {s})")
        for name, why in failed:
            print(f"       {name}: {why}", flush=True)
    (out / f"pictures-{e}.json").write_text(json.dumps(results, indent=2))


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
    e = chromium.name
    device = f"Browser,other,{WIDTH * 3}x{HEIGHT * 3}"
    for locale in ("zh-Hant-TW", "zh-Hans-CN"):
        page = chromium.new_page(scale=3)
        # An engine whose window cannot be that narrow (WebKit's) is given the device by name.
        named = "" if page.viewport() == (WIDTH, HEIGHT, 3) else f"&device={device}"
        # A first start fills the documents; the planted list then replaces the stored one.
        page.run_script(f"{origin}/index.html?script=/scripts/device.txt&locale={locale}{named}")
        page.evaluate("FS.writeFile('/documents/toto_hit_retailer.json', " +
                      json.dumps(planted_outlets()) + "); window.pollora_planted = null; "
                      "FS.syncfs(false, e => window.pollora_planted = e ? String(e) : 'ok')")
        planted = page.wait_for("window.pollora_planted", 10)
        check(planted == "ok", f"[{e}] {locale}: the outlet list planted in the page ({planted})")
        outside = [c for c in PLANTED_OUTLET if ord(c) not in font_characters(page)]
        check(len(outside) >= 4, f"[{e}] {locale}: the planted name has characters outside the "
                                 f"page's fonts ({''.join(outside)})")
        r = page.run_script(
            f"{origin}/index.html?script=/scripts/chinese.txt&locale={locale}&seed=1{named}")
        check(r["status"] == 0, f"[{e}] {locale}: script ran in the page ({r['err']})")
        cost = page.evaluate("window.polloraFallbackText")
        folder = Path(tempfile.mkdtemp(dir=work))
        (folder / "documents").mkdir()
        (folder / "documents" / "toto_hit_retailer.json").write_text(planted_outlets())
        native = subprocess.run(
            [str(Path(native_binary).resolve()), "--headless", "--device", device, "--locale",
             locale, "--seed", "1", "--documents", str(folder / "documents"), "--result-base",
             service_base, "--script", str(SCRIPTS / "chinese.txt")],
            cwd=folder, capture_output=True, text=True, timeout=120)
        check(native.returncode == 0, f"[{e}] {locale}: script ran natively ({native.stderr.strip()})")
        pictures = {}
        for name in CHINESE_PICTURES:
            web_png, native_png = page.file(name + ".png"), folder / (name + ".png")
            if not web_png or not native_png.exists():
                check(False, f"[{e}] {locale} {name}: both builds took the picture")
                continue
            w, n = Image.open(io.BytesIO(web_png)), Image.open(native_png)
            pictures[name] = (n, w)
            (out / f"{name}-{locale}-{tag(e)}.png").write_bytes(web_png)
            shutil.copy(native_png, out / f"{name}-{locale}-native.png")
            side_by_side(n, w, out / "side_by_side" / (f"{name}-{locale}" + ("" if e == "chromium" else f"-{e}") + ".png"))
            share = difference(n, w)
            check(share <= MAX_DIFFERENT,
                  f"[{e}] {locale} {name}: web matches native ({share * 100:.3f} % of pixels differ)")
        dump = json.loads(page.file("outlets.json") or b"{}")
        if "outlets" in pictures:
            n, w = pictures["outlets"]
            box = text_box(dump, PLANTED_OUTLET, w)
            share = 1.0
            if box:
                n, w = n.crop(box), w.crop(box)
                side_by_side(n, w, out / "side_by_side" / (f"outlet-{locale}" + ("" if e == "chromium" else f"-{e}") + ".png"))
                blocks = (max(1, n.width // OUTLET_BLOCK), max(1, n.height // OUTLET_BLOCK))
                share = difference(n.convert("RGB").resize(blocks, Image.BOX),
                                   w.convert("RGB").resize(blocks, Image.BOX))
            check(share <= MAX_DIFFERENT_OUTLET,
                  f"[{e}] {locale}: the planted outlet name is drawn as natively in {box} "
                  f"({share * 100:.2f} % of its blocks differ)")
        check(bool(cost) and cost["runs"] > 0,
              f"[{e}] {locale}: what the fonts lack was drawn by the browser ({cost})")
        if cost and cost["runs"]:
            print(f"[{e}] {locale}: browser-drawn runs: {cost['runs']}, first "
                  f"{cost['firstDrawMs']:.2f} ms, mean {cost['drawMs'] / cost['runs']:.3f} ms; "
                  f"measures: {cost['measures']}, first {cost['firstMeasureMs']:.2f} ms, mean "
                  f"{cost['measureMs'] / cost['measures']:.3f} ms")
        check(not page.console_errors(), f"[{e}] {locale}: console free of errors "
                                         f"{page.console_errors()}")


def check_comparison(native, setting, work, out):
    """The comparison here passes what the native picture test passes: the native binary's own
    pictures of one setting, taken as that test takes them."""
    import pictures  # numpy: only for the picture set (cdp.py imports this file too)
    device, locale, lang = setting
    folder = Path(tempfile.mkdtemp(dir=work))
    r = subprocess.run([str(Path(native).resolve()), "--headless", "--device", device,
                        "--platform", "ios", "--locale", locale, "--seed", "1", "--result-base",
                        "http://127.0.0.1:1", "--documents", "documents", "--script",
                        str(pictures.SCRIPT)], cwd=folder, capture_output=True, text=True,
                       timeout=120)
    failed = [(name, pictures.check(device, lang, name, (folder / name).read_bytes()
                                    if (folder / name).exists() else b"",
                                    out / "pictures" / "native" / device / lang))
              for name in pictures.names()] if r.returncode == 0 else []
    failed = [(name, why) for name, (ok, why) in failed if not ok]
    check(r.returncode == 0 and not failed,
          f"the native binary's pictures of {device}/{lang} pass the comparison "
          f"({r.stderr.strip()}{failed})")


def run_engine(name, a, work, service_url, scripts, native, out, picture_settings):
    began = time.time()
    print(f"---- {name}", flush=True)
    (Path(work) / name).mkdir(parents=True, exist_ok=True)
    try:
        browser = ENGINES[name](Path(work) / name)
    except Exception as error:  # a missing engine is a failure, said, not a crash of the rest
        check(False, f"[{name}] the browser started ({error})")
        return None
    site, origin = serve(a.site, service_url, scripts, browser.probed)
    last = []

    def page_of(width=WIDTH, height=HEIGHT, scale=1, agent=None):
        page = browser.new_page(width=width, height=height, scale=scale, agent=agent)
        last[:] = [page]
        return page

    try:
        if not a.pictures_only:
            check_tabs(browser, page_of, origin, site, native["tabs"], out)
            check_chinese(browser, origin, a.native, service_url, work, out)
            check_favourite(browser, page_of, origin, out)
            check_bad_scripts(browser, page_of, origin, native["bad"], native["long"])
            check_no_storage(browser, page_of, origin)
            check_iphone(browser, page_of, origin, out)
            check_by_hand(browser, page_of, origin)
            check_timing(browser, page_of, origin,
                         a.timing_runs if name == "chromium" else a.other_timing_runs, out)
        if name in a.picture_engines.split(",") and picture_settings:
            refusing, refusing_origin = serve(a.site, service_url, scripts, browser.probed,
                                              refuse_lists=True)
            try:
                check_picture_set(browser, page_of, refusing_origin, picture_settings, out)
            finally:
                refusing.shutdown()
    except Exception as error:  # noqa: BLE001 — the engine's checks end; the others still run
        import traceback
        traceback.print_exc()
        check(False, f"[{name}] the checks ran to their end ({type(error).__name__}: {error})")
    finally:
        browser.close()
        site.shutdown()
    seconds = time.time() - began
    print(f"time [{name}]: {seconds:.0f} s", flush=True)
    return seconds


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--native", required=True)
    ap.add_argument("--service", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--engines", default="chromium,webkit,firefox")
    ap.add_argument("--timing-runs", type=int, default=5, help="in Chromium")
    ap.add_argument("--other-timing-runs", type=int, default=2, help="in WebKit and Firefox")
    ap.add_argument("--pictures", default="all",
                    help="the picture settings: all, none, or DEVICE, LANG, DEVICE/LANG, "
                         "comma-separated")
    ap.add_argument("--picture-engines", default="chromium,webkit,firefox",
                    help="the engines the picture set runs in")
    ap.add_argument("--pictures-only", action="store_true",
                    help="only the picture set, none of the other checks")
    a = ap.parse_args()
    import pictures  # numpy: only for the picture set (cdp.py imports this file too)
    engines = [e for e in a.engines.split(",") if e]
    unknown = [e for e in engines if e not in ENGINES]
    if unknown:
        ap.error(f"no engine named {', '.join(unknown)} (known: {', '.join(ENGINES)})")
    try:
        picture_settings = pictures.selected(a.pictures)
    except ValueError as error:
        ap.error(str(error))
    out = Path(a.out)
    shutil.rmtree(out, ignore_errors=True)
    (out / "side_by_side").mkdir(parents=True)
    work = tempfile.mkdtemp(prefix="pollora-web-test-")
    # The page's scripts: the web test's own and the picture set's.
    scripts = Path(work) / "scripts"
    shutil.copytree(SCRIPTS, scripts)
    # A line one byte over the driver's limit (1 MiB), between two that run.
    (scripts / LONG_SCRIPT).write_text("wait 100\nwait 1" + " " * ((1 << 20) - 5) + "\nwait 100\n")
    shutil.copy(pictures.SCRIPT, scripts / pictures.SCRIPT.name)

    service_port = free_port()
    service = subprocess.Popen([a.service, "--port", str(service_port)],
                               stdout=subprocess.PIPE, text=True)
    service.stdout.readline()  # "listening on ..."
    service_url = f"http://127.0.0.1:{service_port}"
    times = {}
    try:
        native = {}
        if not a.pictures_only:
            r, folder = run_native(a.native, SCRIPTS / "tabs.txt", work, service_url)
            check(r.returncode == 0, f"tabs script ran natively ({r.stderr.strip()})")
            native["tabs"] = (r, folder)
            native["bad"], _ = run_native(a.native, SCRIPTS / "bad.txt", work, "http://127.0.0.1:1")
            native["long"], _ = run_native(a.native, scripts / LONG_SCRIPT, work,
                                           "http://127.0.0.1:1")
            check(native["long"].stderr.strip() ==
                  "script error: line 2: longer than 1048576 bytes",
                  f"the over-long line is refused natively ({native['long'].stderr.strip()!r})")
        if picture_settings:
            check_comparison(a.native, picture_settings[0], work, out)
        for name in engines:
            times[name] = run_engine(name, a, work, service_url, scripts, native, out,
                                     picture_settings)
    finally:
        service.terminate()
        service.wait(10)
        shutil.rmtree(work, ignore_errors=True)
    print("time per engine: " + ", ".join(f"{k} {v:.0f} s" for k, v in times.items() if v))
    for line in not_run:
        print(f"not run: {line}")
    if failures:
        print(f"web-test: {len(failures)} check(s) failed", file=sys.stderr)
        for line in failures:
            print(f"  {line}", file=sys.stderr)
        return 1
    print(f"web-test: all checks passed; pictures in {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
