"""Headless Chromium driven over its DevTools protocol: one browser, pages as sessions."""
import base64
import json
import os
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

import websocket


class ProtocolError(Exception):
    pass


class Browser:
    def __init__(self, profile: Path, log: Path):
        self.profile = Path(profile)
        self.profile.mkdir(parents=True, exist_ok=True)
        port_file = self.profile / "DevToolsActivePort"
        if port_file.exists():
            port_file.unlink()
        self.log = open(log, "ab")
        self.process = subprocess.Popen(
            ["chromium", "--headless=new", "--no-sandbox", "--no-first-run",
             "--no-default-browser-check", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--use-gl=swiftshader",
             f"--user-data-dir={self.profile}", "--remote-debugging-port=0", "about:blank"],
            stdout=self.log, stderr=self.log)
        deadline = time.monotonic() + 30
        while not port_file.exists() or len(port_file.read_text().split()) < 2:
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise ProtocolError(f"chromium did not start (see {log})")
            time.sleep(0.05)
        port, path = port_file.read_text().split()[:2]
        self.ws = websocket.create_connection(f"ws://127.0.0.1:{port}{path}", timeout=60,
                                              suppress_origin=True)
        self.next_id = 0
        self.events = []
        self.replies = {}
        # Handlers of events that need an answer at once (a paused request): method -> fn(params, session)
        self.handlers = {}
        self.handling = False

    def close(self):
        try:
            self.send("Browser.close")
        except Exception:
            pass
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()

    def send(self, method, params=None, session=None, timeout=60):
        self.next_id += 1
        mine = self.next_id
        message = {"id": mine, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self.ws.send(json.dumps(message))
        deadline = time.monotonic() + timeout
        while mine not in self.replies:
            self._take(self._receive(deadline))
        reply = self.replies.pop(mine)
        if "error" in reply:
            raise ProtocolError(f"{method}: {reply['error']}")
        return reply.get("result", {})

    def _take(self, message):
        if "id" in message:
            self.replies[message["id"]] = message
            return
        self.events.append(message)
        handler = self.handlers.get(message.get("method"))
        if handler:
            handler(message.get("params", {}), message.get("sessionId"))

    def _receive(self, deadline):
        self.ws.settimeout(max(0.01, deadline - time.monotonic()))
        try:
            return json.loads(self.ws.recv())
        except websocket.WebSocketTimeoutException:
            raise ProtocolError("no answer from chromium in time")

    def pump(self, seconds):
        """Takes in the events that arrive within `seconds`."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            try:
                self._take(self._receive(deadline))
            except ProtocolError:
                return

    def open(self, url, width=390, height=844, prepare=None):
        target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, target, session)
        for domain in ("Page", "Runtime", "Network"):
            page.send(domain + ".enable")
        if prepare:
            prepare(page)
        page.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": True})
        page.navigate(url)
        return page


class Page:
    def __init__(self, browser, target, session):
        self.browser, self.target, self.session = browser, target, session

    def send(self, method, params=None, timeout=60):
        return self.browser.send(method, params, self.session, timeout)

    def events(self, method):
        return [e["params"] for e in self.browser.events
                if e.get("sessionId") == self.session and e.get("method") == method]

    def forget_events(self):
        self.browser.events = [e for e in self.browser.events if e.get("sessionId") != self.session]

    def navigate(self, url):
        self.forget_events()
        self.send("Page.navigate", {"url": url})

    def reload(self):
        self.forget_events()
        self.send("Page.reload", {"ignoreCache": False})

    def close(self):
        self.browser.send("Target.closeTarget", {"targetId": self.target})

    def evaluate(self, expression, timeout=60):
        result = self.send("Runtime.evaluate", {"expression": expression, "awaitPromise": True,
                                                "returnByValue": True}, timeout)
        if "exceptionDetails" in result:
            raise ProtocolError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, expression, seconds=60, what=None):
        """Polls `expression` in the page until it is truthy; its value."""
        deadline = time.monotonic() + seconds
        while True:
            try:
                value = self.evaluate(expression)
            except ProtocolError:
                value = None  # the page is between documents
            if value:
                return value
            if time.monotonic() > deadline:
                raise ProtocolError(f"timed out waiting for {what or expression}")
            self.browser.pump(0.05)

    def console(self):
        lines = []
        for e in self.events("Runtime.consoleAPICalled"):
            lines.append((e["type"], " ".join(str(a.get("value", a.get("description", "")))
                                              for a in e["args"])))
        return lines

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        Path(path).write_bytes(base64.b64decode(data))
