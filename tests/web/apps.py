"""How the site check works each app: start it, see what it shows, save a favourite."""
import base64
import json


class Fixture:
    """The stand-in build of tests/web/fixture."""

    favourite = ["1 2 3 4 5 6"]
    keeps_lists = False  # it keeps only the favourites in IndexedDB

    def __init__(self, site, exported):
        self.exported = exported

    def url(self, base, start):
        return base

    def prepare(self, page):
        pass

    def wait_ready(self, page):
        page.wait_for("window.fixture && fixture.ready", what="the stand-in to start")

    def wait_downloads(self, page):
        page.wait_for("fixture.downloaded.length + fixture.failed.length === 6",
                      what="the six downloads")

    def save_favourite(self, page):
        page.evaluate(f"saveFavourite({self.favourite[0]!r})")

    def screenshot(self, page, path):
        page.screenshot(path)

    def open_as_a_phone(self, page, base):
        return None  # the stand-in has only one way to start

    def favourites(self, page):
        return page.evaluate("fixture.favourites")

    def shown(self, page):
        return page.evaluate("fixture.shown")

    def expected_shown(self):
        return self.exported


class Pollora:
    """The web build, worked by the driver's scripts (the page runs ?script=URL as the native
    binary runs --script). The scripts are handed to the page by the check itself, so a start
    with no server still gets its script; nothing else is intercepted."""

    numbers = [1, 5, 16, 23, 34, 44]
    favourite = [str(n) for n in numbers]
    keeps_lists = True

    def __init__(self, site, exported):
        self.sentinel = exported["4d_draw_list"][0]["draw_no"]
        picks = "".join(f"tap name:toto_{n}\n" for n in self.numbers)
        look = "tap name:tab_5\nwait 300\ndump favourites.json\n"
        self.scripts = {
            # The first start saves a TOTO favourite.
            "first": "wait 2600\ndownloads\ndump home.json\ntap name:tab_3\nwait 300\n" + picks +
                     "tap name:btn_save\nwait 300\ntap text:Okay\nwait 300\n" + look,
            # Later starts look at the latest results and the favourites.
            "again": "wait 2600\ndownloads\ndump home.json\nscreenshot home.png\n" + look,
        }

    def url(self, base, start):
        return f"{base}?script=check/{start}.txt"

    def prepare(self, page):
        page.send("Fetch.enable", {"patterns": [{"urlPattern": "*/check/*.txt*"}]})

        def paused(params):
            name = params["request"]["url"].split("/check/")[1].split(".txt")[0]
            body = self.scripts.get(name)
            if body is None:
                page.send("Fetch.fulfillRequest", {"requestId": params["requestId"],
                                                   "responseCode": 404})
                return
            page.send("Fetch.fulfillRequest", {
                "requestId": params["requestId"], "responseCode": 200,
                "responseHeaders": [{"name": "Content-Type", "value": "text/plain"}],
                "body": base64.b64encode(body.encode()).decode()})

        page.handlers["Fetch.requestPaused"] = paused

    def wait_ready(self, page):
        page.wait_for("window.polloraDriver && polloraDriver.done", seconds=90,
                      what="the driver's script to end")
        status = page.evaluate("polloraDriver.status")
        if status != 0:
            raise RuntimeError(f"the script ended with {status}: " + page.evaluate("polloraDriver.err"))

    def wait_downloads(self, page):
        pass  # the script's `downloads`

    def _dump(self, page, name):
        data = page.evaluate(f"polloraDriver.fileBase64({name!r})")
        return json.loads(base64.b64decode(data)) if data else {}

    @staticmethod
    def _texts(node):
        out = [node["text"]] if node.get("text") and node.get("visible", True) else []
        for child in node.get("children", []):
            out += Pollora._texts(child)
        return out

    def save_favourite(self, page):
        pass  # the first start's script

    def open_as_a_phone(self, page, base):
        """The page with no script, on the real clock and the browser's renderer; the console
        lines once the latest results are drawn."""
        page.navigate(base)
        page.wait_for("window.polloraTiming && polloraTiming.latestResultsMs", seconds=30,
                      what="the latest results to be drawn")
        page.wait_for("Array.from(document.querySelectorAll('canvas')).length > 0")
        return [text for _, text in page.console()]

    def screenshot(self, page, path):
        """The latest results as the app drew them."""
        data = page.evaluate("polloraDriver.fileBase64('home.png')")
        if data:
            path.write_bytes(base64.b64decode(data))

    def favourites(self, page):
        dump = self._dump(page, "favourites.json")
        texts = set(self._texts(dump.get("tree", {})))
        return [n for n in self.favourite if n in texts]

    def shown(self, page):
        dump = self._dump(page, "home.json")
        # The latest 4D draw's number, which only the exported list has.
        texts = self._texts(dump.get("tree", {}))
        return [self.sentinel] if any(self.sentinel in t for t in texts) else texts[:20]

    def expected_shown(self):
        return [self.sentinel]


APPS = {"fixture": Fixture, "pollora": Pollora}
