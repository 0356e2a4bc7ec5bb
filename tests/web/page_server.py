#!/usr/bin/env python3
"""Serves the browser build and, behind the same origin, the result service (for the tests,
and for a quick look without nginx; `make serve-web` serves the real site).

Usage: page_server.py [--site build-web] [--service http://127.0.0.1:8347] [--host 0.0.0.0]
                      [--port 8080] [--scripts DIR]

The page asks for the six lists at /drawvane/... on its own origin; this server passes those
requests on to the result service. With --scripts, DIR is served at /scripts/ for the driver.
"""
import argparse
import http.server
import urllib.error
import urllib.request
from pathlib import Path


class Site(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, site, service, host="127.0.0.1", port=0, scripts=None):
        self.site = Path(site)
        self.service = service.rstrip("/")
        self.scripts = Path(scripts) if scripts else None
        self.service_requests = []
        super().__init__((host, port), Handler)


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".data": "application/octet-stream", ".txt": "text/plain"}

    def translate_path(self, path):
        path = path.split("?", 1)[0].split("#", 1)[0]
        if self.server.scripts and path.startswith("/scripts/"):
            return str(self.server.scripts / Path(path).name)
        name = Path(path).relative_to("/") if path != "/" else Path("index.html")
        # Only files of the site folder itself: no way out of it.
        resolved = (self.server.site / name).resolve()
        if self.server.site.resolve() not in resolved.parents and resolved != self.server.site:
            return str(self.server.site / "missing")
        return str(resolved)

    def do_GET(self):
        if not self.path.startswith("/drawvane/"):
            return super().do_GET()
        self.server.service_requests.append(self.path)
        try:
            with urllib.request.urlopen(self.server.service + self.path, timeout=30) as r:
                body, status = r.read(), r.status
        except urllib.error.HTTPError as e:
            body, status = e.read(), e.code
        except OSError as e:
            body, status = str(e).encode(), 502
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        pass


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--site", default="build-web")
    ap.add_argument("--service", default="http://127.0.0.1:8347")
    ap.add_argument("--host", default="0.0.0.0")
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--scripts")
    a = ap.parse_args()
    server = Site(a.site, a.service, a.host, a.port, a.scripts)
    print(f"page_server: {a.site} on http://{a.host}:{server.server_address[1]}/ "
          f"(lists from {a.service})", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
