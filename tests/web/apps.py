"""How the site check works each app: start it, see what it shows, save a favourite."""


class Fixture:
    """The stand-in build of tests/web/fixture."""

    favourite = ["1 2 3 4 5 6"]

    def __init__(self, site, exported):
        self.exported = exported

    def url(self, base):
        return base

    def wait_ready(self, page):
        page.wait_for("window.fixture && fixture.ready", what="the stand-in to start")

    def wait_downloads(self, page):
        page.wait_for("fixture.downloaded.length + fixture.failed.length === 6",
                      what="the six downloads")

    def save_favourite(self, page):
        page.evaluate(f"saveFavourite({self.favourite[0]!r})")

    def favourites(self, page):
        return page.evaluate("fixture.favourites")

    def shown(self, page):
        return page.evaluate("fixture.shown")

    def expected_shown(self):
        return self.exported


APPS = {"fixture": Fixture}
