#!/usr/bin/env python3
"""Checks what a screen reader and the keyboard get from the page, in headless Chromium.

On the browser's full accessibility tree (the DevTools protocol's Accessibility domain), in
English, traditional and simplified Chinese:
  - the latest 4D first prize and the latest TOTO numbers of the result service's lists are
    texts under a heading of their game;
  - the tab bar is a tab list of six tabs, the tab on screen selected;
  - with the keyboard alone, a check without numbers brings the themed alert, which is announced
    through the live region; then six numbers picked on the TOTO pad (Tab to it, Space, arrows)
    and the check button pressed announce the check's outcome.

Usage: a11y_check.py --site build-web --service build/tools/result_service/result_service
                     --out build-web-test/a11y
"""
import argparse
import json
import shutil
import subprocess
import sys
import tempfile
import threading
import urllib.request
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import cdp  # noqa: E402
import page_server  # noqa: E402
import web_test  # noqa: E402

# What the page says in each language: the games' headings, the checking tab, the check button,
# the alert of a check without numbers, and the words of a check's outcome.
LANGUAGES = {
    "en-US": {"toto": "TOTO", "4d": "4D", "checking": "Checking", "check": "Check",
              "again": "Please select the number again!", "draw": "Draw Number:",
              "outcome": ("matched", "no number matched")},
    "zh-Hant-TW": {"toto": "多多", "4d": "萬字票", "checking": "核對", "check": "核對",
                   "again": "請重新點選號碼幸運號碼！", "draw": "開彩編號:",
                   "outcome": ("中獎", "沒有中獎號碼")},
    "zh-Hans-CN": {"toto": "多多", "4d": "万字票", "checking": "核对", "check": "核对",
                   "again": "请重新点选号码幸运号码！", "draw": "开彩编号:",
                   "outcome": ("中奖", "没有中奖号码")},
}

check = web_test.check
failures = web_test.failures


def lists(service, name):
    with urllib.request.urlopen(f"{service}/drawvane/{name}.php?", timeout=30) as r:
        return json.load(r)


def latest(service, name):
    return lists(service, name)[0]


class Tree:
    """The full accessibility tree in document order, ignored nodes left out but their
    children kept."""

    def __init__(self, page):
        nodes = page.send("Accessibility.getFullAXTree")["nodes"]
        self.by_id = {n["nodeId"]: n for n in nodes}
        roots = [n for n in nodes if not n.get("parentId")]
        self.order = []
        for r in roots:
            self._walk(r)

    def _walk(self, n):
        if not n.get("ignored"):
            self.order.append(n)
        for c in n.get("childIds", []):
            if c in self.by_id:
                self._walk(self.by_id[c])

    @staticmethod
    def role(n):
        return n.get("role", {}).get("value", "")

    @staticmethod
    def name(n):
        return str(n.get("name", {}).get("value", ""))

    @staticmethod
    def prop(n, key):
        for p in n.get("properties", []):
            if p["name"] == key:
                return p["value"].get("value")
        return None

    def under(self, n):
        """The nodes below n."""
        out, todo = [], list(n.get("childIds", []))
        while todo:
            c = self.by_id.get(todo.pop(0))
            if not c:
                continue
            if not c.get("ignored"):
                out.append(c)
            todo[0:0] = c.get("childIds", [])
        return out

    def texts_under_heading(self, heading):
        """The texts between the heading and the next heading."""
        texts, inside = [], False
        for n in self.order:
            if self.role(n) == "heading":
                inside = self.name(n) == heading
                continue
            if inside and self.role(n) == "StaticText":
                texts.append(self.name(n))
        return texts


def key(page, name, code, vk, text=None):
    down = {"type": "keyDown", "key": name, "code": code, "windowsVirtualKeyCode": vk,
            "nativeVirtualKeyCode": vk}
    if text:
        down["text"] = text
    page.send("Input.dispatchKeyEvent", down)
    page.send("Input.dispatchKeyEvent", {"type": "keyUp", "key": name, "code": code,
                                         "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk})


def tab(page):
    key(page, "Tab", "Tab", 9)


def space(page):
    key(page, " ", "Space", 32, " ")


def enter(page):
    key(page, "Enter", "Enter", 13, "\r")


FOCUSED = ("(() => { const e = document.activeElement; return e && e.closest('#pollora-access') ? "
           "{text: e.textContent, role: e.getAttribute('role') || e.tagName.toLowerCase(), "
           "pressed: e.getAttribute('aria-pressed')} : null; })()")


def tab_to(page, wanted, what, limit=120):
    """Presses Tab until the focused element is what `wanted` accepts; False when never."""
    for _ in range(limit):
        tab(page)
        f = page.evaluate(FOCUSED)
        if f and wanted(f):
            return True
    check(False, f"Tab reaches {what}")
    return False


def live_text(page):
    return page.evaluate("(document.getElementById('pollora-live') || {}).textContent || ''")


def run(phone, origin, service, locale, out):
    words = LANGUAGES[locale]
    four_d = latest(service, "4d_draw_list")
    toto = latest(service, "toto_draw_list")
    draws = len(lists(service, "toto_draw_list"))
    page = phone.open(f"{origin}/index.html?locale={locale}&seed=1")
    page.send("Accessibility.enable")
    prize = str(four_d["prize1"])
    page.wait_for(f"(document.getElementById('pollora-access') || {{}}).textContent"
                  f"?.includes({json.dumps(prize)})", 60, "the latest 4D result in the mirror")

    tree = Tree(page)
    headings = [Tree.name(n) for n in tree.order if Tree.role(n) == "heading"]
    check(words["toto"] in headings and words["4d"] in headings,
          f"{locale}: headings of the games ({headings})")
    under_4d = tree.texts_under_heading(words["4d"])
    check(prize in under_4d, f"{locale}: the 4D first prize {prize} under the 4D heading")
    numbers = [str(toto[f"no{i}"]) for i in range(1, 8)]
    under_toto = tree.texts_under_heading(words["toto"])
    check(all(n in under_toto for n in numbers),
          f"{locale}: the TOTO numbers {numbers} under the TOTO heading ({under_toto})")
    tablists = [n for n in tree.order if Tree.role(n) == "tablist"]
    tabs = [c for c in tree.under(tablists[0]) if Tree.role(c) == "tab"] if tablists else []
    selected = [i for i, t in enumerate(tabs) if Tree.prop(t, "selected")]
    check(len(tablists) == 1 and len(tabs) == 6 and all(Tree.name(t) for t in tabs),
          f"{locale}: one tab list of six named tabs ({[Tree.name(t) for t in tabs]})")
    check(selected == [0], f"{locale}: the first tab selected ({selected})")
    named = [n for n in tree.order if Tree.role(n) in ("button", "tab")]
    check(named and all(Tree.name(n) for n in named),
          f"{locale}: every button and tab has a name ({len(named)})")

    # Each tab by keyboard: every button and tab of its screen named, its texts in the tree.
    names = [Tree.name(t) for t in tabs]
    for i, name in enumerate(names):
        if not tab_to(page, lambda f, name=name: f["role"] == "tab" and f["text"] == name,
                      f"{locale}: tab {name}"):
            return
        enter(page)
        page.wait_for(f"document.querySelectorAll('#pollora-access [role=tab]')[{i}]"
                      f".getAttribute('aria-selected') === 'true'", 30, f"tab {name} selected")
        page.session.pump(1.0)  # the screen's own downloads and lists come in
        tree = Tree(page)
        pressable = [n for n in tree.order if Tree.role(n) in ("button", "tab")]
        texts = [n for n in tree.order if Tree.role(n) == "StaticText" and Tree.name(n).strip()]
        check(pressable and all(Tree.name(n) for n in pressable) and len(texts) >= 6,
              f"{locale}: tab {name}: {len(pressable)} buttons and tabs all named, "
              f"{len(texts)} texts")

    # To the checking tab and, with nothing picked, the check button: the alert is announced.
    if not tab_to(page, lambda f: f["role"] == "tab" and f["text"] == words["checking"],
                  f"{locale}: the checking tab"):
        return
    enter(page)
    page.wait_for("document.querySelector('#pollora-access [aria-pressed]') !== null", 30,
                  "the pad in the mirror")
    if not tab_to(page, lambda f: f["role"] == "button" and f["text"] == words["check"],
                  f"{locale}: the check button"):
        return
    enter(page)
    said = page.wait_for(f"(() => {{ const t = (document.getElementById('pollora-live') || {{}})"
                         f".textContent || ''; return t.includes({json.dumps(words['again'])}) "
                         f"&& t; }})()", 30, "the alert in the live region")
    tree = Tree(page)
    live = [n for n in tree.order if Tree.prop(n, "live") == "assertive"]
    check(bool(live) and any(words["again"] in Tree.name(c) for n in live for c in tree.under(n)),
          f"{locale}: the alert is announced ({said})")
    check(any(Tree.role(n) == "alertdialog" and words["again"] in Tree.name(n)
              for n in tree.order), f"{locale}: the alert is a dialog named by its message")
    focused = page.evaluate(FOCUSED)
    check(focused is not None and focused["role"] == "button",
          f"{locale}: the alert's button has the focus ({focused})")
    enter(page)  # closes the alert
    page.wait_for("!document.querySelector('#pollora-access [role=alertdialog]')", 30,
                  "the alert closed")

    # Six numbers by keyboard alone: Tab to the pad's first ball, Space, then arrows and Space.
    if not tab_to(page, lambda f: f["pressed"] is not None and f["text"] == "1",
                  f"{locale}: the pad's first ball"):
        return
    for i in range(6):
        if i:
            key(page, "ArrowRight", "ArrowRight", 39)
        space(page)
    picked = page.wait_for("(() => { const p = [...document.querySelectorAll("
                           "'#pollora-access [aria-pressed=true]')].map(e => e.textContent)"
                           ".filter(t => /^[0-9]+$/.test(t)); "
                           "return p.length === 6 && p; })()", 30, "six balls pressed")
    check(picked == ["1", "2", "3", "4", "5", "6"], f"{locale}: six balls pressed ({picked})")
    page.screenshot(out / f"focus-{locale}.png")
    if not tab_to(page, lambda f: f["role"] == "button" and f["text"] == words["check"],
                  f"{locale}: the check button after the picks"):
        return
    enter(page)
    said = page.wait_for(f"(() => {{ const t = (document.getElementById('pollora-live') || {{}})"
                         f".textContent || ''; return t.includes({json.dumps(words['draw'])}) "
                         f"&& t; }})()", 30, "the check's outcome in the live region")
    expected_draw = words["draw"] + str(toto["draw_no"])
    check(bool(said) and said.startswith(expected_draw) and
          any(w in said for w in words["outcome"]),
          f"{locale}: the TOTO check's outcome is announced ({said})")
    tree = Tree(page)
    live = [n for n in tree.order if Tree.prop(n, "live") == "assertive"]
    check(any(expected_draw in Tree.name(c) for n in live for c in tree.under(n)),
          f"{locale}: the outcome is in the tree's live region")
    tables = [n for n in tree.order if Tree.role(n) == "table"]
    count = page.evaluate("document.querySelector('#pollora-access [role=table]')"
                          "?.getAttribute('aria-rowcount')")
    check(len(tables) == 1 and count == str(draws),
          f"{locale}: the checked draws are a table of all {draws} rows ({count})")
    # The rows beyond the view: the table scrolls with the keyboard.
    last_row = ("Math.max(...[...document.querySelectorAll('#pollora-access [role=row]')]"
                ".map(r => +r.getAttribute('aria-rowindex')))")
    before = page.evaluate(last_row)
    if tab_to(page, lambda f: f["role"] == "table", f"{locale}: the table of draws"):
        for _ in range(4):
            key(page, "PageDown", "PageDown", 34)
        after = page.wait_for(f"{last_row} > {before} + 10 && {last_row}", 30,
                              "rows further down the table")
        check(after > before + 10, f"{locale}: PageDown brings rows {before} to {after}")
    page.screenshot(out / f"check-{locale}.png")
    errors = [text for kind, text in page.console() if kind in ("error", "assert")]
    check(not errors, f"{locale}: console free of errors {errors[:3]}")
    page.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--service", required=True)
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    out = Path(a.out)
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir(parents=True)
    work = tempfile.mkdtemp(prefix="pollora-a11y-")
    port = web_test.free_port()
    service = subprocess.Popen([a.service, "--port", str(port)], stdout=subprocess.PIPE, text=True)
    service.stdout.readline()  # "listening on ..."
    service_base = f"http://127.0.0.1:{port}"
    site = page_server.Site(a.site, service_base)
    threading.Thread(target=site.serve_forever, daemon=True).start()
    origin = f"http://127.0.0.1:{site.server_address[1]}"
    phone = cdp.Phone(work)
    try:
        for locale in LANGUAGES:
            run(phone, origin, service_base, locale, out)
    finally:
        phone.close()
        site.shutdown()
        service.terminate()
        service.wait(10)
        shutil.rmtree(work, ignore_errors=True)
    print(f"{len(failures)} failure(s)" if failures else "all accessibility checks passed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
