"""The site check's use of web_test's Chromium: pages that share one browser context (one
phone: its storage, its caches, its service worker), their network events, and answers given at
once to requests the page has paused on."""
import base64
import json
import time
from pathlib import Path

import websocket

import web_test


class ProtocolError(Exception):
    pass


class Session(web_test.Cdp):
    """web_test's connection to a page, with handlers for events that need an answer at once
    (a handler may call again: replies are kept by id)."""

    def __init__(self, url):
        super().__init__(url)
        self.handlers = {}
        self.replies = {}

    def call(self, method, params=None, timeout=60):
        self.next_id += 1
        mine = self.next_id
        self.ws.send(json.dumps({"id": mine, "method": method, "params": params or {}}))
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
            handler(message.get("params", {}))

    def _receive(self, deadline):
        self.ws.settimeout(max(0.01, deadline - time.monotonic()))
        try:
            return json.loads(self.ws.recv())
        except websocket.WebSocketTimeoutException:
            raise ProtocolError("no answer from chromium in time")

    def pump(self, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            try:
                self._take(self._receive(deadline))
            except ProtocolError:
                return


class Phone:
    """One browser context of web_test's Chromium: the pages opened in it share their origin's
    storage, as the starts of the app on one phone do."""

    def __init__(self, work):
        self.chromium = web_test.Chromium(work)
        self.context = self.chromium.browser.call("Target.createBrowserContext")["browserContextId"]
        # A blank page of the context that watches its service workers: what the phone's
        # browser does with them while no page of the app is open.
        target = self.chromium.browser.call(
            "Target.createTarget", {"url": "about:blank", "browserContextId": self.context})["targetId"]
        self.watcher = Session(f"ws://127.0.0.1:{self.chromium.port}/devtools/page/{target}")
        self.watcher.call("ServiceWorker.enable")

    def worker_versions(self, seconds=0.0):
        """Each service worker version seen so far and its latest status ('installed',
        'activated', 'redundant', ...)."""
        self.watcher.pump(seconds)
        status = {}
        for e in self.watcher.events:
            if e.get("method") == "ServiceWorker.workerVersionUpdated":
                for v in e["params"]["versions"]:
                    status[v["versionId"]] = v["status"]
        return status

    def wait_for_worker(self, condition, seconds=30, what="the service worker"):
        deadline = time.monotonic() + seconds
        while True:
            versions = self.worker_versions(0.05)
            if condition(versions):
                return versions
            if time.monotonic() > deadline:
                raise ProtocolError(f"timed out waiting for {what}: {versions}")

    def open(self, url, prepare=None):
        target = self.chromium.browser.call(
            "Target.createTarget", {"url": "about:blank", "browserContextId": self.context})["targetId"]
        page = Page(self, target, Session(f"ws://127.0.0.1:{self.chromium.port}/devtools/page/{target}"))
        if prepare:
            prepare(page)
        page.navigate(url)
        return page

    def close(self):
        self.chromium.close()


class Page:
    def __init__(self, phone, target, session):
        self.phone, self.target, self.session = phone, target, session
        for domain in ("Page", "Runtime", "Network"):
            session.call(domain + ".enable")
        session.call("Emulation.setDeviceMetricsOverride",
                     {"width": web_test.WIDTH, "height": web_test.HEIGHT, "deviceScaleFactor": 1,
                      "mobile": True})

    @property
    def handlers(self):
        return self.session.handlers

    def send(self, method, params=None, timeout=60):
        return self.session.call(method, params, timeout)

    def events(self, method):
        return [e["params"] for e in self.session.events if e.get("method") == method]

    def navigate(self, url):
        self.session.events.clear()
        self.send("Page.navigate", {"url": url})

    def close(self):
        self.phone.chromium.browser.call("Target.closeTarget", {"targetId": self.target})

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
            self.session.pump(0.05)

    def console(self):
        return [(e["type"], " ".join(str(a.get("value", a.get("description", ""))) for a in e["args"]))
                for e in self.events("Runtime.consoleAPICalled")]

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        Path(path).write_bytes(base64.b64decode(data))
