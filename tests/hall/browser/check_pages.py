#!/usr/bin/env python3
"""Checks the hall's pages as a browser shows them and as a text browser reads them.

    check_pages.py BASE_URL GAMES_FILE WORK_DIR CHROMIUM [--no-sandbox]

GAMES_FILE has one line a game, in the order they were submitted:
    ID<TAB>SCORE<TAB>RECORD_PATH<TAB>JOURNAL_PATH<TAB>CITY
Every fault is printed; the exit status is 1 when there was one.
"""
import html.parser
import json
import os
import subprocess
import sys
import tempfile
import urllib.error
import urllib.request
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
faults = []


def fault(text):
    faults.append(text)
    print("FAULT: " + text)


class Dom(html.parser.HTMLParser):
    """The elements that matter here, and the text of each table cell."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tags = []          # every start tag, with its attributes
        self.rows = []          # [[cell text, ...], ...] of table.hall's body
        self.links = {}         # text of a link -> href
        self.text = []          # the page as a text browser reads it, in order
        self._cell = None
        self._in_body_rows = False
        self._link = None
        self._skip = 0

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        self.tags.append((tag, a))
        if tag in ("style", "script", "svg"):
            self._skip += 1
        if tag == "tbody":
            self._in_body_rows = True
        if tag == "tr" and self._in_body_rows:
            self.rows.append([])
        if tag in ("td", "th") and self._in_body_rows:
            self._cell = []
        if tag == "a":
            self._link = (a.get("href", ""), [])
        if tag in ("tr", "p", "li", "h1", "h2", "caption", "nav", "br"):
            self.text.append("\n")
        if tag in ("td", "th"):
            self.text.append(" | ")

    def handle_endtag(self, tag):
        if tag in ("style", "script", "svg") and self._skip:
            self._skip -= 1
        if tag == "tbody":
            self._in_body_rows = False
        if tag in ("td", "th") and self._cell is not None:
            self.rows[-1].append("".join(self._cell).strip())
            self._cell = None
        if tag == "a" and self._link:
            self.links["".join(self._link[1]).strip()] = self._link[0]
            self._link = None

    def handle_data(self, data):
        if self._skip:
            return
        if self._cell is not None:
            self._cell.append(data)
        if self._link:
            self._link[1].append(data)
        self.text.append(data)

    def count(self, tag, cls=None):
        return sum(1 for t, a in self.tags if t == tag and (cls is None or cls in a.get("class", "").split()))


def parse(markup):
    d = Dom()
    d.feed(markup)
    d.close()
    return d


def fetch(url):
    try:
        with urllib.request.urlopen(url, timeout=20) as answer:
            return answer.status, answer.read()
    except urllib.error.HTTPError as answer:
        return answer.code, answer.read()


def check_rest(base, games):
    """The top as JSON, the stylesheet, a page past the end and a game the hall has not."""
    status, body = fetch(base + "api/top?limit=10")
    top = json.loads(body) if status == 200 else []
    expected = sorted(games, key=lambda g: (-g["score"], g["id"]))
    got = [(e["place"], e["id"], e["city"], e["score"], e["address"]) for e in top]
    want = [(k + 1, g["id"], g["city"], g["score"], "/game/%d" % g["id"]) for k, g in enumerate(expected)]
    if got != want:
        fault("api/top answers %d: %s, not %s" % (status, got, want))
    with urllib.request.urlopen(base + "style.css", timeout=20) as answer:
        if answer.status != 200 or not answer.headers.get("Content-Type", "").startswith("text/css"):
            fault("style.css answers %d as %s" % (answer.status, answer.headers.get("Content-Type")))
    status, body = fetch(base + "?page=7")
    if status != 200 or "На странице 7 никого нет" not in body.decode("utf-8"):
        fault("a page past the end answers %d without saying it is empty" % status)
    status, body = fetch(base + "game/999999")
    page = parse(body.decode("utf-8"))
    if status != 404 or page.links.get("← К таблице зала славы") != "/" or "<h1>Такой страницы нет</h1>" not in \
            body.decode("utf-8"):
        fault("a game the hall has not answers %d without the error page" % status)


def dump_dom(chromium, url, sandbox_flags):
    """The DOM as headless Chromium made it from the page (no JavaScript runs: the pages have none)."""
    with tempfile.TemporaryDirectory() as profile:
        run = subprocess.run(
            [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--user-data-dir=" + profile] + sandbox_flags + ["--dump-dom", url],
            capture_output=True, timeout=120)
    if run.returncode != 0 or not run.stdout:
        fault("chromium could not load %s (status %d): %s" % (url, run.returncode, run.stderr.decode()[-400:]))
        return ""
    return run.stdout.decode("utf-8")


def number(text):
    return int(text.replace("\u00a0", "").replace(" ", ""))


def check_table(dom, games, order, url):
    if dom.count("script"):
        fault(url + ": the page holds a script element")
    rows = dom.rows
    if len(rows) != len(games):
        fault("%s: %d rows for %d games" % (url, len(rows), len(games)))
        return
    if order == "score":
        expected = sorted(games, key=lambda g: (-g["score"], g["id"]))
    else:
        expected = sorted(games, key=lambda g: -g["id"])
    for k, (row, game) in enumerate(zip(rows, expected)):
        if len(row) != 11:
            fault("%s: row %d has %d cells" % (url, k + 1, len(row)))
            continue
        # «удача» and «оценка без удачи»: figures once measured, «считается» until then.
        luck, median = row[4].strip(), row[5].strip()
        if (luck == "считается") != (median == "считается") or \
                (luck != "считается" and not (luck.isdigit() and 0 <= int(luck) <= 100)):
            fault("%s: row %d shows the luck %r and %r" % (url, k + 1, luck, median))
        if row[1] != game["city"]:
            fault("%s: row %d shows the city %r, not %r" % (url, k + 1, row[1], game["city"]))
        if number(row[2]) != game["score"]:
            fault("%s: row %d shows the score %s, not %d" % (url, k + 1, row[2], game["score"]))
    places = [int(r[0]) for r in rows]
    if order == "score" and places != list(range(1, len(rows) + 1)):
        fault("%s: the places read %s" % (url, places))
    scores = [number(r[2]) for r in rows]
    if order == "score" and scores != sorted(scores, reverse=True):
        fault("%s: the scores are not in order: %s" % (url, scores))
    for game in games:
        if dom.links.get(game["city"]) != "/game/%d" % game["id"]:
            fault("%s: %r does not link /game/%d" % (url, game["city"], game["id"]))


def check_text_reading(markup, games, url):
    """Without styles, scripts or pictures the table still reads as a table, in order."""
    text = "".join(parse(markup).text)
    lines = [" ".join(line.split()) for line in text.split("\n") if line.strip()]
    header = next((i for i, line in enumerate(lines) if line.startswith("| Место | Город | Счёт | Этапы")), None)
    if header is None:
        fault(url + ": read as text, the table has no heading row")
        return
    expected = sorted(games, key=lambda g: (-g["score"], g["id"]))
    for k, game in enumerate(expected):
        line = lines[header + 1 + k] if header + 1 + k < len(lines) else ""
        if not line.startswith("| %d | %s | " % (k + 1, game["city"])):
            fault("%s: read as text, row %d is %r" % (url, k + 1, line))
    for words in ("Тихоград — Зал славы", "Страница 1 из 1", "по дате"):
        if words not in text:
            fault("%s: read as text, %r is missing" % (url, words))


def check_svg(markup, url):
    start, end = markup.find("<svg"), markup.find("</svg>")
    if start < 0 or end < 0:
        fault(url + ": no chronicle picture")
        return
    try:
        svg = ET.fromstring(markup[start:end + len("</svg>")])
    except ET.ParseError as e:
        fault("%s: the picture is not well-formed XML: %s" % (url, e))
        return
    curves = [p for p in svg.iter(SVG + "path") if p.get("class") == "curve"]
    marks = [p for p in svg.iter(SVG + "path") if p.get("class") == "mark"]
    if len(curves) != 11:
        fault("%s: %d series' curves, not 11" % (url, len(curves)))
    if not marks or any(m.find(SVG + "title") is None or not m.find(SVG + "title").text for m in marks):
        fault("%s: the event marks are missing or without their messages" % url)


def check_game(chromium, sandbox, base, game, work):
    url = "%sgame/%d" % (base, game["id"])
    dom = parse(dump_dom(chromium, url, sandbox))
    if dom.count("script"):
        fault(url + ": the page holds a script element")
    headings = [t for t in dom.text if t.strip()]
    if game["city"] not in headings:
        fault("%s: the city %r is not shown as text" % (url, game["city"]))
    if dom.count("svg") != 1 or dom.count("path", "curve") != 11 or dom.count("path", "mark") < 1:
        fault("%s: the browser's page has %d pictures, %d curves, %d marks" %
              (url, dom.count("svg"), dom.count("path", "curve"), dom.count("path", "mark")))
    status, raw = fetch(url)
    check_svg(raw.decode("utf-8"), url)
    for words, path in (("Скачать файл рекорда", game["record"]), ("Скачать журнал игры", game["journal"])):
        href = dom.links.get(words)
        if not href:
            fault("%s: no link %r" % (url, words))
            continue
        status, body = fetch(base.rstrip("/") + href)
        with open(path, "rb") as f:
            original = f.read()
        if status != 200 or body != original:
            fault("%s: %s answers %d with %d bytes, not the %d sent" % (url, href, status, len(body), len(original)))


def main():
    base, games_file, work, chromium = sys.argv[1:5]
    sandbox = sys.argv[5:]
    games = []
    with open(games_file, encoding="utf-8") as f:
        for line in f:
            gid, score, record, journal, city = line.rstrip("\n").split("\t")
            games.append({"id": int(gid), "score": int(score), "record": record, "journal": journal, "city": city})
    for order, path in (("score", ""), ("date", "?order=date")):
        markup = dump_dom(chromium, base + path, sandbox)
        with open(os.path.join(work, "dom-%s.html" % order), "w", encoding="utf-8") as f:
            f.write(markup)
        check_table(parse(markup), games, order, base + path)
    status, raw = fetch(base)
    check_text_reading(raw.decode("utf-8"), games, base)
    for game in games:
        check_game(chromium, sandbox, base, game, work)
    check_rest(base, games)
    if faults:
        print("%d fault(s)" % len(faults))
        return 1
    print("the hall's pages show %d games as they should" % len(games))
    return 0


if __name__ == "__main__":
    sys.exit(main())
