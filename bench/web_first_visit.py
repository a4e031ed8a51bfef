#!/usr/bin/env python3
"""What a player's first visit to the page costs: the bytes it transfers and
how long until the game's first frame on a slow phone line, and
Lighthouse's mobile scores.

  bench/web_first_visit.py [--plain] [--no-lighthouse] [SITE_DIR]

Serves SITE_DIR (default build/web; build it with `cmake --build --preset
web`) on 127.0.0.1 with tools/web_serve.py, as `./run.sh --web` does (with
--plain: Python's own http.server, which sends every file as it is), and in
a fresh headless chromium profile each time:

- opens the page once on a fast line and lists what it fetched: each file's
  bytes as they are, gzip-compressed (-9) and brotli-compressed (-q 11), and
  what actually came over the wire;
- opens it three times at 1.6 Mbps down, 750 kbps up and 150 ms round trip
  (the devtools protocol's network emulation) and reports when the game's
  first frame reached the canvas (the median);
- runs Lighthouse 12 (`npx lighthouse@12.2.3`, mobile, its default) on the
  page three times and reports its scores and timings (npx fetches it
  from the npm registry into npm's cache the first time).

CHROMIUM names the browser (default: chromium on PATH). A measurement, never
a test: it prints figures and checks nothing.
"""
import gzip
import json
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tools"))
import cdp  # noqa: E402

SLOW = dict(offline=False, latency=150, downloadThroughput=1.6e6 / 8, uploadThroughput=750e3 / 8)


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def serve(site, plain):
    port = free_port()
    if plain:
        cmd = [sys.executable, "-m", "http.server", str(port), "--bind", "127.0.0.1", "--directory", site]
    else:
        cmd = [sys.executable, os.path.join(ROOT, "tools", "web_serve.py"), "--port", str(port), site]
    server = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        try:
            urllib.request.urlopen(f"http://127.0.0.1:{port}/index.html")
            break
        except OSError:
            time.sleep(0.1)
    return server, f"http://127.0.0.1:{port}/"


class Chromium:
    def __init__(self, chromium):
        self.profile = tempfile.mkdtemp(prefix="reelside-bench-")
        args = [chromium, "--headless=new", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--remote-debugging-port=0",
                f"--user-data-dir={self.profile}", "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.time() + 30
        while not os.path.exists(port_file) or not open(port_file).read().strip():
            if time.time() > deadline:
                raise SystemExit("chromium did not start its debugging port")
            time.sleep(0.05)
        port = int(open(port_file).read().split()[0])
        while True:
            try:
                self.page = cdp.Page(port)
                break
            except (StopIteration, OSError):
                time.sleep(0.05)
        self.page.call("Page.enable")
        self.page.call("Network.enable")
        self.page.call("Emulation.setDeviceMetricsOverride", width=844, height=390, deviceScaleFactor=3, mobile=True)

    def close(self):
        self.process.terminate()
        self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def visit(self, url, seconds=120):
        """Opens url and waits for the first frame: (ms, {url: bytes on the wire})."""
        self.page.events.clear()
        self.page.call("Page.navigate", url=url)
        deadline = time.time() + seconds
        first = None
        while first is None:
            if time.time() > deadline:
                raise SystemExit(f"{url}: no first frame after {seconds} s")
            time.sleep(0.05)
            try:
                first = self.page.evaluate("window.reelsideFirstFrameMs || null")
            except RuntimeError:
                pass
        time.sleep(1)  # what the page fetches just after its first frame
        self.page.evaluate("1")
        urls, wire = {}, {}
        for e in self.page.events:
            p = e.get("params", {})
            if e.get("method") == "Network.responseReceived":
                urls[p["requestId"]] = p["response"]["url"]
            elif e.get("method") == "Network.loadingFinished":
                wire[p["requestId"]] = p["encodedDataLength"]
        return first, {urls[r]: n for r, n in wire.items() if r in urls and not urls[r].startswith("data:")}


def compressed_sizes(path):
    data = open(path, "rb").read()
    br = subprocess.run(["brotli", "-c", "-q", "11", path], capture_output=True, check=True).stdout
    return len(data), len(gzip.compress(data, 9)), len(br)


def lighthouse(url, chromium):
    out = tempfile.mktemp(suffix=".json")
    flags = "--headless=new --no-sandbox" if os.geteuid() == 0 else "--headless=new"
    cmd = ["npx", "-y", "lighthouse@12.2.3", url, "--quiet", "--output=json", f"--output-path={out}",
           f"--chrome-path={chromium}", f"--chrome-flags={flags}",
           "--only-categories=performance,accessibility,best-practices,seo"]
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    report = json.load(open(out))
    os.remove(out)
    scores = {k: round(100 * v["score"]) if v["score"] is not None else None
              for k, v in report["categories"].items()}
    audits = report["audits"]
    timing = {k: audits[k].get("displayValue", "?") for k in
              ("first-contentful-paint", "largest-contentful-paint", "total-blocking-time", "speed-index",
               "cumulative-layout-shift")}
    failing = [f"{a}: {audits[a]['title']}" for c in ("best-practices",)
               for a in (r["id"] for r in report["categories"][c]["auditRefs"])
               if audits[a].get("score") is not None and audits[a]["score"] < 1]
    return scores, timing, failing


def main():
    args = sys.argv[1:]
    plain = "--plain" in args
    run_lighthouse = "--no-lighthouse" not in args
    rest = [a for a in args if not a.startswith("--")]
    site = os.path.abspath(rest[0] if rest else os.path.join(ROOT, "build", "web"))
    chromium = os.environ.get("CHROMIUM") or shutil.which("chromium")
    if not chromium:
        raise SystemExit("no chromium on PATH (run ./setup.sh, or set CHROMIUM)")
    server, base = serve(site, plain)
    try:
        browser = Chromium(chromium)
        try:
            _, wire = browser.visit(base)
        finally:
            browser.close()
        print(f"first visit of {base} ({'plain server' if plain else 'tools/web_serve.py'}): {len(wire)} requests")
        totals = [0, 0, 0, 0]
        for url, n in sorted(wire.items()):
            name = urllib.parse.urlparse(url).path.lstrip("/") or "index.html"
            path = os.path.join(site, name)
            raw, gz, br = compressed_sizes(path) if os.path.isfile(path) else (0, 0, 0)
            for i, v in enumerate((raw, gz, br, n)):
                totals[i] += v
            print(f"  {name:40} raw {raw:>9,}  gzip {gz:>9,}  brotli {br:>9,}  wire {n:>9,}")
        print(f"  {'total':40} raw {totals[0]:>9,}  gzip {totals[1]:>9,}  brotli {totals[2]:>9,}  "
              f"wire {totals[3]:>9,}")

        frames = []
        for _ in range(3):
            browser = Chromium(chromium)
            try:
                browser.page.call("Network.setCacheDisabled", cacheDisabled=True)
                browser.page.call("Network.emulateNetworkConditions", **SLOW)
                first, _ = browser.visit(base)
                frames.append(first)
            finally:
                browser.close()
        print(f"first frame at 1.6 Mbps / 150 ms: {statistics.median(frames) / 1000:.1f} s "
              f"(median of {', '.join(f'{f / 1000:.1f}' for f in frames)})")

        if run_lighthouse:
            # Three runs: Lighthouse's scores move from run to run.
            performance = []
            for _ in range(3):
                scores, timing, failing = lighthouse(base, chromium)
                performance.append(scores["performance"])
                print("lighthouse 12.2.3 mobile: " + ", ".join(f"{k} {v}" for k, v in scores.items()))
                print("  " + ", ".join(f"{k} {v}" for k, v in timing.items()))
                for f in failing:
                    print(f"  best practices, not passed: {f}")
            got = sorted(p for p in performance if p is not None)
            print(f"lighthouse performance: median {statistics.median(got) if got else 'none'} "
                  f"of {performance} (none: it could not find a largest contentful paint)")
    finally:
        server.terminate()
        server.wait()


if __name__ == "__main__":
    main()
