#!/usr/bin/env python3
"""Plays the web build in a real headless chromium and writes down what it
saw, for tools/web_test.sh to compare with the desktop build.

  web_check.py CHROMIUM SITE_URL BROKEN_SITE_URL OUT_DIR PLAYED...

Each PLAYED is NAME=QUERY (an address query of a played run, as
"replay=replays/x.jsonl" or "machine=miami&seed=3&autoplay=300&cash=C", or
the whole address of a run on another copy of the page): its
spin log goes to OUT_DIR/NAME.spins.jsonl and its save to OUT_DIR/NAME.brn.
Then, in the same browser: bad addresses, and the page at BROKEN_SITE_URL
(whose game data is damaged), each refused with one line; addresses that
must play all the same (a shared link's parameters, a machine the level has
not opened), and a first visit's console; each screen's screenshot
(OUT_DIR/screen-*.png, one on a phone held sideways) checked to show a
picture and to differ from the others; a phone held upright shows the turn
card; on a phone held sideways every control a thumb uses is 44 CSS pixels
tall, and a tap that wobbles 6 CSS pixels still spins; Escape leaves the page
playing; five spins tapped on the canvas with pointer events
(OUT_DIR/taps.spins.jsonl, OUT_DIR/taps.brn), with the music looping; a visit with ?cash= (which
must leave the stored save alone); the browser closed and started again on
the same profile, and the stored save read back (OUT_DIR/reloaded.brn);
a reload with the new level's window open and one while the reels stop,
neither losing what was won; two tabs, the second taking the game over
with nothing lost. Figures (first frame, idle cost, the controls' sizes) go
to OUT_DIR/figures.txt. Any failure is one line on stderr and exit status 1.
"""
import json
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
    ("seed=abc", "seed: "),
    ("autoplay=5&machine=no-such-machine", "no-such-machine"),
    ("replay=../index.html", "not a plain path beside the page"),
    ("replay=/etc/passwd", "not a plain path beside the page"),
    ("replay=http://example.com/x.jsonl", "not a plain path beside the page"),
    ("replay=replays/no-such-replay.jsonl", "cannot fetch replays/no-such-replay.jsonl: 404"),
    ("replay=game.json", "replay game.json: line 1"),
]

# Addresses of the player's own game that must play (the parameters a shared
# link carries, a screen the level has not opened, a name that is no screen),
# in this order on a new profile, and the screen each opens on (0 the menu,
# 1 classic, 3 soccer; a negative number: any screen but that one).
PLAYS = [
    ("fbclid=x&utm_source=y", 0),
    ("gclid=1&colour=red", 0),
    ("machine=classic&fbclid=IwAR123", 1),
    ("screen=soccer", -3),  # opens at level 7; the player is at level 1
    ("machine=vegas", 1),   # no such machine: the screen shown last
]

# The page's screens are those of the game data it serves: the shipped file's.
SCREENS = game_data_names.screens(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "game.json"))
PHONE_SCREEN = SCREENS[1]  # the first machine
PHONE = (844, 390)

# The controls a thumb uses, by screen: each must take the pointer over at
# least 44 CSS pixels' height on the phone held sideways.
THUMB_CONTROLS = {
    "classic": ["Spin", "Stake Down", "Stake Up", "Back To Menu", "Paytable Button"],
    "options": ["Toggle Sound", "Toggle Fullscreen", "Toggle Skip Animations On Click", "Toggle Quick Spin",
                "Toggle Reduced Motion", "Toggle Payline Numbers", "Toggle Language", "Volume Down", "Volume Up",
                "Music Down", "Music Up", "Show Guide", "Options Back"],
    "wheel": ["Wheel Back"],
}
THUMB_CSS = 44

# The page's own hooks, for the checks.
LOCATE = """(function (name) {
  var at = Module.ccall('reelside_locate', 'number', ['string'], [name]);
  return at ? [HEAPF32[at >> 2], HEAPF32[(at >> 2) + 1]] : null;
})"""
HIT_BOX = """(function (name) {
  var at = Module.ccall('reelside_hit_box', 'number', ['string'], [name]);
  return at ? Array.prototype.slice.call(HEAPF32, at >> 2, (at >> 2) + 4) : null;
})"""
WALLET = "(Module.ccall('reelside_wallet', 'string', [], []) || '').split(' ').map(Number)"
# A finger's tap on the object `name`: down, a move of `wobble` CSS pixels, up.
TAP = """(function (name, wobble) {
  var at = %s(name);
  if (!at) return false;
  var canvas = document.getElementById('canvas'), b = canvas.getBoundingClientRect();
  var x = b.left + at[0], y = b.top + at[1];
  var ev = function (type, dx) {
    canvas.dispatchEvent(new PointerEvent(type, {bubbles: true, cancelable: true, clientX: x + dx, clientY: y,
                                                 pointerId: 11, pointerType: 'touch', isPrimary: true}));
  };
  ev('pointerdown', 0);
  if (wobble) ev('pointermove', wobble);
  ev('pointerup', wobble);
  return true;
})""" % LOCATE
STARTED = "window.Module && Module._reelside_frames_drawn && Module._reelside_frames_drawn() > 0"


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
        self.port = port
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

    def new_tab(self, url):
        """A second page in the same browser, on `url`, behind the first."""
        target = self.page.call("Target.createTarget", url=url, background=True)["targetId"]
        page = cdp.Page(self.port, target)
        page.call("Page.enable")
        page.call("Runtime.enable")
        return page

    def js(self, expression, page=None):
        return (page or self.page).evaluate(expression)

    def wait_for(self, expression, what, seconds=120, refusal=False, page=None):
        deadline = time.time() + seconds
        while True:
            try:
                value = self.js(expression, page)
            except RuntimeError:
                value = None  # the page is between two documents
            if value:
                return value
            try:
                title = self.js("document.title", page) or ""
            except RuntimeError:
                title = ""
            if title == "Reelside: error" and not refusal:
                message = self.js("document.getElementById('message').textContent", page)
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


def spin_until(browser, spins, what, page=None):
    """Taps the spin button (which also hurries a spin or a count-up on)
    until the spin log holds `spins` spins."""
    deadline = time.time() + 30
    while browser.js("Module._reelside_spins_logged()", page) < spins:
        if time.time() > deadline:
            raise Failure(f"{what}: no spin after 30 s of taps")
        if not browser.js(f"{TAP}('Spin', 0)", page):
            raise Failure(f"{what}: no spin button")
        time.sleep(0.7)


def own_game(browser, site, what):
    browser.open(f"{site}/index.html?screen=classic")
    browser.wait_for(STARTED, what)
    time.sleep(1)


def leaving(browser, site):
    """A reload with the new level's window open pays its reward; one while
    the reels stop never gives the stake back."""
    own_game(browser, site, "the game to level up")
    deadline = time.time() + 150
    while not browser.js(f"!!{LOCATE}('Claim')"):
        if time.time() > deadline:
            raise Failure("no new level in 150 s of spins")
        browser.js(f"{TAP}('Spin', 0)")  # a tap during a spin hurries it on
        time.sleep(0.4)
    # A spin begun as the window opened plays out behind it.
    browser.wait_for(f"!{WALLET}[3]", "the spin behind the new level's window", 15)
    cash, level, _, _ = browser.js(WALLET)
    browser.page.call("Page.reload")
    browser.wait_for(STARTED, "the reload with the new level's window open")
    time.sleep(1)
    after = browser.js(WALLET)
    # The way out also pays finished quests' rewards: at least the level's.
    if after[1] != level or after[0] < cash + 1000 * level:
        raise Failure(f"reloaded with the level {level} window open at {cash}: the game came back with {after}, "
                      f"not level {level} and at least {cash + 1000 * level}")
    if browser.js(f"!!{LOCATE}('Claim')"):
        raise Failure("the level window paid at the reload shows again")

    before = browser.js(WALLET)[0]
    browser.js(f"{TAP}('Spin', 0)")
    time.sleep(3.8)  # the reels stopping, the spin not yet settled
    during = browser.js(WALLET)[0]
    browser.page.call("Page.reload")
    browser.wait_for(STARTED, "the reload while the reels stop")
    time.sleep(0.5)
    after = browser.js(WALLET)[0]
    log = browser.js("Module.reelsideLog()")
    if "is back in the cash" in log or after < during or during >= before:
        raise Failure(f"a reload while the reels stopped: cash {before} before the spin, {during} during it, "
                      f"{after} after the reload ({log.strip().splitlines()[-1:]})")
    print(f"web: a reload with the level {level} window open paid its {1000 * level}; one while the reels stopped "
          f"kept the spin ({before} -> {after})")


def hide_and_show(browser, site):
    """Hidden mid-spin, the page settles the spin; shown again, it plays on.
    F11 asks the browser for fullscreen within its own key event."""
    own_game(browser, site, "the game to hide")
    for on in (True, False):
        for kind in ("keyDown", "keyUp"):
            browser.page.call("Input.dispatchKeyEvent", type=kind, key="F11", code="F11", windowsVirtualKeyCode=122)
        browser.wait_for(f"{'!' if not on else '!!'}document.fullscreenElement", f"F11 {'into' if on else 'out of'} "
                         "fullscreen", 5)
    browser.js(f"{TAP}('Spin', 0)")
    time.sleep(0.3)  # the spin winding up
    other = browser.page.call("Target.createTarget", url="about:blank")["targetId"]
    browser.wait_for("document.hidden && Module._reelside_spins_logged() >= 1", "the spin settled in a hidden page", 10)
    browser.page.call("Target.closeTarget", targetId=other)
    browser.page.call("Page.bringToFront")
    browser.wait_for("!document.hidden", "the page shown again", 10)
    spin_until(browser, 2, "a spin after the page was hidden and shown")
    print("web: F11 went into fullscreen and out; a page hidden mid-spin settled it and played on when shown")


def two_tabs(browser, site):
    """A second tab waits, offers to play there, and takes the game over
    with all the first one won."""
    own_game(browser, site, "the first tab")
    second = browser.new_tab(f"{site}/index.html")
    card = "document.getElementById('other-tab').className.indexOf('shown') >= 0"
    browser.wait_for(card, "the second tab's card", 30, page=second)
    text = browser.js("document.getElementById('other-tab-text').textContent", page=second)
    if text != "Reelside is open in another tab":
        raise Failure(f"the second tab says {text!r}")
    if browser.js(STARTED, page=second):
        raise Failure("the second tab plays beside the first")
    spin_until(browser, 1, "a spin in the first tab")
    time.sleep(2.5)  # the win counted up
    won = browser.js(WALLET)
    browser.js("document.getElementById('other-tab-play').click()", page=second)
    second.call("Page.bringToFront")
    browser.wait_for(STARTED, "the second tab taking over", 30, page=second)
    browser.wait_for("document.title === 'Reelside: playing elsewhere'", "the first tab stopping", 10)
    # The first tab's way out pays what it owes (a finished quest, a level's
    # reward) before it lets go: the second must start from what it left.
    left = browser.js(WALLET)
    there = browser.js(WALLET, page=second)
    if len(left) < 2 or left[0] < won[0] or there[:2] != left[:2]:
        raise Failure(f"the first tab had {won} (cash, level) and left {left}, the second took over with {there}")
    print(f"web: a second tab waited, took the game over and plays on with the first one's {left[0]}")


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

        # The player's own game plays whatever else the address carries; the
        # first visit's console holds no error and no Polish.
        # The first visit comes from a browser that asks for less motion.
        browser.page.call("Emulation.setEmulatedMedia",
                          features=[{"name": "prefers-reduced-motion", "value": "reduce"}])
        for at, (query, screen) in enumerate(PLAYS):
            browser.open(f"{site}/index.html?{query}")
            browser.wait_for(STARTED, f"a visit with \"{query}\"", 30)
            time.sleep(0.3)
            shown = browser.js(WALLET)[2]
            if (screen >= 0 and shown != screen) or (screen < 0 and shown == -screen):
                raise Failure(f"a visit with \"{query}\" opens screen {shown}, not {'' if screen >= 0 else 'any but '}"
                              f"{abs(screen)}")
            if at == 0:
                bad = [t for level, t in browser.page.console()
                       if level in ("error", "assert") or "Nie znaleziono" in t]
                if bad:
                    raise Failure(f"a first visit's console holds {bad[0]!r}")
                settings = browser.js("FS.readFile('/persistent/settings.json', {encoding: 'utf8'})")
                if '"reducedMotion": true' not in settings:
                    raise Failure(f"a first visit asking for less motion keeps the options {settings!r}")
                browser.page.call("Emulation.setEmulatedMedia", features=[])
        print(f"web: {len(PLAYS)} addresses of shared links and locked screens play; a first visit's console is clean "
              "and takes the browser's wish for less motion")

        # A browser that refuses the site its storage: the page says so.
        refuse = browser.page.call("Page.addScriptToEvaluateOnNewDocument",
                                   source="Object.defineProperty(window, 'indexedDB', {value: undefined});")
        browser.open(f"{site}/index.html")
        browser.wait_for(STARTED, "a visit without storage", 30)
        browser.wait_for("document.getElementById('save-failed').className === 'shown'",
                         "the line saying progress cannot be saved", 10)
        browser.page.call("Page.removeScriptToEvaluateOnNewDocument", identifier=refuse["identifier"])
        print("web: a browser that keeps nothing is told that progress cannot be saved")

        # Every screen, once on a phone-shaped page; each must show a picture
        # of its own.
        seen = {}
        for screen in SCREENS:
            phone = screen == PHONE_SCREEN
            if phone:
                browser.size(*PHONE, scale=3, mobile=True)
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

        # A phone held upright shows the turn card; held sideways, the game.
        turn = "getComputedStyle(document.getElementById('turn-card')).display"
        browser.size(PHONE[1], PHONE[0], scale=3, mobile=True)
        browser.open(f"{site}/index.html?screen=classic&seed=5")
        browser.wait_for(STARTED, "the page on a phone held upright")
        time.sleep(0.5)
        browser.screenshot(os.path.join(out, "phone-upright.png"))
        if browser.js(turn) == "none":
            raise Failure("a phone held upright shows no card asking to turn it")
        browser.size(*PHONE, scale=3, mobile=True)
        time.sleep(0.3)
        if browser.js(turn) != "none":
            raise Failure("a phone held sideways still shows the turn card")

        # Held sideways, each control a thumb uses is big enough.
        sizes = []
        for screen, names in THUMB_CONTROLS.items():
            browser.open(f"{site}/index.html?screen={screen}&seed=5")
            browser.wait_for(STARTED, f"screen {screen} on a phone")
            time.sleep(1)
            boxes = [(n, browser.js(f"{HIT_BOX}({json.dumps(n)})")) for n in names]
            for name, box in boxes:
                if not box:
                    raise Failure(f"screen {screen}: no {name} shows on a phone")
            # Each control's area is its own: no two of them share a press.
            for i, (name, box) in enumerate(boxes):
                for other, o in boxes[i + 1:]:
                    if (box[0] < o[0] + o[2] and o[0] < box[0] + box[2] and box[1] < o[1] + o[3] and
                            o[1] < box[1] + box[3]):
                        raise Failure(f"screen {screen}: {name} and {other} take presses in the same place")
            if screen == "classic":
                browser.js(f"{TAP}('Paytable Button', 0)")
                close = browser.wait_for(f"{HIT_BOX}('Paytable Close')", "the paytable's close button", 10)
                boxes.append(("Paytable Close", close))
                browser.screenshot(os.path.join(out, "phone-paytable.png"))
            for name, box in boxes:
                sizes.append(f"{name} {box[2]:.0f}x{box[3]:.0f}")
                if box[3] < THUMB_CSS - 0.01:
                    raise Failure(f"screen {screen}: {name} takes {box[3]:.1f} CSS px of height on a {PHONE[0]}x{PHONE[1]} "
                                  f"phone, under the {THUMB_CSS} a thumb needs")
        figures.append(f"controls on a {PHONE[0]}x{PHONE[1]} phone, in CSS px: " + ", ".join(sizes))

        # A finger's tap that wobbles 6 CSS pixels is still a tap.
        browser.open(f"{site}/index.html?screen=classic&seed=5")
        browser.wait_for(STARTED, "the spin on a phone")
        time.sleep(1)
        if not browser.js(f"{TAP}('Spin', 6)"):
            raise Failure("no spin button to tap on a phone")
        browser.wait_for("Module._reelside_spins_logged() >= 1", "a tap that moved 6 CSS px", 15)

        # Escape with nothing open leaves the game playing.
        browser.page.call("Input.dispatchKeyEvent", type="keyDown", key="Escape", code="Escape",
                          windowsVirtualKeyCode=27)
        browser.page.call("Input.dispatchKeyEvent", type="keyUp", key="Escape", code="Escape",
                          windowsVirtualKeyCode=27)
        ran = browser.js("Module._reelside_frames_run()")
        time.sleep(0.5)
        if browser.js("Module._reelside_frames_run()") <= ran or browser.js("document.title") != "Reelside":
            raise Failure("after Escape the page no longer plays")
        spin_until(browser, 2, "a spin after Escape")
        print("web: a phone held upright is asked to turn; held sideways every control is a thumb's size, "
              "a wobbling tap spins, and Escape leaves the game playing")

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
        browser.size(1280, 720)
        browser.open(f"{site}/index.html?screen=classic&taps=5")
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
        # A start of its own plays in a folder of its own.
        browser.open(f"{site}/index.html?screen=classic&cash=123456789")
        browser.wait_for(STARTED, "a visit with ?cash=")
        if browser.js(WALLET)[0] != 123456789:
            raise Failure("a visit with ?cash=123456789 does not play with that cash")
        browser.close()
        browser = Browser(chromium, profile)
        browser.open(f"{site}/index.html?saved=1")
        _, stored = browser.results("reload")
        write(os.path.join(out, "reloaded.brn"), stored)

        leaving(browser, site)
        hide_and_show(browser, site)
        two_tabs(browser, site)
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
