#!/usr/bin/env python3
"""Plays the web build in a real headless chromium and writes down what it
saw, for tools/web_test.sh to compare with the desktop build.

  web_check.py CHROMIUM SITE_URL BROKEN_SITE_URL OUT_DIR PLAYED...

Each PLAYED is NAME=QUERY (an address query of a played run, as
"replay=replays/x.jsonl" or "machine=miami&seed=3&autoplay=300&cash=C", or
the whole address of a run on another copy of the page): its
spin log goes to OUT_DIR/NAME.spins.jsonl and its save to OUT_DIR/NAME.brn.
Then, in the same browser: bad addresses, and the page at BROKEN_SITE_URL
(whose game data is damaged), each refused with one line; each screen's screenshot (OUT_DIR/screen-*.png, one
on a phone-shaped page) checked to show a picture and to differ from the
others; five spins tapped on the canvas with pointer events
(OUT_DIR/taps.spins.jsonl, OUT_DIR/taps.brn), with the music looping; the browser closed and started
again on the same profile, and the stored save read back
(OUT_DIR/reloaded.brn). Figures (first frame, idle cost) go to
OUT_DIR/figures.txt. Any failure is one line on stderr and exit status 1.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import game_data_names  # noqa: E402
from check_screenshot import read_png  # noqa: E402

# Addresses the page must refuse, with a part of the one line it shows.
REFUSALS = [
    ("seed=abc", "--seed"),
    ("colour=red", "unknown address parameter \"colour\""),
    ("machine=no-such-machine", "no-such-machine"),
    ("replay=../index.html", "not a plain path beside the page"),
    ("replay=/etc/passwd", "not a plain path beside the page"),
    ("replay=http://example.com/x.jsonl", "not a plain path beside the page"),
    ("replay=replays/no-such-replay.jsonl", "cannot fetch replays/no-such-replay.jsonl: 404"),
    ("replay=game.json", "replay game.json: line 1"),
]

# The page's screens are those of the game data it serves: the shipped file's.
SCREENS = game_data_names.screens(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "game.json"))
PHONE_SCREEN = SCREENS[1]  # the first machine


class Failure(Exception):
    pass


class Browser:
    def __init__(self, chromium, profile):
        args = [chromium, "--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--autoplay-policy=no-user-gesture-required", "--remote-debugging-port=0",
                f"--user-data-dir={profile}", "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        port_file = os.path.join(profile, "DevToolsActivePort")
        if os.path.exists(port_file):
            os.remove(port_file)
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 30
        while not os.path.exists(port_file) or not open(port_file).read().strip():
            if time.time() > deadline or self.process.poll() is not None:
                raise Failure("chromium did not start its debugging port")
            time.sleep(0.05)
        port = int(open(port_file).read().split()[0])
        self.page = None
        while self.page is None:
            try:
                self.page = cdp.Page(port)
            except (StopIteration, OSError):
                if time.time() > deadline:
                    raise Failure("chromium shows no page to drive")
                time.sleep(0.05)
        self.page.call("Page.enable")
        self.page.call("Runtime.enable")

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def size(self, width, height, scale=1, mobile=False):
        self.page.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                       deviceScaleFactor=scale, mobile=mobile)

    def open(self, url):
        self.page.call("Page.navigate", url=url)

    def js(self, expression):
        return self.page.evaluate(expression)

    def wait_for(self, expression, what, seconds=120, refusal=False):
        deadline = time.time() + seconds
        while True:
            try:
                value = self.js(expression)
            except RuntimeError:
                value = None  # the page is between two documents
            if value:
                return value
            title = self.js("document.title") or ""
            if title == "Reelside: error" and not refusal:
                message = self.js("document.getElementById('message').textContent")
                raise Failure(f"{what}: the page says: {message}")
            if time.time() > deadline:
                raise Failure(f"{what}: not done after {seconds} s (title \"{title}\")")
            time.sleep(0.05)

    def results(self, what):
        self.wait_for("document.title === 'Reelside: done'", what)
        log = self.js("document.getElementById('spin-log').textContent")
        save = bytes.fromhex(self.js("document.getElementById('save-hex').textContent"))
        return log, save

    def screenshot(self, path):
        import base64
        data = self.page.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))


def write(path, data):
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def pixels_of(path):
    width, height, _, rows = read_png(path)
    return width, height, b"".join(bytes(r) for r in rows)


def main():
    chromium, site, broken_site, out = sys.argv[1:5]
    played = [a.split("=", 1) for a in sys.argv[5:]]
    os.makedirs(out, exist_ok=True)
    profile = tempfile.mkdtemp(prefix="reelside-chromium-")
    figures = []
    browser = Browser(chromium, profile)
    try:
        browser.size(1280, 720)
        for name, query in played:
            browser.open(query if query.startswith("http://") else f"{site}/index.html?{query}")
            log, save = browser.results(name)
            write(os.path.join(out, f"{name}.spins.jsonl"), log)
            write(os.path.join(out, f"{name}.brn"), save)
            print(f"web: {name}: {log.count(chr(10))} log lines, save of {len(save)} bytes")

        refusals = [(site, q, expect) for q, expect in REFUSALS]
        if broken_site:
            refusals.append((broken_site, "", "game data: "))
        for base, query, expect in refusals:
            browser.open(f"{base}/index.html?{query}")
            browser.wait_for("document.title === 'Reelside: error'", f"refusal of \"{query}\"", 30, refusal=True)
            message = browser.js("document.getElementById('message').textContent")
            if expect not in message or "\n" in message:
                raise Failure(f"\"{query}\" should be refused with a line saying {expect!r}, the page says {message!r}")
        print(f"web: {len(REFUSALS)} bad addresses and a broken game data file refused, one line each")

        # Every screen, once on a phone-shaped page; each must show a picture
        # of its own.
        seen = {}
        for screen in SCREENS:
            phone = screen == PHONE_SCREEN
            if phone:
                browser.size(390, 844, scale=3, mobile=True)
            else:
                browser.size(1280, 720)
            browser.open(f"{site}/index.html?screen={screen}&seed=5")
            browser.wait_for("window.Module && Module._reelside_frames_drawn && Module._reelside_frames_drawn() > 0",
                             f"screen {screen}")
            time.sleep(1.5)  # the screen's opening effects settle
            path = os.path.join(out, f"screen-{screen}{'-phone' if phone else ''}.png")
            browser.screenshot(path)
            subprocess.run([sys.executable, os.path.join(os.path.dirname(__file__), "check_screenshot.py"), path],
                           check=True)
            key = pixels_of(path)
            for other, other_key in seen.items():
                if other_key == key:
                    raise Failure(f"screen {screen} looks the same as screen {other}")
            seen[screen] = key
        print(f"web: {len(SCREENS)} screens, each its own picture")

        # The first frame and the idle page, on the menu.
        browser.size(1280, 720)
        browser.open(f"{site}/index.html?seed=5")
        first = browser.wait_for("window.reelsideFirstFrameMs", "first frame")
        figures.append(f"first frame: {first:.0f} ms after the page was asked for")
        time.sleep(2)
        browser.page.call("Performance.enable")

        def metrics():
            m = {x["name"]: x["value"] for x in browser.page.call("Performance.getMetrics")["metrics"]}
            return m["TaskDuration"], browser.js("Module._reelside_frames_run()"), browser.js(
                "Module._reelside_frames_drawn()")

        t0, run0, drawn0 = metrics()
        start = time.time()
        time.sleep(5)
        t1, run1, drawn1 = metrics()
        wall = time.time() - start
        figures.append(f"idle menu: {100 * (t1 - t0) / wall:.1f} % of one core for the page's main thread over "
                       f"{wall:.1f} s; {run1 - run0:.0f} frames run, {drawn1 - drawn0:.0f} drawn")

        # Five spins tapped on the canvas, then the save after a restart of
        # the browser on the same profile.
        browser.open(f"{site}/index.html?screen=classic&seed=9&taps=5")
        log, save = browser.results("taps")
        clips, audio = browser.js("[ReelsideWeb.clips.length, ReelsideWeb.audio ? ReelsideWeb.audio.state : 'none']")
        if not clips:
            raise Failure("five tapped spins handed no sound to Web Audio")
        figures.append(f"sound: {clips} clips handed to Web Audio in five tapped spins, its context {audio}")
        # The machine's music loops on, once the taps have started the sound.
        loops = browser.js("ReelsideWeb.voices.filter(function (v) { return v && v.source.loop; }).length")
        if audio == "running" and loops != 1:
            raise Failure(f"{loops} loops play after five tapped spins, not the machine's music")
        figures.append(f"music: {loops} loop playing")
        write(os.path.join(out, "taps.spins.jsonl"), log)
        write(os.path.join(out, "taps.brn"), save)
        browser.close()
        browser = Browser(chromium, profile)
        browser.open(f"{site}/index.html?saved=1")
        _, stored = browser.results("reload")
        write(os.path.join(out, "reloaded.brn"), stored)
    except Failure as e:
        print(f"web: {e}", file=sys.stderr)
        return 1
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)
    write(os.path.join(out, "figures.txt"), "\n".join(figures) + "\n")
    for f in figures:
        print(f"web: {f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
