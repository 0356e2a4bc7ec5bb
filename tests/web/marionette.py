"""The page in Firefox ESR, driven over Marionette on a virtual X server (headless Firefox has no
WebGL; under Xvfb it has). Marionette is WebDriver's commands as length-prefixed JSON over TCP:
"LENGTH:[0, id, "WebDriver:Name", {params}]", answered by "LENGTH:[1, id, error, result]".

Each page is a Firefox of its own on a fresh profile, so its storage starts empty; the profile
sets the device pixels of a CSS pixel and the user agent, and hides the browser's toolbars, so
that the window is the page's viewport and can be as narrow as a phone.
"""
import json
import shutil
import socket
import subprocess
import tempfile
import time
from pathlib import Path

import webdriver

PREFS = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.startup.page": 0,
    "browser.aboutwelcome.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "browser.tabs.warnOnClose": False,
    "dom.disable_beforeunload": True,
    "toolkit.legacyUserProfileCustomizations.stylesheets": True,
}
# Without its toolbars and their least widths the window holds the page alone.
USER_CHROME = """:root, #main-window, #browser, #tabbrowser-tabbox, #tabbrowser-tabpanels {
  min-width: 0 !important; min-height: 0 !important; }
#navigator-toolbox { visibility: collapse !important; min-width: 0 !important; }
"""


class Connection:
    def __init__(self, port, seconds=60):
        end = time.time() + seconds
        while True:
            try:
                self.socket = socket.create_connection(("127.0.0.1", port), timeout=150)
                break
            except OSError:
                if time.time() > end:
                    raise webdriver.WebDriverError("Marionette did not listen")
                time.sleep(0.1)
        self.stream = self.socket.makefile("rb")
        self.next_id = 0
        hello = self._read()
        if hello.get("marionetteProtocol") != 3:
            raise webdriver.WebDriverError(f"not Marionette 3: {hello}")

    def _read(self):
        length = b""
        while True:
            c = self.stream.read(1)
            if not c:
                raise webdriver.WebDriverError("Marionette closed the connection")
            if c == b":":
                break
            length += c
        return json.loads(self.stream.read(int(length)))

    def call(self, name, params):
        self.next_id += 1
        body = json.dumps([0, self.next_id, name, params]).encode()
        self.socket.sendall(str(len(body)).encode() + b":" + body)
        while True:
            kind, number, error, result = self._read()
            if kind == 1 and number == self.next_id:
                break
        if error:
            raise webdriver.WebDriverError(f"{name}: {error.get('error')}: {error.get('message')}")
        return result

    def close(self):
        self.socket.close()


class Firefox:
    name = "firefox"
    cannot = {}
    probed = True

    def __init__(self, work):
        self.work = Path(work)
        self.xvfb = webdriver.Xvfb()
        self.process = None
        self.connection = None
        self.starts = 0

    def _start(self, scale, agent):
        self._stop()
        self.starts += 1
        profile = self.work / f"firefox-profile-{self.starts}"
        shutil.rmtree(profile, ignore_errors=True)
        profile.mkdir(parents=True)
        port = webdriver.free_port()
        prefs = {**PREFS, "marionette.port": port, "layout.css.devPixelsPerPx": str(scale)}
        if agent:
            prefs["general.useragent.override"] = agent
        (profile / "chrome").mkdir()
        (profile / "chrome" / "userChrome.css").write_text(USER_CHROME)
        (profile / "user.js").write_text("".join(
            f"user_pref({json.dumps(k)}, {json.dumps(v)});\n" for k, v in prefs.items()))
        self.log = open(self.work / f"firefox-{self.starts}.log", "wb")
        self.process = subprocess.Popen(
            ["firefox-esr", "--marionette", "--no-remote", "--profile", str(profile),
             "about:blank"], env=self.xvfb.env(), stdout=self.log, stderr=subprocess.STDOUT,
            start_new_session=True)
        self.connection = Connection(port)
        self.connection.call("WebDriver:NewSession", {"capabilities": {"alwaysMatch": {}}})

    def command(self, name, params):
        result = self.connection.call("WebDriver:" + name, params)
        return result.get("value") if isinstance(result, dict) and "value" in result else result

    def new_page(self, width=390, height=844, scale=1, agent=None):
        self._start(scale, agent)
        return webdriver.Page(self, width, height, scale)

    def _stop(self):
        if self.connection:
            try:
                self.connection.call("Marionette:Quit", {})
            except (OSError, webdriver.WebDriverError):
                pass
            self.connection.close()
            self.connection = None
        if self.process:
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                pass
            webdriver.stop(self.process)
            self.log.close()
            self.process = None

    def close(self):
        self._stop()
        self.xvfb.close()
