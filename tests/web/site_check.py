#!/usr/bin/python3
"""The browser site end to end: the site made from a web build, its lists exported by the result
service, deploy/nginx.conf serving both on loopback, and headless Chromium opening it.

Checks that the six lists download; that with nginx stopped a reload starts the app from its
service worker and shows the lists it stored, a saved favourite included; and that a second
build replaces the first at the next start (a page opened after the old ones are closed).

usage: site_check.py --build DIR --service RESULT_SERVICE --out DIR [--app fixture|pollora]
"""
import argparse
import json
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import traceback
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import apps  # noqa: E402
from cdp import Phone  # noqa: E402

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
