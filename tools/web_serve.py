#!/usr/bin/env python3
"""Serves the web page's folder (build/web) as a static host should:

  web_serve.py [--port PORT] [--bind ADDRESS] SITE_DIR

- a file written beside its original pre-compressed (NAME.br, NAME.gz) is
  sent compressed when the browser accepts it (brotli first), with
  `Content-Encoding` and `Vary: Accept-Encoding`;
- files whose names carry their content's hash (reelside.0123456789ab.wasm)
  are cached for a year and never asked for again (`immutable`); everything
  else (index.html, the service worker, the manifest, the game data) is
  `no-cache`: the browser asks each time whether it changed, and a 304 says
  it did not;
- the types a page needs: `application/wasm`, `application/manifest+json`,
  `font/ttf`, JavaScript.

On 127.0.0.1 unless told otherwise; several requests at once (a thread
each). Ctrl-C stops it.
"""
import argparse
import functools
import http.server
import os
import re
import sys

HASHED = re.compile(r"\.[0-9a-f]{12}\.[A-Za-z0-9]+$")
TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".webmanifest": "application/manifest+json",
    ".ttf": "font/ttf",
    ".json": "application/json",
    ".jsonl": "application/jsonl",
    ".html": "text/html; charset=utf-8",
    ".png": "image/png",
}
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def cache_control(path):
    return "public, max-age=31536000, immutable" if HASHED.search(path) else "no-cache"


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?", 1)[0].endswith("/"):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            return super().send_head()
        accepted = {part.split(";")[0].strip() for part in self.headers.get("Accept-Encoding", "").split(",")}
        for encoding, suffix in ENCODINGS:
            if encoding in accepted and os.path.isfile(path + suffix):
                self.encoding = encoding
                return self.send_file(path, path + suffix)
        self.encoding = None
        return self.send_file(path, path)

    def send_file(self, path, sent):
        try:
            f = open(sent, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        st = os.fstat(f.fileno())
        since = self.headers.get("If-None-Match")
        tag = f'"{int(st.st_mtime_ns)}-{st.st_size}"'
        if since and tag in [t.strip() for t in since.split(",")]:
            f.close()
            self.send_response(304)
            self.send_header("ETag", tag)
            self.send_header("Cache-Control", cache_control(path))
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Length", str(st.st_size))
        if self.encoding:
            self.send_header("Content-Encoding", self.encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", cache_control(path))
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", self.date_time_string(st.st_mtime))
        self.end_headers()
        return f

    def log_message(self, format, *args):
        sys.stderr.write("%s %s\n" % (self.log_date_time_string(), format % args))


def main():
    ap = argparse.ArgumentParser(description="Serves the web page's folder with its pre-compressed files.")
    ap.add_argument("--port", type=int, default=8000)
    ap.add_argument("--bind", default="127.0.0.1")
    ap.add_argument("site")
    a = ap.parse_args()
    if not os.path.isfile(os.path.join(a.site, "index.html")):
        raise SystemExit(f"web_serve: {a.site} holds no index.html: build the page first (cmake --build --preset web)")
    handler = functools.partial(Handler, directory=a.site)
    server = http.server.ThreadingHTTPServer((a.bind, a.port), handler)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
