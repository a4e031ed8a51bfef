#!/usr/bin/env python3
"""The web page's pictures for docs/web.md, on a phone held both ways:

  web_screenshots.py CHROMIUM SITE_DIR OUT_DIR

Serves SITE_DIR with tools/web_serve.py and writes, from a headless
chromium emulating a phone (touch, two device pixels to a CSS pixel):
web-loading.png (the loading screen, on a line slow enough to see it),
web-landscape.png (the menu at 844x390) and web-portrait.png (the menu at
390x844).
"""
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from web_check import Browser  # noqa: E402


def main():
    chromium, site, out = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    server = subprocess.Popen([sys.executable, os.path.join(HERE, "web_serve.py"), "--port", str(port), site],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    profile = tempfile.mkdtemp(prefix="reelside-shots-")
    browser = None
    try:
        time.sleep(0.5)
        browser = Browser(chromium, profile)
        page = browser.page
        page.call("Network.enable")
        page.call("Network.setCacheDisabled", cacheDisabled=True)
        page.call("Emulation.setTouchEmulationEnabled", enabled=True)
        # The loading screen: a line of 400 kbps, caught half way.
        page.call("Network.emulateNetworkConditions", offline=False, latency=150, downloadThroughput=50e3,
                  uploadThroughput=50e3)
        browser.size(844, 390, scale=2, mobile=True)
        browser.open(f"http://127.0.0.1:{port}/")
        browser.wait_for("parseFloat(document.getElementById('loading-done').style.width) > 40", "loading", 60)
        browser.screenshot(os.path.join(out, "web-loading.png"))
        page.call("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1,
                  uploadThroughput=-1)
        for name, w, h in (("web-landscape.png", 844, 390), ("web-portrait.png", 390, 844)):
            browser.size(w, h, scale=2, mobile=True)
            browser.open(f"http://127.0.0.1:{port}/?screen=menu&seed=5")
            browser.wait_for("window.reelsideFirstFrameMs", name, 60)
            time.sleep(1.5)  # the screen's opening effects settle
            browser.screenshot(os.path.join(out, name))
    finally:
        if browser:
            browser.close()
        server.terminate()
        server.wait()
        shutil.rmtree(profile, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
