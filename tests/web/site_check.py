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
            ["/usr/sbin/nginx", "-p", f"{self.prefix}/", "-c", str(self.prefix / "nginx.conf"),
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
    out = subprocess.run(["/usr/bin/python3", str(ROOT / "scripts" / "web_site.py"), str(build),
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


def check_damaged_cache_repaired(checks, browser, app, url, site, build):
    """A damaged index.wasm in the worker's cache: the next start, online, still starts the app,
    and the cache holds the build's own bytes again."""
    path = f"v/{build}/index.wasm"
    good = hashlib.sha256((site / path).read_bytes()).hexdigest()
    page = browser.open(app.url(url, "again"), prepare=app.prepare)
    app.wait_ready(page)
    page.wait_for("navigator.serviceWorker.ready.then(r => !!r.active)", what="the worker")
    digest = ("(r) => r ? r.arrayBuffer().then(b => crypto.subtle.digest('SHA-256', b)).then(d => "
              "Array.from(new Uint8Array(d), x => x.toString(16).padStart(2, '0')).join('')) : null")
    cached = f"caches.open('pollora-shell-{build}').then(c => c.match({path!r}, {{ignoreVary: true}}))"
    page.evaluate(f"caches.open('pollora-shell-{build}').then(c => c.put({path!r}, new Response("
                  "new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 9, 9, 9, 9]), "
                  "{headers: {'Content-Type': 'application/wasm'}})))")
    checks.expect(page.evaluate(f"{cached}.then({digest})") not in (None, good),
                  "damaged cache: a broken index.wasm planted in the worker's cache")
    page.navigate(app.url(url, "again"))
    app.wait_ready(page)
    app.wait_downloads(page)
    checks.expect(app.shown(page) == app.expected_shown(), "damaged cache: the app starts and shows "
                  "the lists", app.shown(page))
    checks.expect(page.evaluate(f"{cached}.then({digest})") == good,
                  "damaged cache: the cached index.wasm is the build's again")
    page.close()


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
        first_workers = set(browser.worker_versions())
        checks.expect(page.evaluate(f"caches.has('pollora-shell-{build1}')"),
                      "first start: the shell is kept in the worker's cache")
        errors = [text for kind, text in page.console() if kind == "error"]
        checks.expect(not errors, "first start: no console errors", errors)
        app.save_favourite(page)
        checks.expect(app.favourites(page) == app.favourite, "first start: the favourite is saved",
                      app.favourites(page))

        # Second start, online: the page from the worker's cache, the lists still from nginx.
        page.navigate(app.url(url, "again"))
        app.wait_ready(page)
        app.wait_downloads(page)
        checks.expect(document_from_worker(page) is True, "second start: the page came from the worker")
        got = list_requests(page)
        checks.expect(got == sorted((n, 200, False) for n in LISTS),
                      "second start: the six lists downloaded from nginx, not from the worker", got)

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
        check_damaged_cache_repaired(checks, browser, app, url, site, build2)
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
