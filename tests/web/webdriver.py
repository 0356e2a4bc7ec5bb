"""The page in WebKit, through WebKitWebDriver (W3C WebDriver over HTTP) on a virtual X server,
and the page interface the browser checks use in every engine that WebDriver drives.

WebDriver has no console and no script run before a document's own: the test's server puts a
small probe in each page it serves to such an engine (see probe_page), which keeps the console's
lines, the page's errors and the failed loads, and runs a script the check left in the tab's
session storage before anything else.
"""
import base64
import json
import os
import signal
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.request
from pathlib import Path

# Kept by the probe: every console line, error and failed load of the page, in order.
PROBE = r"""<script>(function () {
  var kept = (window.polloraTestConsole = []);
  ["log", "info", "warn", "error", "assert"].forEach(function (kind) {
    var original = console[kind];
    console[kind] = function () {
      var args = Array.prototype.slice.call(arguments);
      if (kind === "assert") {
        if (args[0]) return original.apply(console, args);
        args = args.slice(1);
      }
      kept.push([kind === "assert" ? "error" : kind, args.map(String).join(" ")]);
      return original.apply(console, arguments);
    };
  });
  window.addEventListener("error", function (e) {
    var t = e.target;
    if (t && t !== window && (t.src || t.href))
      kept.push(["error", "failed to load " + (t.src || t.href)]);
    else kept.push(["error", String(e.error || e.message)]);
  }, true);
  window.addEventListener("unhandledrejection", function (e) {
    kept.push(["error", "unhandled rejection: " + String(e.reason)]);
  });
  var first = sessionStorage.getItem("pollora-test-before-load");
  if (first) (0, eval)(first);
})();</script>"""


def probe_page(html):
    """The page's HTML with the probe first in its head."""
    at = html.find("<head>")
    at = at + len("<head>") if at >= 0 else 0
    return html[:at] + PROBE + html[at:]


class WebDriverError(Exception):
    pass


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Xvfb:
    """A virtual X server of its own: the server picks a free display and says which."""

    def __init__(self, width=2400, height=3200):
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp"], pass_fds=[write], stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        with os.fdopen(read, "rb") as r:
            while not number.endswith(b"\n"):
                c = r.read(1)
                if not c:
                    raise WebDriverError("Xvfb ended before it gave a display")
                number += c
        self.display = ":" + number.decode().strip()

    def env(self):
        return {**os.environ, "DISPLAY": self.display}

    def close(self):
        stop(self.process)


def stop(process):
    """Ends a process this test started, and the processes it started in its group."""
    if process.poll() is not None:
        return
    try:
        os.killpg(process.pid, signal.SIGTERM)
    except (ProcessLookupError, PermissionError):
        process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            process.kill()
        process.wait(10)


class Page:
    """The page interface of the checks, for an engine driven by WebDriver commands. `command`
    takes a command's W3C name ("Navigate", "ExecuteScript", ...) and its parameters and gives
    its value; `fresh` makes the session anew (storage of its own)."""

    def __init__(self, browser, width, height, scale):
        self.browser = browser
        self.requested = (width, height, scale)
        self.kept_console = []
        self.set_viewport(width, height)

    def command(self, name, params=None):
        return self.browser.command(name, params or {})

    # -- the common interface --

    def set_viewport(self, width, height):
        """The window sized so that its viewport is width x height CSS pixels, as near as the
        engine lets a window be: (width, height) obtained."""
        self.command("SetWindowRect", {"width": width, "height": height})
        for _ in range(3):
            inner = self.execute("return [innerWidth, innerHeight, outerWidth, outerHeight]")
            if inner[:2] == [width, height]:
                break
            self.command("SetWindowRect", {"width": width + inner[2] - inner[0],
                                           "height": height + inner[3] - inner[1]})
        return self.viewport()[:2]

    def viewport(self):
        return tuple(self.execute("return [innerWidth, innerHeight, devicePixelRatio]"))

    def before_load(self, source):
        self.pending_before_load = source

    def load(self, url):
        self._keep_console()
        source = getattr(self, "pending_before_load", None)
        if source:
            # The probe runs it from the tab's session storage, which needs a page of the origin.
            origin = "/".join(url.split("/", 3)[:3])
            self.command("Navigate", {"url": origin + "/favicon.ico"})
            self.execute("sessionStorage.setItem('pollora-test-before-load', arguments[0])",
                         source)
        self.command("Navigate", {"url": url})

    def execute(self, body, *args):
        return self.command("ExecuteScript", {"script": body, "args": list(args)})

    def evaluate(self, expression):
        """The value of a script, as the DevTools protocol gives it: the last statement's."""
        try:
            return self.execute("return (0, eval)(arguments[0]);", expression)
        except WebDriverError:
            return None

    def wait_for(self, expression, seconds):
        end = time.time() + seconds
        while time.time() < end:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(0.05)
        return None

    def run_script(self, url, seconds=120):
        self.load(url)
        done = self.wait_for("window.polloraDriver && window.polloraDriver.done", seconds)
        if not done:
            return {"status": None, "out": "", "err": "timed out", "files": []}
        return self.evaluate("({status: polloraDriver.status, out: polloraDriver.out, "
                             "err: polloraDriver.err, files: Object.keys(polloraDriver.files)})")

    def file(self, name):
        data = self.evaluate(f"polloraDriver.fileBase64({json.dumps(name)})")
        return base64.b64decode(data) if data else None

    def capture(self):
        return base64.b64decode(self.command("TakeScreenshot"))

    def _pointer(self, kind, x, y):
        self.command("PerformActions", {"actions": [{
            "type": "pointer", "id": kind, "parameters": {"pointerType": kind},
            "actions": [{"type": "pointerMove", "x": int(x), "y": int(y), "origin": "viewport"},
                        {"type": "pointerDown", "button": 0}, {"type": "pause", "duration": 50},
                        {"type": "pointerUp", "button": 0}]}]})
        self.command("ReleaseActions")

    def click(self, x, y):
        self._pointer("mouse", x, y)

    def touch(self, x, y):
        self._pointer("touch", x, y)

    def _keep_console(self):
        lines = self.evaluate("window.polloraTestConsole || []") or []
        self.kept_console += [tuple(l) for l in lines]

    def console(self):
        return self.kept_console + [tuple(l) for l in
                                    (self.evaluate("window.polloraTestConsole || []") or [])]

    def console_errors(self):
        return [text for kind, text in self.console() if kind == "error"]

    def console_lines(self):
        return [text for _, text in self.console()]


class WebKit:
    """WebKitGTK's MiniBrowser through WebKitWebDriver. Each page is a session of its own: the
    MiniBrowser keeps nothing between sessions in automation mode. GTK's scale gives the device
    pixels of a CSS pixel, a WebKitWebDriver started for each scale asked for; the MiniBrowser's
    toolbar keeps its window at least 447 CSS pixels wide."""

    name = "webkit"
    # WebKitGTK gives no touch events: a WebDriver touch arrives as a mouse.
    cannot = {"touch": "WebKitGTK has no touch events"}
    probed = True

    def __init__(self, work):
        self.work = Path(work)
        self.xvfb = Xvfb()
        self.driver = None  # (scale, process, base address, log)
        self.starts = 0
        self.session = None  # (base address, id)

    def _driver(self, scale):
        """The address of a WebKitWebDriver at this scale: the one running, or a new one (a
        driver whose MiniBrowser was left behind by another driver's session can hang on its
        next, so one runs at a time)."""
        if self.driver and self.driver[0] == scale:
            return self.driver[2]
        self._stop_driver()
        self.starts += 1
        port = free_port()
        log = open(self.work / f"webkitwebdriver-{self.starts}.log", "wb")
        process = subprocess.Popen(["WebKitWebDriver", f"--port={port}"],
                                   env={**self.xvfb.env(), "GDK_SCALE": str(scale)},
                                   stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        base = f"http://127.0.0.1:{port}"
        self.driver = (scale, process, base, log)
        for _ in range(200):
            try:
                self._http(base, "GET", "/status")
                break
            except (OSError, WebDriverError):
                time.sleep(0.05)
        return base

    def _stop_driver(self):
        if self.driver:
            _, process, _, log = self.driver
            stop(process)
            log.close()
            self.driver = None

    @staticmethod
    def _http(base, method, path, body=None, timeout=150):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as r:
                return json.load(r).get("value")
        except urllib.error.HTTPError as e:
            try:
                value = json.load(e).get("value", {})
            except ValueError:
                value = {}
            raise WebDriverError(f"{method} {path}: {value.get('error')}: {value.get('message')}")

    ROUTES = {
        "Navigate": ("POST", "/url"), "ExecuteScript": ("POST", "/execute/sync"),
        "TakeScreenshot": ("GET", "/screenshot"), "SetWindowRect": ("POST", "/window/rect"),
        "PerformActions": ("POST", "/actions"), "ReleaseActions": ("DELETE", "/actions"),
    }

    def command(self, name, params):
        method, path = self.ROUTES[name]
        base, session = self.session
        return self._http(base, method, f"/session/{session}{path}",
                          params if method == "POST" else None)

    def new_page(self, width=390, height=844, scale=1, agent=None):
        self._end_session()
        # The MiniBrowser's own options replace the driver's, so automation is asked again.
        args = ["--automation"] + ([f"--user-agent={agent}"] if agent else [])
        capabilities = {"capabilities": {"alwaysMatch": {
            "webkitgtk:browserOptions": {"args": args}}}}
        try:
            value = self._http(self._driver(scale), "POST", "/session", capabilities, timeout=60)
        except (OSError, WebDriverError) as error:
            # Once more with a driver of its own; said, since it costs a minute.
            print(f"     [webkit] no session in time ({error}): WebKitWebDriver started again",
                  flush=True)
            self._stop_driver()
            value = self._http(self._driver(scale), "POST", "/session", capabilities, timeout=60)
        self.session = (self.driver[2], value["sessionId"])
        return Page(self, width, height, scale)

    def _end_session(self):
        if self.session:
            base, session = self.session
            try:
                self._http(base, "DELETE", f"/session/{session}", timeout=30)
            except (OSError, WebDriverError):
                pass
            self.session = None

    def close(self):
        self._end_session()
        self._stop_driver()
        self.xvfb.close()
