#!/usr/bin/env python3
"""Measures a played run of the web build in headless chromium: the time a
run of autoplayed spins takes on the page, and the renderer's memory (the
resident set of chromium's renderer processes, from /proc) idle on the menu
and after the run.

  web_bench.py [SPINS] [MACHINE] [SEED]

Serves build/web itself on a loopback port of its own; CHROMIUM names the
browser. Prints one line per figure.
"""
import functools
import http.server
import os
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from web_check import Browser  # noqa: E402


def renderer_rss_kib(browser_pid):
    """The resident set of the browser's largest renderer process (the page's), in KiB."""
    largest = 0
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            # chromium rewrites its processes' command lines as one string
            if b"--type=renderer" not in open(f"/proc/{pid}/cmdline", "rb").read():
                continue
            status = open(f"/proc/{pid}/status").read()
        except OSError:
            continue
        ppid = int(status.split("PPid:")[1].split()[0])
        # the renderer's parent is the zygote, whose parent chain leads to the browser
        chain, p = set(), ppid
        while p > 1 and p not in chain:
            chain.add(p)
            try:
                p = int(open(f"/proc/{p}/status").read().split("PPid:")[1].split()[0])
            except OSError:
                break
        if browser_pid in chain:
            largest = max(largest, int(status.split("VmRSS:")[1].split()[0]))
    return largest


def main():
    spins = int(sys.argv[1]) if len(sys.argv) > 1 else 1000
    machine = sys.argv[2] if len(sys.argv) > 2 else "classic"
    seed = sys.argv[3] if len(sys.argv) > 3 else "5"
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "web")
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=root)
    handler.log_message = lambda *a: None
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    site = f"http://127.0.0.1:{server.server_address[1]}"
    profile = tempfile.mkdtemp(prefix="reelside-bench-")
    browser = Browser(os.environ.get("CHROMIUM", "chromium"), profile)
    try:
        browser.size(1280, 720)
        browser.open(f"{site}/index.html?machine={machine}&seed=1&cash=1000")
        browser.wait_for("window.Module && Module._reelside_frames_drawn && Module._reelside_frames_drawn() > 0",
                         "idle page")
        time.sleep(3)
        idle = renderer_rss_kib(browser.process.pid)
        print(f"renderer, idle on a machine: {idle / 1024:.0f} MiB")
        browser.open("about:blank")
        time.sleep(0.5)
        start = time.time()
        browser.open(f"{site}/index.html?machine={machine}&seed={seed}&autoplay={spins}")
        peak = 0
        deadline = start + 600
        while browser.js("document.title") != "Reelside: done":
            peak = max(peak, renderer_rss_kib(browser.process.pid))
            if time.time() > deadline:
                raise SystemExit("the played run did not end in 600 s")
            time.sleep(0.2)
        took = time.time() - start
        after = renderer_rss_kib(browser.process.pid)
        peak = max(peak, after)
        print(f"played run of {spins} spins on {machine} (seed {seed}): {took:.1f} s from the address to its end")
        print(f"renderer: peak {peak / 1024:.0f} MiB during the run, {after / 1024:.0f} MiB after "
              f"({peak / max(idle, 1):.2f}x idle at its peak)")
    finally:
        browser.close()
        server.shutdown()


if __name__ == "__main__":
    main()
