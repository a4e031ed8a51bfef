#!/usr/bin/env python3
"""Checks the web page's folder as a host ships it, and the page installed
and offline in a real headless chromium:

  web_offline_check.py CHROMIUM SITE_DIR OUT_DIR

- every pre-compressed file (NAME.gz, NAME.br) decompresses to NAME, and
  every file but the PNG pictures has both;
- hashed names match their content, the service worker keeps files that
  are there, and its cache is named by their version;
- the manifest parses, says what an installed game needs (its name, a
  landscape fullscreen or standalone display, its colours) and its icons
  exist at the sizes it gives them (192 and 512); the page links it, its
  icon, its apple-touch-icon and its theme colour;
- the cut fonts cover every string the game can show, and a string with a
  character they lack stops the build (a made-up one);
- tools/web_serve.py sends a pre-compressed file where the browser takes
  it, with Content-Encoding, hashed files immutable for a year and the rest
  no-cache, and a 304 to a browser that has the file;
- served by it: a first visit logs no error in the console
  (no missing favicon), shows the game and installs the service worker;
  with the server stopped, a reload plays (the first frame, and a spin
  tapped on the canvas); a new version served later replaces the old one
  and deletes its cache, and plays offline too.

Screenshots of what it saw go to OUT_DIR. Run it with the Python that has
fontTools (/usr/bin/python3 on Debian). Any failure is one line on stderr
and exit status 1.
"""
import glob
import gzip
import hashlib
import html.parser
import json
import os
import re
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import web_fonts  # noqa: E402
from web_check import Browser, Failure  # noqa: E402

HASHED = re.compile(r"\.([0-9a-f]{12})\.[A-Za-z0-9]+$")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure(f"{path}: not a PNG")
    return struct.unpack(">II", head[16:24])


def check_compressed(site):
    n = 0
    for path in sorted(glob.glob(os.path.join(site, "**", "*"), recursive=True)):
        if os.path.isdir(path) or path.endswith((".gz", ".br")):
            continue
        name = os.path.relpath(path, site)
        data = open(path, "rb").read()
        if path.endswith(".png"):
            continue
        for suffix in (".gz", ".br"):
            if not os.path.exists(path + suffix):
                raise Failure(f"{name} has no {suffix} beside it")
        if gzip.decompress(open(path + ".gz", "rb").read()) != data:
            raise Failure(f"{name}.gz does not decompress to {name}")
        out = subprocess.run(["brotli", "-d", "-c", path + ".br"], capture_output=True)
        if out.returncode or out.stdout != data:
            raise Failure(f"{name}.br does not decompress to {name}")
        n += 1
    for extra in glob.glob(os.path.join(site, "**", "*.gz"), recursive=True) + \
            glob.glob(os.path.join(site, "**", "*.br"), recursive=True):
        if not os.path.exists(extra[:-3]):
            raise Failure(f"{os.path.relpath(extra, site)} is left from a file that is gone")
    return n


class Links(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.links, self.metas = {}, {}

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "link":
            self.links[a.get("rel")] = a.get("href")
        elif tag == "meta" and "name" in a:
            self.metas[a["name"]] = a.get("content")


def check_install(site):
    """The manifest, the page's links and the service worker's list: its version."""
    for path in glob.glob(os.path.join(site, "**", "*"), recursive=True):
        m = HASHED.search(path)
        if m and not path.endswith((".gz", ".br")):
            if hashlib.sha256(open(path, "rb").read()).hexdigest()[:12] != m.group(1):
                raise Failure(f"{os.path.relpath(path, site)}: its name's hash is not its content's")
    page = Links()
    page.feed(open(os.path.join(site, "index.html"), encoding="utf-8").read())
    for rel in ("manifest", "icon", "apple-touch-icon"):
        href = page.links.get(rel)
        if not href or not os.path.isfile(os.path.join(site, href)):
            raise Failure(f"index.html: no <link rel=\"{rel}\"> to a file of the page (got {href!r})")
    if not re.fullmatch(r"#[0-9a-f]{6}", page.metas.get("theme-color") or ""):
        raise Failure("index.html: no theme-color")
    try:
        manifest = json.load(open(os.path.join(site, page.links["manifest"]), encoding="utf-8"))
    except ValueError as e:
        raise Failure(f"the manifest does not parse: {e}")
    expect = {"name": lambda v: v == "Reelside", "display": lambda v: v in ("standalone", "fullscreen"),
              "orientation": lambda v: v == "landscape", "start_url": lambda v: bool(v),
              "theme_color": lambda v: v == page.metas["theme-color"],
              "background_color": lambda v: bool(re.fullmatch(r"#[0-9a-f]{6}", v or ""))}
    for key, good in expect.items():
        if not good(manifest.get(key)):
            raise Failure(f"the manifest's {key} is {manifest.get(key)!r}")
    sizes = set()
    for icon in manifest.get("icons", []):
        path = os.path.join(site, icon["src"])
        if not os.path.isfile(path):
            raise Failure(f"the manifest's icon {icon['src']} is missing")
        w, h = png_size(path)
        if icon.get("sizes") != f"{w}x{h}":
            raise Failure(f"the manifest's icon {icon['src']} says {icon.get('sizes')}, it is {w}x{h}")
        sizes.add(w)
    if not {192, 512} <= sizes:
        raise Failure(f"the manifest's icons are {sorted(sizes)} pixels, not 192 and 512")
    sw = open(os.path.join(site, "sw.js"), encoding="utf-8").read()
    version = re.search(r"var VERSION = '([0-9a-f]{12})';", sw)
    files = re.search(r"var FILES = (\[.*?\]);", sw)
    if not version or not files:
        raise Failure("sw.js: no version or list of files")
    kept = json.loads(files.group(1))
    for f in kept:
        if not os.path.isfile(os.path.join(site, f)):
            raise Failure(f"sw.js keeps {f}, which the page does not have")
    for must in ("index.html", "game.json", page.links["manifest"]):
        if must not in kept:
            raise Failure(f"sw.js does not keep {must}")
    if not any(f.endswith(".wasm") for f in kept):
        raise Failure("sw.js does not keep the .wasm")
    return version.group(1), kept


def check_fonts(site):
    """The served fonts cover the game's strings; a string they do not cover is refused."""
    from fontTools.ttLib import TTFont
    covered = None
    fonts = glob.glob(os.path.join(site, "fonts", "*.ttf"))
    if len(fonts) != 2:
        raise Failure(f"the page has {len(fonts)} fonts, not 2")
    for path in fonts:
        cmap = set(TTFont(path, lazy=True).getBestCmap())
        covered = cmap if covered is None else covered & cmap
    strings = web_fonts.collect(ROOT, web_fonts.read_globs(os.path.join(ROOT, "app", "web", "font_strings.txt")))
    problems = web_fonts.uncovered(strings, covered, web_fonts.emoji_points())
    if problems:
        raise Failure(f"the page's fonts lack characters: {problems[0]}")
    if not any("SPIN" in s for _, _, s in strings) or not any(f.startswith("data/") for f, _, _ in strings):
        raise Failure("the strings collected for the fonts miss the game's own")
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "data"))
        with open(os.path.join(root, "data", "messages.json"), "w", encoding="utf-8") as f:
            json.dump({"greeting": "Café ouvert"}, f)
        with open(os.path.join(root, "strings.txt"), "w") as f:
            f.write("data/*.json\n")
        out = subprocess.run([sys.executable, os.path.join(HERE, "web_fonts.py"), "--root", root,
                              "--chars", os.path.join(ROOT, "app", "web", "font_characters.txt"),
                              "--strings", os.path.join(root, "strings.txt"), "--out", os.path.join(root, "cut"),
                              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"], capture_output=True, text=True)
        if out.returncode == 0 or "U+00E9" not in out.stderr or "data/messages.json" not in out.stderr:
            raise Failure(f"a string with a character the fonts lack was not refused: {out.stderr.strip()!r}")
    return len(strings)


class Server:
    def __init__(self, site, port):
        self.site, self.port, self.process = site, port, None

    def start(self):
        self.process = subprocess.Popen([sys.executable, os.path.join(HERE, "web_serve.py"), "--port",
                                         str(self.port), self.site],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 20
        while True:
            try:
                socket.create_connection(("127.0.0.1", self.port), 0.2).close()
                return
            except OSError:
                if time.time() > deadline or self.process.poll() is not None:
                    raise Failure("tools/web_serve.py did not start")
                time.sleep(0.05)

    def stop(self):
        if self.process:
            self.process.terminate()
            self.process.wait()
            self.process = None


def check_served(port, site, kept):
    """What tools/web_serve.py sends: (asked, accepted encodings, the encoding and caching it must answer with)."""
    import urllib.request
    wasm = next(f for f in kept if f.endswith(".wasm"))
    cases = [
        (wasm, "gzip, deflate, br", "br", "immutable"),
        (wasm, "gzip", "gzip", "immutable"),
        (wasm, "", None, "immutable"),
        ("index.html", "br", "br", "no-cache"),
        ("", "gzip, br", "br", "no-cache"),
        ("sw.js", "gzip", "gzip", "no-cache"),
        ("icon-192.png", "gzip, br", None, "no-cache"),
    ]
    for name, accepted, encoding, caching in cases:
        request = urllib.request.Request(f"http://127.0.0.1:{port}/{name}", headers={"Accept-Encoding": accepted})
        with urllib.request.urlopen(request) as r:
            body, got, cache = r.read(), r.headers.get("Content-Encoding"), r.headers.get("Cache-Control", "")
        if got != encoding or caching not in cache:
            raise Failure(f"/{name} asked with Accept-Encoding \"{accepted}\" came with Content-Encoding {got} and "
                          f"Cache-Control \"{cache}\", not {encoding} and {caching}")
        if encoding == "br":
            body = subprocess.run(["brotli", "-d", "-c"], input=body, capture_output=True, check=True).stdout
        elif encoding == "gzip":
            body = gzip.decompress(body)
        if body != open(os.path.join(site, name or "index.html"), "rb").read():
            raise Failure(f"/{name} asked with Accept-Encoding \"{accepted}\" is not the file")
    with urllib.request.urlopen(f"http://127.0.0.1:{port}/index.html") as r:
        tag = r.headers.get("ETag")
    request = urllib.request.Request(f"http://127.0.0.1:{port}/index.html", headers={"If-None-Match": tag})
    try:
        urllib.request.urlopen(request)
        raise Failure("index.html asked again with its ETag was sent again, not answered 304")
    except urllib.error.HTTPError as e:
        if e.code != 304:
            raise Failure(f"index.html asked again with its ETag: {e.code}, not 304")
    return len(cases)


def errors_in(events):
    lines = []
    for e in events:
        m, p = e.get("method"), e.get("params", {})
        if m == "Runtime.consoleAPICalled" and p.get("type") in ("error", "assert"):
            lines.append(" ".join(str(a.get("value", a.get("description", ""))) for a in p.get("args", [])))
        elif m == "Runtime.exceptionThrown":
            lines.append(p["exceptionDetails"].get("exception", {}).get("description") or
                         p["exceptionDetails"].get("text"))
        elif m == "Log.entryAdded" and p["entry"].get("level") == "error":
            lines.append(f"{p['entry'].get('text')} {p['entry'].get('url', '')}".strip())
    return lines


def main():
    chromium, site, out = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    try:
        compressed = check_compressed(site)
        version, kept = check_install(site)
        strings = check_fonts(site)
    except Failure as e:
        print(f"web offline: {e}", file=sys.stderr)
        return 1
    print(f"web offline: {compressed} files pre-compressed, each decompressing to itself; the manifest, its "
          f"icons and the page's links are there; the fonts cover {strings} strings")

    work = tempfile.mkdtemp(prefix="reelside-offline-")
    served = os.path.join(work, "site")
    shutil.copytree(site, served)
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    server = Server(served, port)
    profile = os.path.join(work, "profile")
    os.makedirs(profile)
    browser = None
    url = f"http://127.0.0.1:{port}/?screen=classic&seed=4"
    try:
        server.start()
        answers = check_served(port, served, kept)
        print(f"web offline: tools/web_serve.py sends the pre-compressed files and the caching policy "
              f"({answers} requests, and a 304)")
        browser = Browser(chromium, profile)
        browser.page.call("Log.enable")
        browser.size(844, 390, scale=2, mobile=True)

        def first_frame(what):
            browser.page.events.clear()
            browser.open(url)
            browser.wait_for("window.reelsideFirstFrameMs && document.getElementById('loading').className === 'gone'",
                             what, 60)

        def caches():
            return browser.js("caches.keys()")

        def installed(cache):
            browser.wait_for("navigator.serviceWorker.controller !== null", "the service worker's control", 60)
            deadline = time.time() + 60
            while True:
                keys = caches()
                if keys == [cache]:
                    n = browser.js(f"caches.open('{cache}').then(function (c) {{ return c.keys(); }})"
                                   ".then(function (k) { return k.length; })")
                    if n == len(kept):
                        return
                if time.time() > deadline:
                    raise Failure(f"the service worker's caches are {keys}, not {cache} holding {len(kept)} files")
                time.sleep(0.1)

        first_frame("first visit")
        installed(f"reelside-{version}")
        time.sleep(0.5)
        browser.js("1")
        errors = errors_in(browser.page.events)
        if errors:
            raise Failure(f"the first visit logged an error in the console: {errors[0]}")
        browser.screenshot(os.path.join(out, "first-visit.png"))
        print(f"web offline: a first visit logs no error and installs the service worker "
              f"(cache reelside-{version}, {len(kept)} files)")

        def plays_offline(what):
            server.stop()
            first_frame(what)
            at = browser.js("(function () { var p = Module.ccall('reelside_locate', 'number', ['string'], ['Spin']);"
                            " return p ? [HEAPF32[p >> 2], HEAPF32[(p >> 2) + 1]] : null; })()")
            if not at:
                raise Failure(f"{what}: no SPIN button on the page")
            before = browser.js("Module._reelside_spins_logged()")
            deadline = time.time() + 30
            while browser.js("Module._reelside_spins_logged()") <= before:
                for kind in ("mousePressed", "mouseReleased"):
                    browser.page.call("Input.dispatchMouseEvent", type=kind, x=at[0], y=at[1], button="left",
                                      clickCount=1)
                if time.time() > deadline:
                    raise Failure(f"{what}: a tap on SPIN did not spin")
                time.sleep(1)
            browser.screenshot(os.path.join(out, f"{what.replace(' ', '-')}.png"))

        plays_offline("offline reload")
        print("web offline: with the server stopped, a reload plays (first frame, a spin)")

        # A new version: its service worker takes over and the old cache goes.
        sw_path = os.path.join(served, "sw.js")
        text = open(sw_path, encoding="utf-8").read().replace(version, "0123456789ab")
        for suffix in ("", ".gz", ".br"):
            if os.path.exists(sw_path + suffix):
                os.remove(sw_path + suffix)
        with open(sw_path, "w", encoding="utf-8") as f:
            f.write(text)
        server.start()
        first_frame("new version")
        installed("reelside-0123456789ab")
        plays_offline("new version offline")
        print("web offline: a new version replaces the old one, deletes its cache and plays offline")
    except Failure as e:
        print(f"web offline: {e}", file=sys.stderr)
        return 1
    finally:
        if browser:
            browser.close()
        server.stop()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
