#!/usr/bin/python3
"""The site as a phone on a mobile network meets it: deploy/nginx.conf serving the site made
from a web build, headless Chromium as an Android phone at 390 x 844 x 3, a fresh profile each
run, the page and its service worker throttled alike (the worker is attached as it starts and
held until it is).

For each network (none; Fast 4G and Slow 4G, both with the CPU 4x slower): a first visit, a
second visit and a start with no network, five runs each; the medians of the bytes on the wire
by kind and of the times the page reports (window.polloraTiming: the loading scene's first
frame, the latest results). Beside them their floors: the bytes the first screen draws from
(page, code, the base and first-screen packages of its scale, the six lists), and the time the
wasm alone takes to download on the same network.

With --burst: the lucky pick's burst of stars in WebGL instead, its frames' times and the
draw calls each makes (the page's WebGL context wrapped to count them), beside the frames of the
checking screen at rest.

With --memory DATA: the wasm heap after the first and the second start on the lists of DATA
(e.g. sample_data --draws 100000) beside the same on the lists the app ships, and the bound:
twice DATA's JSON above the seeds' heap. With --memory-next DATA2 as well (sample_data --seed
S: the same shape, other bytes), a row where the second start downloads DATA2 over the DATA the
first start stored.

With --locale TAG: the phone's language (Accept-Language and navigator.languages), English
unless told; a Chinese one takes the Chinese fonts and both scripts' images.

usage: web_bench.py --build build-web --service RESULT_SERVICE [--runs 5] [--out DIR]
                    [--networks none,...] [--locale TAG]
                    [--burst | --memory DATA [--memory-next DATA2]]
"""
import argparse
import json
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import cdp  # noqa: E402
import site_check  # noqa: E402
import web_test  # noqa: E402

WIDTH, HEIGHT, RATIO = 390, 844, 3
AGENT = ("Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) "
         "Chrome/156.0.0.0 Mobile Safari/537.36")
# name: (latency ms, download and upload in bytes a second, CPU slowdown)
NETWORKS = {
    "none": (0, -1, -1, 1),
    "Fast 4G": (165, 8.1e6 / 8, 1.35e6 / 8, 4),
    "Slow 4G": (150, 1.6e6 / 8, 0.75e6 / 8, 4),
}
VISITS = ("first", "second", "offline")


def kind_of(url):
    path = url.split("?")[0]
    if "/drawvane/" in path:
        return "lists"
    for suffix, kind in ((".wasm", "wasm"), (".data", "data"), (".js", "js"),
                         (".webmanifest", "other"), (".png", "other")):
        if path.endswith(suffix):
            return kind
    return "html"


class Browser(cdp.Session):
    """One connection to the browser; pages and workers are its flat sessions."""

    def on(self, session, method, params=None, timeout=60):
        self.next_id += 1
        mine = self.next_id
        self.ws.send(json.dumps({"id": mine, "method": method, "params": params or {},
                                 "sessionId": session}))
        deadline = time.monotonic() + timeout
        while mine not in self.replies:
            self._take(self._receive(deadline))
        reply = self.replies.pop(mine)
        if "error" in reply:
            raise cdp.ProtocolError(f"{method}: {reply['error']}")
        return reply.get("result", {})


# The page's own marks with when the page, its code and its wasm were in (resource timing).
STEPS_SEEN = r"""(() => {
  const t = Object.assign({}, polloraTiming);
  const nav = performance.getEntriesByType('navigation')[0];
  if (nav) t.pageInMs = nav.responseEnd;
  for (const r of performance.getEntriesByType('resource')) {
    const name = r.name.split('?')[0].split('/').pop();
    (t.resources = t.resources || {})[name] =
        [r.startTime, r.workerStart, r.responseStart, r.responseEnd].map(Math.round);
    if (name === 'index.js') t.codeInMs = r.responseEnd;
    if (name === 'index.wasm') t.wasmInMs = r.responseEnd;
  }
  return t;
})()"""
# The steps of a start in their order, as the breakdown prints them.
# A later start reads the wasm from the worker's cache without a request: no "wasm in" then.
STEPS = (("pageInMs", "page in"), ("codeInMs", "index.js in"), ("scriptMs", "index.js runs"),
         ("wasmInMs", "wasm in"), ("wasmCompiledMs", "wasm compiled"),
         ("firstPackagesMs", "first packages in"), ("preRunMs", "wasm ready (pre-run)"),
         ("documentsMs", "documents in the folder"), ("mainMs", "main"),
         ("sdlMs", "SDL up"), ("pageMadeMs", "page's services made"), ("appMadeMs", "app made"),
         ("windowMs", "window made"), ("rendererMs", "renderer made (WebGL context)"),
         ("appStartedMs", "app started"), ("firstFrameBeganMs", "first frame begins"),
         ("firstFrameMs", "first frame drawn"))


class Phone:
    def __init__(self, work, network, locale=None):
        self.chromium = web_test.Chromium(work)
        with __import__("urllib.request").request.urlopen(
                f"http://127.0.0.1:{self.chromium.port}/json/version") as r:
            self.browser = Browser(json.load(r)["webSocketDebuggerUrl"])
        self.network = network
        self.offline = False
        self.workers = []
        self.browser.handlers["Target.attachedToTarget"] = self._attached
        context = self.browser.call("Target.createBrowserContext")["browserContextId"]
        # Every service worker, held at its start until it is throttled like the page.
        self.browser.call("Target.setAutoAttach", {
            "autoAttach": True, "waitForDebuggerOnStart": True, "flatten": True,
            "filter": [{"type": "service_worker", "exclude": False}, {"exclude": True}]})
        target = self.browser.call("Target.createTarget",
                                   {"url": "about:blank", "browserContextId": context})["targetId"]
        self.page = self.browser.call("Target.attachToTarget",
                                      {"targetId": target, "flatten": True})["sessionId"]
        for domain in ("Page", "Runtime", "Network"):
            self.browser.on(self.page, domain + ".enable")
        self.browser.on(self.page, "Emulation.setDeviceMetricsOverride",
                        {"width": WIDTH, "height": HEIGHT, "deviceScaleFactor": RATIO,
                         "mobile": True})
        agent = {"userAgent": AGENT}
        if locale:
            agent["acceptLanguage"] = locale
        self.browser.on(self.page, "Emulation.setUserAgentOverride", agent)
        self.browser.on(self.page, "Emulation.setCPUThrottlingRate", {"rate": network[3]})
        self._throttle(self.page)

    def _conditions(self):
        latency, down, up, _ = self.network
        return {"offline": self.offline, "latency": latency, "downloadThroughput": down,
                "uploadThroughput": up}

    def _throttle(self, session):
        self.browser.on(session, "Network.emulateNetworkConditions", self._conditions())

    def _attached(self, params):
        session = params["sessionId"]
        if params["targetInfo"]["type"] != "service_worker":
            return
        self.workers.append(session)
        self.browser.on(session, "Network.enable")
        self._throttle(session)
        self.browser.on(session, "Runtime.runIfWaitingForDebugger")

    def go_offline(self):
        self.offline = True
        for session in [self.page, *self.workers]:
            try:
                self._throttle(session)
            except cdp.ProtocolError:
                pass  # a worker that has ended

    def evaluate(self, expression, timeout=120):
        result = self.browser.on(self.page, "Runtime.evaluate",
                                 {"expression": expression, "awaitPromise": True,
                                  "returnByValue": True}, timeout)
        if "exceptionDetails" in result:
            raise cdp.ProtocolError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, expression, seconds=120):
        deadline = time.monotonic() + seconds
        while True:
            try:
                value = self.evaluate(expression)
            except cdp.ProtocolError:
                value = None
            if value:
                return value
            if time.monotonic() > deadline:
                raise cdp.ProtocolError(f"timed out waiting for {expression}")
            self.browser.pump(0.05)

    def visit(self, url):
        """The page's timing and the bytes that crossed the network by kind."""
        self.browser.events.clear()
        self.browser.on(self.page, "Page.navigate", {"url": url})
        timing = self.wait_for("window.polloraTiming && polloraTiming.latestResultsMs && "
                               "polloraTiming.restPackagesMs && " + STEPS_SEEN)
        # The lists' answers and the worker's own fetches settle.
        self.browser.pump(1.0)
        return timing, self.bytes()

    def bytes(self):
        urls, served = {}, set()
        for e in self.browser.events:
            p, key = e.get("params", {}), (e.get("sessionId"), e.get("params", {}).get("requestId"))
            if e.get("method") == "Network.requestWillBeSent":
                urls[key] = p["request"]["url"]
            elif e.get("method") == "Network.responseReceived":
                r = p["response"]
                # Answered by the worker or a cache: nothing crossed the network for the page.
                if r.get("fromServiceWorker") or r.get("fromDiskCache") or r.get("fromPrefetchCache"):
                    served.add(key)
        kinds = {}
        for e in self.browser.events:
            if e.get("method") != "Network.loadingFinished":
                continue
            key = (e.get("sessionId"), e["params"]["requestId"])
            if key in served or key not in urls or not urls[key].startswith("http"):
                continue
            kind = kind_of(urls[key])
            kinds[kind] = kinds.get(kind, 0) + int(e["params"]["encodedDataLength"])
        kinds["total"] = sum(kinds.values())
        return kinds

    def wasm_download_ms(self, url):
        """The wasm alone on this network: a fresh fetch past every cache."""
        return self.evaluate(f"""(async () => {{
            const t = performance.now();
            const r = await fetch({json.dumps(url)}, {{cache: 'no-store'}});
            await r.arrayBuffer();
            return performance.now() - t; }})()""")

    def close(self):
        self.chromium.close()


# Counts the draw calls of the page's WebGL contexts and, after each of the app's animation
# frames, the calls it made and the time its work took.
COUNT_GL = r"""
(() => {
  const gl = window.polloraGl = {calls: 0, frames: [], recording: false};
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (kind, attributes) {
    const context = getContext.call(this, kind, attributes);
    if (context && /webgl/.test(kind) && !context.polloraCounted) {
      context.polloraCounted = true;
      for (const name of ['drawArrays', 'drawElements']) {
        const draw = context[name].bind(context);
        context[name] = (...args) => { gl.calls++; return draw(...args); };
      }
    }
    return context;
  };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => raf((t) => {
    const before = gl.calls, began = performance.now();
    callback(t);
    if (gl.recording) gl.frames.push([t, gl.calls - before, performance.now() - began]);
  });
})();
"""
# Where the driver finds them at 390 x 844 points of CSS (content 320 x 570 points fitted).
TAB_CHECKING = (162, 814)
LUCKY_PICK = (195, 172)


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(round(p / 100 * (len(values) - 1))))] if values else None


def frames_summary(frames):
    drawn = [f for f in frames if f[1] > 0]
    gaps = [b[0] - a[0] for a, b in zip(drawn, drawn[1:])]
    return {"frames": len(drawn), "interval_ms_p50": percentile(gaps, 50),
            "interval_ms_p95": percentile(gaps, 95), "work_ms_p50": percentile([f[2] for f in drawn], 50),
            "work_ms_p95": percentile([f[2] for f in drawn], 95),
            "calls_p50": percentile([f[1] for f in drawn], 50), "calls_max": max((f[1] for f in drawn), default=0)}


def burst(phone, url, out):
    phone.browser.on(phone.page, "Page.addScriptToEvaluateOnNewDocument", {"source": COUNT_GL})
    phone.browser.on(phone.page, "Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})
    phone.visit(url)
    phone.wait_for("polloraTiming.restPackagesMs")

    def tap(at):
        phone.browser.on(phone.page, "Input.dispatchTouchEvent",
                         {"type": "touchStart", "touchPoints": [{"x": at[0], "y": at[1]}]})
        phone.browser.pump(0.1)
        phone.browser.on(phone.page, "Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def record(seconds):
        phone.evaluate("polloraGl.frames = []; polloraGl.recording = true")
        phone.browser.pump(seconds)
        return phone.evaluate("polloraGl.recording = false, polloraGl.frames")

    tap(TAB_CHECKING)
    phone.browser.pump(1.5)
    # The screen at rest: the lucky pick's button blinks.
    rest = record(2.0)
    tap(LUCKY_PICK)
    stars = record(2.5)
    data = phone.browser.on(phone.page, "Page.captureScreenshot", {"format": "png"})["data"]
    (out / "burst-end.png").write_bytes(__import__("base64").b64decode(data))
    return frames_summary(rest), frames_summary(stars)


def heap_after_starts(phone, url, before_second=None):
    """The wasm heap (bytes) once the lists are downloaded and drawn, at two starts;
    before_second, when given, runs between them (the site's lists changed)."""
    heaps = []
    for start in range(2):
        if start == 1 and before_second:
            before_second()
        phone.browser.events.clear()
        phone.browser.on(phone.page, "Page.navigate", {"url": url})
        phone.wait_for("window.polloraTiming && polloraTiming.latestResultsMs", 300)
        # The six lists in, parsed and stored: the heap has stopped growing for three seconds.
        last, still = None, 0
        while still < 6:
            phone.browser.pump(0.5)
            now = phone.evaluate("Module.HEAPU8.length")
            still = still + 1 if now == last else 0
            last = now
        # What the page keeps, not what it has not yet collected.
        phone.browser.on(phone.page, "HeapProfiler.collectGarbage")
        heaps.append({"wasm_heap": last, "js_heap": phone.evaluate(
            "performance.memory ? performance.memory.usedJSHeapSize : null")})
    return heaps


def memory(a, work, build_dir):
    rows = {}
    # name: the lists the site has on the first start, and on the second
    cases = [("seeds", None, None), ("big", a.memory, a.memory)]
    if a.memory_next:
        cases.append(("big, other lists on the second start", a.memory, a.memory_next))
    for n, (name, data, second) in enumerate(cases):
        site = work / f"site-{n}"
        site.mkdir()
        site_check.make_site(build_dir, site)

        def export(lists):
            subprocess.run([str(a.service), "--export", str(site)] +
                           (["--data", str(lists)] if lists else []), check=True, capture_output=True)

        export(data)
        port = site_check.free_port()
        nginx = site_check.Nginx(site, work / f"nginx-{n}", port)
        nginx.start()
        try:
            runs = []
            for i in range(a.runs):
                if i > 0 and second != data:
                    export(data)
                phone = Phone(work / f"profile-memory-{n}-{i}", NETWORKS["none"])
                try:
                    runs.append(heap_after_starts(
                        phone, f"http://127.0.0.1:{port}/",
                        (lambda: export(second)) if second != data else None))
                finally:
                    phone.close()
        finally:
            nginx.stop()
        rows[name] = {"first": median(r[0]["wasm_heap"] for r in runs),
                      "second": median(r[1]["wasm_heap"] for r in runs),
                      "first_most": max(r[0]["wasm_heap"] for r in runs),
                      "second_most": max(r[1]["wasm_heap"] for r in runs),
                      "js_first": median(r[0]["js_heap"] for r in runs),
                      "js_second": median(r[1]["js_heap"] for r in runs)}
    json_bytes = sum((Path(a.memory) / f).stat().st_size for f in site_check.LISTS.values())
    bound = rows["seeds"]["first"] + 2 * json_bytes
    (a.out / "web-bench-memory.json").write_text(json.dumps(
        {"rows": rows, "json_bytes": json_bytes, "bound": bound}, indent=2))
    mib = 1 << 20
    print(f"lists' JSON {json_bytes / mib:.1f} MiB; bound: the seeds' heap + 2 x JSON = "
          f"{bound / mib:.0f} MiB (medians of {a.runs}; the wasm heap's most in any run beside)")
    print("| lists | wasm heap, first start | second start | JS heap, first | second |")
    print("|---|---|---|---|---|")
    for name, r in rows.items():
        print(f"| {name} | {r['first'] / mib:.0f} MiB ({r['first_most'] / mib:.0f}) | "
              f"{r['second'] / mib:.0f} MiB ({r['second_most'] / mib:.0f}) | "
              f"{(r['js_first'] or 0) / mib:.0f} MiB | {(r['js_second'] or 0) / mib:.0f} MiB |")
    for name in rows:
        if name == "seeds":
            continue
        within = [rows[name][start] <= bound for start in ("first", "second")]
        print(f"{name}, within the bound: " + ", ".join(
            f"{start} start {'yes' if ok else 'NO'}" for start, ok in zip(("first", "second"), within)))
    return 0


def chinese(locale):
    return bool(locale) and "zh" in locale.lower()


def first_screen_floor(site, build, lists, locale=None):
    """The bytes the first screen draws from, each file as nginx sends it to a phone that takes
    brotli: the page, the code, the base, fonts and 4x first-screen packages with their loaders."""
    fonts = "res-fonts-zh" if chinese(locale) else "res-fonts-en"
    folder = site / "v" / build
    total = (site / "index.html").stat().st_size
    for name in ("index.js", "index.wasm", "res-base.data", "res-base.js", fonts + ".data",
                 fonts + ".js", "res-4x-first.data", "res-4x-first.js"):
        best = min((folder / (name + s) for s in ("", ".br", ".gz") if (folder / (name + s)).exists()),
                   key=lambda p: p.stat().st_size)
        total += best.stat().st_size
    for name in lists:
        packed = site / "drawvane" / (name + ".php.gz")
        total += (packed if packed.exists() else site / "drawvane" / (name + ".php")).stat().st_size
    return total


def median(values):
    values = [v for v in values if v is not None]
    return round(statistics.median(values)) if values else None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True, type=Path)
    ap.add_argument("--service", required=True, type=Path)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--networks", default=",".join(NETWORKS))
    ap.add_argument("--out", type=Path, default=Path("build-web-bench"))
    ap.add_argument("--locale")
    ap.add_argument("--burst", action="store_true")
    ap.add_argument("--memory", type=Path)
    # Lists of the same shape with other bytes (sample_data --seed): the second start downloads
    # them over what the first stored.
    ap.add_argument("--memory-next", type=Path)
    a = ap.parse_args()
    a.out.mkdir(parents=True, exist_ok=True)
    work = Path(tempfile.mkdtemp(prefix="pollora-web-bench-"))
    work.chmod(0o755)
    nginx = None
    results = {}
    try:
        if a.memory:
            return memory(a, work, a.build)
        site = work / "site"
        site.mkdir()
        build = site_check.make_site(a.build, site)
        subprocess.run([str(a.service), "--export", str(site)], check=True, capture_output=True)
        port = site_check.free_port()
        nginx = site_check.Nginx(site, work, port)
        nginx.start()
        url = f"http://127.0.0.1:{port}/"
        wasm = f"{url}v/{build}/index.wasm"
        floor = first_screen_floor(site, build, site_check.LISTS, a.locale)
        words = "res-4x-zh-Hant.data" if chinese(a.locale) else "res-4x-en.data"
        if a.burst:
            rows = []
            for i in range(a.runs):
                phone = Phone(work / f"profile-burst-{i}", NETWORKS["none"])
                try:
                    rows.append(burst(phone, url, a.out))
                finally:
                    phone.close()
            (a.out / "web-bench-burst.json").write_text(json.dumps(rows, indent=2))
            print("| frames | drawn | interval p50 / p95 | work p50 / p95 | draw calls p50 / max |")
            print("|---|---|---|---|---|")
            for what, n in (("checking screen at rest", 0), ("lucky pick's burst", 1)):
                r = {k: statistics.median(row[n][k] or 0 for row in rows) for k in rows[0][n]}
                print(f"| {what} | {r['frames']:.0f} | {r['interval_ms_p50']:.1f} / "
                      f"{r['interval_ms_p95']:.1f} ms | {r['work_ms_p50']:.1f} / {r['work_ms_p95']:.1f} ms"
                      f" | {r['calls_p50']:.0f} / {r['calls_max']:.0f} |")
            return 0
        for name in a.networks.split(","):
            network = NETWORKS[name]
            runs = []
            for i in range(a.runs):
                phone = Phone(work / f"profile-{len(results)}-{i}", network, a.locale)
                try:
                    run = {}
                    # The wasm alone, on a page of the origin that no worker controls yet.
                    phone.browser.on(phone.page, "Page.navigate",
                                     {"url": f"{url}v/{build}/icons/icon-192.png"})
                    phone.wait_for("document.readyState === 'complete'")
                    run["wasm_ms"] = phone.wasm_download_ms(wasm)
                    run["first"] = phone.visit(url)
                    # The worker keeps what the first visit fetched before the next start.
                    phone.wait_for(f"caches.open('pollora-shell-{build}').then(c => c.keys())"
                                   f".then(k => k.some(r => r.url.endsWith('{words}')))")
                    run["second"] = phone.visit(url)
                    phone.go_offline()
                    run["offline"] = phone.visit(url)
                    runs.append(run)
                    print(f"{name} run {i + 1}: " + ", ".join(
                        f"{v} {run[v][1]['total']} B {run[v][0]['firstFrameMs']:.0f}/"
                        f"{run[v][0]['latestResultsMs']:.0f} ms" for v in VISITS), flush=True)
                finally:
                    phone.close()
            summary = {"wasm_download_ms": median(r["wasm_ms"] for r in runs)}
            for v in VISITS:
                kinds = sorted({k for r in runs for k in r[v][1]})
                summary[v] = {
                    "bytes": {k: median(r[v][1].get(k, 0) for r in runs) for k in kinds},
                    "first_frame_ms": median(r[v][0]["firstFrameMs"] for r in runs),
                    "latest_results_ms": median(r[v][0]["latestResultsMs"] for r in runs),
                    "rest_packages_ms": median(r[v][0].get("restPackagesMs") for r in runs),
                }
            summary["runs"] = [{v: r[v][0] for v in VISITS} for r in runs]
            summary["steps"] = {v: {k: median(r[v][0].get(k) for r in runs) for k, _ in STEPS}
                                for v in VISITS}
            results[name] = summary
    finally:
        if nginx:
            nginx.stop()
        shutil.rmtree(work, ignore_errors=True)

    (a.out / "web-bench.json").write_text(json.dumps({"floor_bytes": floor, "networks": results},
                                                     indent=2))
    print(f"\nmedians of {a.runs}; floor: the first screen's bytes {floor}, "
          "the wasm's own download on each network")
    print("| network | visit | bytes on the wire (wasm, js, data, lists, html) | floor bytes "
          "| loading scene | latest results | wasm alone |")
    print("|---|---|---|---|---|---|---|")
    for name, s in results.items():
        for v in VISITS:
            b = s[v]["bytes"]
            parts = ", ".join(str(b.get(k, 0)) for k in ("wasm", "js", "data", "lists", "html"))
            print(f"| {name} | {v} | {b.get('total', 0):,} ({parts}) | {floor:,} | "
                  f"{s[v]['first_frame_ms'] / 1000:.2f} s | {s[v]['latest_results_ms'] / 1000:.2f} s | "
                  f"{s['wasm_download_ms'] / 1000:.2f} s |")
    print("\nwhere the time to the first frame goes: medians of each step, ms after the page began")
    print("| network | visit | " + " | ".join(label for _, label in STEPS) + " |")
    print("|---|---|" + "---|" * len(STEPS))
    for name, s in results.items():
        for v in VISITS:
            steps = s["steps"][v]
            print(f"| {name} | {v} | " + " | ".join(
                "" if steps[k] is None else str(steps[k]) for k, _ in STEPS) + " |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
