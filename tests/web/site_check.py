#!/usr/bin/python3
"""The browser site end to end: the site made from a web build, its lists exported by the result
service, deploy/nginx.conf serving both on loopback, and headless Chromium opening it.

Checks that the six lists download; that with nginx stopped a reload starts the app from its
service worker and shows the lists it stored, a saved favourite included; and that a second
build replaces the first at the next start (a page opened after the old ones are closed).

usage: site_check.py --build DIR --service RESULT_SERVICE --out DIR [--app fixture|pollora]
"""
import argparse
import hashlib
import http.server
import base64
import json
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import traceback
import urllib.error
import urllib.request
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import apps  # noqa: E402
from cdp import Phone, Session  # noqa: E402

# nginx from PATH, else where Debian puts it (sbin is not on every user's PATH).
NGINX = shutil.which("nginx") or shutil.which("nginx", path="/usr/sbin:/usr/local/sbin") or "nginx"

ROOT = Path(__file__).resolve().parents[2]
LISTS = {  # route -> data file
    "4d_draw_list": "draw_history_type1.json",
    "toto_draw_list": "draw_history_type2.json",
    "sweep_draw_list": "draw_history_type3.json",
    "toto_statics": "hitnumbers.json",
    "hotnumber": "hotnumber1.json",
    "coldnumber": "coldnumber1.json",
}


class Nginx:
    def __init__(self, site: Path, work: Path, port: int):
        self.site, self.work, self.port = site, work, port
        self.prefix = work / "nginx"
        self.prefix.mkdir(parents=True, exist_ok=True)
        conf = (ROOT / "deploy" / "nginx.conf").read_text()
        for key, value in {"@SITE@": str(site), "@LISTEN@": f"127.0.0.1:{port}",
                           "@PREFIX@": str(self.prefix), "@WORKERS@": "1"}.items():
            conf = conf.replace(key, value)
        (self.prefix / "nginx.conf").write_text(conf)
        self.process = None

    def start(self):
        self.process = subprocess.Popen(
            [NGINX, "-p", f"{self.prefix}/", "-c", str(self.prefix / "nginx.conf"),
             "-e", str(self.prefix / "error.log")])
        for _ in range(500):
            if self.process.poll() is not None:
                raise RuntimeError("nginx ended: " + (self.prefix / "error.log").read_text())
            with socket.socket() as s:
                if s.connect_ex(("127.0.0.1", self.port)) == 0:
                    return
            time.sleep(0.02)
        raise RuntimeError("nginx did not listen")

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)
        self.process = None


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def make_site(build: Path, site: Path, marker=""):
    out = subprocess.run([sys.executable, str(ROOT / "scripts" / "web_site.py"), str(build),
                          str(site), "--marker", marker], check=True, capture_output=True, text=True)
    return out.stdout.strip()


class Checks:
    def __init__(self):
        self.failures = []
        self.passed = []

    def expect(self, ok, what, detail=""):
        (self.passed if ok else self.failures).append(what + (f": {detail}" if detail and not ok else ""))
        print(("ok    " if ok else "FAIL  ") + what + (f"\n      {detail}" if detail and not ok else ""),
              flush=True)
        return ok


def list_requests(page):
    """(route name, status or error, served by the worker) of every list request the page made."""
    seen = []
    for e in page.events("Network.responseReceived"):
        url = e["response"]["url"]
        if "/drawvane/" in url:
            seen.append((url.split("/drawvane/")[1].split(".php")[0], e["response"]["status"],
                         e["response"].get("fromServiceWorker", False)))
    requests = {e["requestId"]: e["request"]["url"] for e in page.events("Network.requestWillBeSent")}
    for e in page.events("Network.loadingFailed"):
        url = requests.get(e["requestId"], "")
        if "/drawvane/" in url:
            seen.append((url.split("/drawvane/")[1].split(".php")[0], e["errorText"], False))
    return sorted(seen)


def document_from_worker(page):
    for e in page.events("Network.responseReceived"):
        if e.get("type") == "Document":
            return e["response"].get("fromServiceWorker", False)
    return None


class Stranger:
    """Another origin on loopback: answers every request with `body` (the lists a stranger
    would send, readable from any origin) and keeps what it was asked."""

    def __init__(self, body=b"[]", content_type="application/json"):
        self.requests = []
        owner = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                owner.requests.append(self.path)
                self.send_response(200)
                self.send_header("Content-Type", content_type)
                self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


# What the page may use: its own origin, wasm, and the sensors of a shake.
ALLOWED_SOURCES = {"'self'", "'none'", "'wasm-unsafe-eval'"}
ALLOWED_FEATURES = {"accelerometer", "gyroscope", "clipboard-write"}


def answer_headers(url):
    try:
        with urllib.request.urlopen(url) as r:
            return r.status, r.headers
    except urllib.error.HTTPError as e:
        return e.code, e.headers


def check_headers(checks, url, build):
    """Every answer, an error's too, says what the page may do and who may frame it."""
    for path in ["", "sw.js", f"v/{build}/index.wasm", "drawvane/4d_draw_list.php?", "no-such-file"]:
        status, headers = answer_headers(url + path)
        policy = {}
        for directive in (headers.get("Content-Security-Policy") or "").split(";"):
            words = directive.split()
            if words:
                policy[words[0]] = set(words[1:])
        sources = set().union(*policy.values()) if policy else set()
        checks.expect(policy.get("frame-ancestors") == {"'none'"} and policy.get("default-src") == {"'none'"}
                      and sources <= ALLOWED_SOURCES and "'self'" in policy.get("script-src", set()),
                      f"headers ({status} /{path}): a content policy of this origin only, framed by none",
                      headers.get("Content-Security-Policy"))
        features = {}
        for item in (headers.get("Permissions-Policy") or "").split(","):
            name, _, allow = item.strip().partition("=")
            features[name] = allow
        granted = {name for name, allow in features.items() if allow not in ("()", "")}
        checks.expect(granted <= ALLOWED_FEATURES and features.get("accelerometer") == "(self)"
                      and features.get("gyroscope") == "(self)",
                      f"headers ({status} /{path}): only the sensors of a shake granted",
                      headers.get("Permissions-Policy"))
        checks.expect(headers.get("Referrer-Policy") == "no-referrer"
                      and headers.get("X-Content-Type-Options") == "nosniff",
                      f"headers ({status} /{path}): no referrer, no sniffing",
                      dict(headers))


def watch_policy(page):
    """Before the page's first script: every breach of its content or permissions policy is
    kept, the page's own report and the browser's console message alike."""
    page.send("Log.enable")
    page.send("Page.addScriptToEvaluateOnNewDocument", {"source": """
        window.policyBreaches = [];
        document.addEventListener('securitypolicyviolation', function (e) {
          policyBreaches.push(e.violatedDirective + ' ' + e.blockedURI);
        });"""})


def policy_breaches(page):
    seen = page.evaluate("window.policyBreaches || []") or []
    for e in page.events("Log.entryAdded"):
        text = e["entry"].get("text", "")
        if "Content Security Policy" in text or "Permissions-Policy" in text or "Permissions policy" in text:
            seen.append(text)
    return seen


def check_policy_holds(checks, browser, app, url):
    """The app starts and works under the site's headers, and breaks none of them."""
    page = browser.open(app.url(url, "again"), prepare=lambda p: (app.prepare(p), watch_policy(p)))
    app.wait_ready(page)
    app.wait_downloads(page)
    checks.expect(app.shown(page) == app.expected_shown(), "under the content policy: the app starts "
                  "and shows the downloaded lists", app.shown(page))
    checks.expect(app.favourites(page) == app.favourite, "under the content policy: the favourites shown",
                  app.favourites(page))
    breaches = policy_breaches(page)
    checks.expect(not breaches, "under the content policy: nothing refused", breaches)
    errors = [text for kind, text in page.console() if kind == "error"]
    checks.expect(not errors, "under the content policy: no console errors", errors)
    # As a phone opens it: the real clock, the browser's renderer, shakes and the back button.
    lines = app.open_as_a_phone(page, url)
    if lines is not None:
        breaches = policy_breaches(page)
        checks.expect(not breaches, "under the content policy, opened as a phone opens it: "
                      "nothing refused", breaches)
        errors = [text for kind, text in page.console() if kind == "error"]
        checks.expect(not errors, "under the content policy, opened as a phone opens it: no "
                      "console errors", errors)
    page.close()


def check_not_framed(checks, browser, url):
    """A page of another origin that frames the app gets no app in its frame."""
    frame = f'<!doctype html><iframe id="app" src="{url}"></iframe>'.encode()
    stranger = Stranger(frame, "text/html")
    try:
        page = browser.open(f"http://localhost:{stranger.port}/", prepare=lambda p: p.send("Log.enable"))
        refused = []
        deadline = time.monotonic() + 30
        while not refused and time.monotonic() < deadline:
            page.session.pump(0.1)
            refused = [e["entry"]["text"] for e in page.events("Log.entryAdded")
                       if "frame-ancestors" in e["entry"].get("text", "")]
        checks.expect(bool(refused), "framed by another origin: the browser refuses the frame",
                      [e["entry"] for e in page.events("Log.entryAdded")])
        # What each frame holds, asked of the frame itself (the frame of another site runs apart).
        shown = []
        for t in browser.chromium.browser.call("Target.getTargets")["targetInfos"]:
            if t["type"] != "iframe":
                continue
            frame = Session(f"ws://127.0.0.1:{browser.chromium.port}/devtools/page/{t['targetId']}")
            value = frame.call("Runtime.evaluate", {"expression": "location.href", "returnByValue": True})
            shown.append(value["result"].get("value"))
            frame.ws.close()
        checks.expect(bool(shown) and not [u for u in shown if u.startswith(url)],
                      "framed by another origin: the frame does not hold the app", shown)
        page.close()
    finally:
        stranger.close()


def check_no_foreign_results(checks, browser, app, url):
    """A link naming another result service makes no request to it: the lists still come from
    the site."""
    lists = json.dumps([{"draw_no": "1", "draw_date": "stranger's"}]).encode()
    stranger = Stranger(lists)
    try:
        target = app.url(url, "again")
        target += ("&" if "?" in target else "?") + f"result-base=http://127.0.0.1:{stranger.port}/"
        page = browser.open(target, prepare=app.prepare)
        app.wait_ready(page)
        app.wait_downloads(page)
        got = list_requests(page)
        asked = [e["request"]["url"] for e in page.events("Network.requestWillBeSent")
                 if "/drawvane/" in e["request"]["url"]]
        checks.expect(got == sorted((n, 200, False) for n in LISTS) and len(asked) == 6
                      and all(a.startswith(url) for a in asked),
                      "?result-base= to another host: the six lists from the site", asked)
        checks.expect(stranger.requests == [], "?result-base= to another host: no request to it",
                      stranger.requests)
        # What the start stored is what the next one shows first.
        page.navigate(app.url(url, "again"))
        app.wait_ready(page)
        checks.expect(app.shown(page) == app.expected_shown(),
                      "?result-base= to another host: the next start shows the site's lists",
                      app.shown(page))
        page.close()
    finally:
        stranger.close()


# A damaged copy in the worker's cache, by file: bytes that are no wasm, a wasm that compiles but
# is not the build's (an empty module), a data package cut to garbage. The page reads the
# pollora build's code and data from the cache itself and checks them; the stand-in goes through
# the worker for all.
DAMAGED = {
    "fixture": [("index.wasm", [0, 97, 115, 109, 1, 0, 0, 0, 9, 9, 9, 9], "application/wasm")],
    "pollora": [("index.wasm", [0, 97, 115, 109, 1, 0, 0, 0, 9, 9, 9, 9], "application/wasm"),
                ("index.wasm", [0, 97, 115, 109, 1, 0, 0, 0], "application/wasm"),
                ("res-base.data", [7] * 64, "application/octet-stream")],
}


def check_damaged_cache_repaired(checks, browser, app, url, site, build, name):
    """For each damaged copy: the next start, online, still starts the app, and the cache holds
    the build's own bytes again."""
    digest = ("(r) => r ? r.arrayBuffer().then(b => crypto.subtle.digest('SHA-256', b)).then(d => "
              "Array.from(new Uint8Array(d), x => x.toString(16).padStart(2, '0')).join('')) : null")
    for file, damage, kind in DAMAGED[name]:
        path = f"v/{build}/{file}"
        what = f"damaged cache ({file}, {len(damage)} bytes)"
        good = hashlib.sha256((site / path).read_bytes()).hexdigest()
        page = browser.open(app.url(url, "again"), prepare=app.prepare)
        app.wait_ready(page)
        page.wait_for("navigator.serviceWorker.ready.then(r => !!r.active)", what="the worker")
        if name == "pollora":
            # A start with everything in the cache reads the code and data from it, not through
            # the worker: no request for them at all.
            fetched = page.evaluate("performance.getEntriesByType('resource').map(r => r.name)"
                                    ".filter(n => /index\\.wasm$|\\.data$/.test(n))")
            checks.expect(fetched == [], "a start from the cache: the code and the data packages read "
                          "from it without a request", fetched)
        cached = f"caches.open('pollora-shell-{build}').then(c => c.match({path!r}, {{ignoreVary: true}}))"
        page.evaluate(f"caches.open('pollora-shell-{build}').then(c => c.put({path!r}, new Response("
                      f"new Uint8Array({damage!r}), {{headers: {{'Content-Type': {kind!r}}}}})))")
        checks.expect(page.evaluate(f"{cached}.then({digest})") not in (None, good),
                      f"{what}: planted in the worker's cache")
        page.navigate(app.url(url, "again"))
        app.wait_ready(page)
        app.wait_downloads(page)
        checks.expect(app.shown(page) == app.expected_shown(), f"{what}: the app starts and shows "
                      "the lists", app.shown(page))
        if name == "pollora":
            said = [text for kind, text in page.console() if file in text and "not the build's" in text]
            checks.expect(len(said) == 1, f"{what}: the page found it and said so once", page.console())
        checks.expect(page.evaluate(f"{cached}.then({digest})") == good,
                      f"{what}: the cached copy is the build's again")
        page.close()


# Two tabs, a refused quota and a killed browser: what a tab said it saved is what IndexedDB
# keeps. Only the web build has favourites to save this way.
THREE = [{"drawtype": 2, "no1": n, "no2": "", "no3": "", "no4": "", "no5": "", "no6": "",
          "no7": "", "no8": "", "used": True, "draw_no": ""} for n in ("1111", "2222", "3333")]
SAVED = "My Favorite Number Saved!"
NOT_SAVED = "My Favorite Number could not be stored"


def toto_save(numbers, dump):
    """A script that saves a TOTO pick and dumps the screen with the alert."""
    return ("tap name:tab_3\nwait 300\n" + "".join(f"tap name:toto_{n}\n" for n in numbers) +
            f"tap name:btn_save\nwait 300\ndump {dump}\ntap text:Okay\nwait 300\n")


def delete_row(target, dump):
    return f"tap name:tab_5\nwait 300\ntap name:btn_delete#{target}\nwait 300\ndump {dump}\n"


def serve_scripts(page, scripts, hold_lists=False):
    """The page gets its ?script=check/NAME.txt from `scripts`; with `hold_lists` its list
    requests wait until page.release_lists() (so that a script's `downloads` waits too)."""
    patterns = [{"urlPattern": "*/check/*.txt*"}]
    if hold_lists:
        patterns.append({"urlPattern": "*/drawvane/*"})
    page.held = []
    page.released = not hold_lists
    page.send("Fetch.enable", {"patterns": patterns})

    def paused(params):
        url = params["request"]["url"]
        if "/drawvane/" in url:
            if page.released:
                page.send("Fetch.continueRequest", {"requestId": params["requestId"]})
            else:
                page.held.append(params["requestId"])
            return
        body = scripts.get(url.split("/check/")[1].split(".txt")[0])
        if body is None:
            page.send("Fetch.fulfillRequest", {"requestId": params["requestId"], "responseCode": 404})
            return
        page.send("Fetch.fulfillRequest", {
            "requestId": params["requestId"], "responseCode": 200,
            "responseHeaders": [{"name": "Content-Type", "value": "text/plain"}],
            "body": base64.b64encode(body.encode()).decode()})

    def release():
        page.released = True
        for request in page.held:
            page.send("Fetch.continueRequest", {"requestId": request})
        page.held = []

    page.handlers["Fetch.requestPaused"] = paused
    page.release_lists = release


def script_done(page, seconds=60):
    try:
        page.wait_for("window.polloraDriver && polloraDriver.done", seconds=seconds,
                      what="the driver's script to end")
    except Exception:
        print("      the page's console:\n        " + "\n        ".join(
            text for _, text in page.console()[-30:]))
        print("      state:", page.evaluate("JSON.stringify({d: window.polloraDriver && "
                                            "[polloraDriver.out, polloraDriver.err], "
                                            "idle: Module.polloraStorageIdle && Module.polloraStorageIdle(), "
                                            "loc: location.href})"),
              getattr(page, "held", None), getattr(page, "released", None))
        raise
    return page.evaluate("({status: polloraDriver.status, err: polloraDriver.err})")


def dumped_texts(page, name):
    data = page.evaluate(f"polloraDriver.fileBase64({name!r})")
    return apps.Pollora._texts(json.loads(base64.b64decode(data))["tree"]) if data else []


# The favourites as IndexedDB holds them: the no1 of each record, or None when there is no file.
KEPT = """new Promise(done => {
  const open = indexedDB.open('/documents');
  open.onsuccess = () => {
    const db = open.result;
    if (!db.objectStoreNames.contains('FILE_DATA')) return done(null);
    const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/documents/user_fav.json');
    get.onsuccess = () => {
      db.close();
      if (!get.result) return done(null);
      try {
        done(JSON.parse(new TextDecoder().decode(get.result.contents)).map(r => String(r.no1)));
      } catch (e) { done('unreadable: ' + e); }
    };
  };
  open.onerror = () => done('no database');
})"""


# When IndexedDB last had each of the lists the app keeps shown (all but the hit numbers, which
# it only writes), by file.
LIST_STAMPS = """new Promise(done => {
  const open = indexedDB.open('/documents');
  open.onsuccess = () => {
    const db = open.result, stamps = {}, names = %s;
    const store = db.transaction('FILE_DATA').objectStore('FILE_DATA');
    names.forEach(name => {
      const get = store.get('/documents/' + name);
      get.onsuccess = () => { stamps[name] = get.result ? get.result.timestamp.getTime() : null; };
    });
    store.transaction.oncomplete = () => { db.close(); done(stamps); };
  };
  open.onerror = () => done(null);
})""" % json.dumps(sorted(f for f in LISTS.values() if f != "hitnumbers.json"))


def put_favourites(page, records):
    """Stores `records` as user_fav.json in IndexedDB, as the page's file system keeps it."""
    text = json.dumps(records)
    return page.evaluate("""new Promise(done => {
  const open = indexedDB.open('/documents', 21);
  open.onupgradeneeded = () => {
    const store = open.result.createObjectStore('FILE_DATA');
    store.createIndex('timestamp', 'timestamp', {unique: false});
  };
  open.onsuccess = () => {
    const db = open.result;
    const tx = db.transaction('FILE_DATA', 'readwrite');
    tx.objectStore('FILE_DATA').put({timestamp: new Date(), mode: 33188,
        contents: new TextEncoder().encode(%s)}, '/documents/user_fav.json');
    tx.oncomplete = () => { db.close(); done(true); };
    tx.onabort = () => done(false);
  };
  open.onerror = () => done(false);
})""" % json.dumps(text))


def check_two_tabs(checks, browser, url):
    """Two tabs start from three favourites; the one started first waits (its list downloads
    held) while the other saves or deletes, then makes its own change. Every change each tab was
    told it saved is kept, and the other tab's list shows it."""
    start = "downloads\ndownloads\nwait 2600\n"
    h, g = [1, 2, 3, 4, 5, 6], [7, 8, 9, 10, 11, 12]
    cases = [
        # (what, first tab's script, waiting tab's script, what IndexedDB keeps)
        ("A saves H, then B saves G", toto_save(h, "a.json"), toto_save(g, "b.json"),
         ["1111", "2222", "3333", "1", "7"]),
        # B has heard of G when it deletes: the third of four rows is #2 from the top.
        ("B saves G, then A deletes the third", toto_save(g, "a.json"), delete_row(2, "b.json"),
         ["1111", "2222", "7"]),
        ("A deletes the third, then B saves G", delete_row(1, "a.json"), toto_save(g, "b.json"),
         ["1111", "2222", "7"]),
    ]
    for what, first, second, kept in cases:
        setup = browser.open(url + "drawvane/hotnumber.php")
        setup.wait_for("document.readyState === 'complete'")
        checks.expect(put_favourites(setup, THREE), f"two tabs, {what}: three favourites stored")
        setup.close()
        waiting = browser.open("about:blank")
        serve_scripts(waiting, {"b": start + second}, hold_lists=True)
        waiting.navigate(url + "?script=check/b.txt")
        deadline = time.monotonic() + 60
        while not waiting.held and time.monotonic() < deadline:
            waiting.session.pump(0.05)
        checks.expect(bool(waiting.held), f"two tabs, {what}: the waiting tab started")
        tab = browser.open("about:blank")
        serve_scripts(tab, {"a": start + first})
        tab.navigate(url + "?script=check/a.txt")
        done = script_done(tab)
        told = dumped_texts(tab, "a.json")
        checks.expect(done["status"] == 0, f"two tabs, {what}: the first tab's script ran", done)
        if "save" in what.split(", then ")[0]:
            checks.expect(SAVED in told, f"two tabs, {what}: the first tab was told saved", told)
        # A tab out of sight gets no frames: the waiting one is brought to the front.
        waiting.send("Page.bringToFront")
        waiting.release_lists()
        done = script_done(waiting)
        told = dumped_texts(waiting, "b.json")
        checks.expect(done["status"] == 0, f"two tabs, {what}: the second tab's script ran", done)
        if "save" in what.split(", then ")[1]:
            checks.expect(SAVED in told, f"two tabs, {what}: the second tab was told saved", told)
        got = tab.evaluate(KEPT)
        checks.expect(got == kept, f"two tabs, {what}: IndexedDB keeps every change", got)
        tab.close()
        waiting.close()


def check_quota_refused(checks, work, url):
    """With the origin's quota at one byte a save is told as failed, and the script ends."""
    (work / "quota-profile").mkdir()
    profile = Profile(work / "quota-profile")
    page = profile.open("about:blank")
    origin = url.rstrip("/")
    page.send("Storage.overrideQuotaForOrigin", {"origin": origin, "quotaSize": 1})
    try:
        serve_scripts(page, {"q": "wait 2600\ndownloads\n" + toto_save([3, 14, 15, 22, 40, 41],
                                                                      "q.json")})
        page.navigate(url + "?script=check/q.txt")
        done = script_done(page, seconds=90)
        told = " ".join(dumped_texts(page, "q.json"))
        checks.expect(done["status"] == 0, "quota refused: the script ends", done)
        checks.expect(SAVED not in told and NOT_SAVED in told,
                      "quota refused: the save is told as failed, not saved", told)
        checks.expect(page.evaluate("Module.polloraStorageIdle()"),
                      "quota refused: no write is left waiting")
        got = page.evaluate(KEPT)
        checks.expect(not got, "quota refused: IndexedDB holds no favourite", got)
    finally:
        profile.close()


def check_cleared_under_page(checks, browser, url):
    """IndexedDB cleared while the page runs: the next save is kept all the same (the database is
    made again, with every document the page holds), and told saved only then."""
    page = browser.open("about:blank")
    serve_scripts(page, {"c": "downloads\nwait 2600\n" + toto_save([2, 4, 6, 8, 10, 12], "c.json")},
                  hold_lists=True)
    page.navigate(url + "?script=check/c.txt")
    deadline = time.monotonic() + 60
    while not page.held and time.monotonic() < deadline:
        page.session.pump(0.05)
    page.send("Storage.clearDataForOrigin", {"origin": url.rstrip("/"), "storageTypes": "indexeddb"})
    page.release_lists()
    done = script_done(page)
    told = dumped_texts(page, "c.json")
    checks.expect(done["status"] == 0 and SAVED in told,
                  "IndexedDB cleared under the page: the next save is told saved", told)
    got = page.evaluate(KEPT)
    checks.expect(isinstance(got, list) and got[-1:] == ["2"],
                  "IndexedDB cleared under the page: the favourite is kept", got)
    page.close()


class Profile:
    """Chromium on a profile of its own on disk (its default context), which a restart opens
    again; killed with SIGKILL, as a phone kills a browser."""

    def __init__(self, work):
        import web_test
        # A browser killed leaves its port file behind; the next one writes its own.
        (work / "chromium-profile" / "DevToolsActivePort").unlink(missing_ok=True)
        self.chromium = web_test.Chromium(work)

    def open(self, url):
        from cdp import Page, Session
        target = self.chromium.browser.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        page = Page(self, target, Session(f"ws://127.0.0.1:{self.chromium.port}/devtools/page/{target}"))
        page.navigate(url)
        return page

    def kill(self):
        self.chromium.process.kill()
        self.chromium.process.wait(10)

    def close(self):
        self.chromium.close()


def check_killed_after_saved(checks, work, url):
    """The browser killed the moment the page shows "Saved!": the favourite is there when the
    browser starts again on the same profile."""
    profile_dir = work / "killed-profile"
    profile_dir.mkdir()
    numbers = [5, 10, 20, 30, 40, 45]
    profile = Profile(profile_dir)
    try:
        page = profile.open("about:blank")
        serve_scripts(page, {"k": "wait 2600\ndownloads\n" +
                             "tap name:tab_3\nwait 300\n" +
                             "".join(f"tap name:toto_{n}\n" for n in numbers) +
                             "tap name:btn_save\nwait 300\ndump k.json\n"})
        page.navigate(url + "?script=check/k.txt")
        # The dump that shows the alert is handed to the page as it is made; the kill follows at
        # once, before the script's end.
        deadline = time.monotonic() + 60
        seen = False
        while not seen and time.monotonic() < deadline:
            message = page.session._receive(deadline)
            page.session._take(message)
            if message.get("method") == "Runtime.consoleAPICalled":
                args = message["params"].get("args", [])
                seen = any("pollora-driver file: k.json" in str(a.get("value", "")) for a in args)
        profile.kill()
        checks.expect(seen, "killed after saved: the alert was dumped before the kill")
    except Exception:
        profile.kill()
        raise
    profile = Profile(profile_dir)
    try:
        page = profile.open(url + "drawvane/hotnumber.php")
        page.wait_for("document.readyState === 'complete'")
        got = page.evaluate(KEPT)
        checks.expect(isinstance(got, list) and got[-1:] == ["5"],
                      "killed after saved: the favourite is kept after a restart", got)
    finally:
        profile.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, type=Path)
    parser.add_argument("--service", required=True, type=Path)
    parser.add_argument("--seeds", required=True, type=Path, help="the lists the app ships")
    parser.add_argument("--out", required=True, type=Path)
    parser.add_argument("--app", default="pollora", choices=sorted(apps.APPS))
    args = parser.parse_args()
    args.out.mkdir(parents=True, exist_ok=True)
    checks = Checks()
    work = Path(tempfile.mkdtemp(prefix="pollora-site-check-"))
    work.chmod(0o755)
    nginx = browser = None
    try:
        # Lists that differ from the seeds, so what the app shows tells where it came from.
        data = work / "data"
        data.mkdir()
        exported = {}
        for name, file in LISTS.items():
            records = json.loads((args.seeds / file).read_text())
            if name == "4d_draw_list" and records:
                records[0]["draw_no"] = "9876"
            if name == "hotnumber" and records:
                records[0]["total"] = 4321
            (data / file).write_text(json.dumps(records, ensure_ascii=False))
            exported[name] = records
        site = work / "site"
        site.mkdir()
        build1 = make_site(args.build, site)
        subprocess.run([str(args.service), "--export", str(site), "--data", str(data)], check=True,
                       capture_output=True)
        app = apps.APPS[args.app](site, exported)
        port = free_port()
        nginx = Nginx(site, work, port)
        nginx.start()
        url = f"http://127.0.0.1:{port}/"
        browser = Phone(work)

        # First start, online: the shell from nginx, the six lists downloaded, a favourite saved.
        page = browser.open(app.url(url, "first"), prepare=app.prepare)
        app.wait_ready(page)
        app.wait_downloads(page)
        got = list_requests(page)
        checks.expect(got == sorted((n, 200, False) for n in LISTS),
                      "first start: the six lists downloaded from nginx", got)
        page.wait_for("navigator.serviceWorker.ready.then(r => r.active && r.active.state === 'activated')",
                      what="the worker to be active")
        # The protocol tells of workers later than the page sees them: wait until it has told of
        # this one, or the new build's worker could not be told from it.
        first_workers = set(browser.wait_for_worker(
            lambda versions: "activated" in versions.values(), what="the first worker's activation"))
        checks.expect(page.evaluate(f"caches.has('pollora-shell-{build1}')"),
                      "first start: the shell is kept in the worker's cache")
        errors = [text for kind, text in page.console() if kind == "error"]
        checks.expect(not errors, "first start: no console errors", errors)
        app.save_favourite(page)
        checks.expect(app.favourites(page) == app.favourite, "first start: the favourite is saved",
                      app.favourites(page))

        # Second start, online: the page from the worker's cache, the lists still from nginx.
        stamps = page.evaluate(LIST_STAMPS) if app.keeps_lists else None
        page.navigate(app.url(url, "again"))
        app.wait_ready(page)
        app.wait_downloads(page)
        checks.expect(document_from_worker(page) is True, "second start: the page came from the worker")
        got = list_requests(page)
        checks.expect(got == sorted((n, 200, False) for n in LISTS),
                      "second start: the six lists downloaded from nginx, not from the worker", got)
        # The same answers are compared with the stored files where they lie, and neither parsed
        # nor written again.
        if app.keeps_lists:
            time.sleep(1)
            again = page.evaluate(LIST_STAMPS)
            checks.expect(stamps and None not in stamps.values() and again == stamps,
                          "second start: the lists like the stored ones are not written again",
                          (stamps, again))

        # nginx stopped: the reload is the worker's alone.
        nginx.stop()
        page.navigate(app.url(url, "again"))
        app.wait_ready(page)
        app.wait_downloads(page)
        checks.expect(document_from_worker(page) is True, "offline: the page came from the worker")
        got = list_requests(page)
        checks.expect(len(got) == 6 and all(isinstance(s, str) for _, s, _ in got),
                      "offline: the six list requests went to the network and failed", got)
        checks.expect(app.shown(page) == app.expected_shown(), "offline: the stored lists shown",
                      app.shown(page))
        checks.expect(app.favourites(page) == app.favourite, "offline: the favourite survived",
                      app.favourites(page))
        shot = args.out / f"offline-{args.app}.png"
        app.screenshot(page, shot)
        print(f"      screenshot: {shot}")
        errors = [text for kind, text in page.console() if kind == "error"]
        checks.expect(not errors, "offline: no console errors", errors)
        lines = app.open_as_a_phone(page, url)
        if lines is not None:
            failed = [line for line in lines if line == "Network error!"]
            checks.expect(len(failed) == 6, "offline, opened as a phone opens it: the latest results "
                          "drawn, the six downloads failed", lines)
            shot = args.out / f"offline-{args.app}-page.png"
            page.screenshot(shot)
            print(f"      screenshot: {shot}")

        # A second build on the server: the open page keeps the first; the worker of the second
        # fills its cache meanwhile; the next page opened runs the second.
        build2 = make_site(args.build, site, marker="second")
        nginx.start()
        page.navigate(app.url(url, "again"))
        app.wait_ready(page)
        checks.expect(page.evaluate("document.querySelector('meta[name=pollora-build]').content") == build1,
                      "update: the page that found the new build still runs the old one")
        page.wait_for("navigator.serviceWorker.getRegistration().then(r => !!r && !!r.waiting && "
                      "r.waiting.state === 'installed')", what="the new worker to be installed")
        page.close()
        # The phone's browser hands over once no page of the old build is open; the next start
        # comes after that.
        browser.wait_for_worker(lambda versions: any(
            status == "activated" and version not in first_workers
            for version, status in versions.items()), what="the new worker to take over")
        page = browser.open(app.url(url, "again"), prepare=app.prepare)
        app.wait_ready(page)
        checks.expect(page.evaluate("document.querySelector('meta[name=pollora-build]').content") == build2,
                      "update: the next start runs the second build")
        checks.expect(page.evaluate("caches.keys()") == [f"pollora-shell-{build2}"],
                      "update: only the second build is cached", page.evaluate("caches.keys()"))
        checks.expect(app.favourites(page) == app.favourite, "update: the favourite survived")
        page.close()

        check_headers(checks, url, build2)
        check_policy_holds(checks, browser, app, url)
        check_not_framed(checks, browser, url)
        check_no_foreign_results(checks, browser, app, url)
        check_damaged_cache_repaired(checks, browser, app, url, site, build2, args.app)
        if args.app == "pollora":
            check_two_tabs(checks, browser, url)
            check_quota_refused(checks, work, url)
            check_cleared_under_page(checks, browser, url)
            check_killed_after_saved(checks, work, url)
    except Exception:
        traceback.print_exc()
        checks.failures.append("the check did not run to its end")
    finally:
        if browser:
            browser.close()
        if nginx:
            nginx.stop()
        shutil.rmtree(work, ignore_errors=True)
    print(f"site check ({args.app}): {len(checks.passed)} passed, {len(checks.failures)} failed")
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main())
