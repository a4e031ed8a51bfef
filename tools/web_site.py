#!/usr/bin/env python3
"""Gathers the web page's folder from the linked program and the sources:

  web_site.py --source SRC --program DIR --work DIR --out SITE

- the program (DIR/reelside.js, DIR/reelside.wasm) and the fonts (DejaVu
  Sans and Sans Bold, cut down to the characters the game draws by
  tools/web_fonts.py, which also fails the build when a string the game can
  show has a character they lack) under names that carry their content's
  hash, reelside.0123456789ab.wasm: a browser or a CDN may keep them for
  ever, and a page never mixes two versions;
- the page (app/web/index.html), its service worker (app/web/sw.js) and
  its manifest (app/web/manifest.webmanifest), in which {{NAME}} stands for
  the address of the file NAME, {{bytes:NAME}} for its size and
  {{data:NAME.png}} for the picture itself (a data: address); the service
  worker's {{version}} is a hash of every file it keeps, {{files}} their
  list;
- the game data, the icons drawn by tools/make_icon.py (192 and 512 pixels,
  and the 180 pixels of an apple-touch-icon on the game's background) and
  the shipped replays;
- beside every file but the PNG pictures its gzip (-9) and brotli (-q 11)
  compressions, NAME.gz and NAME.br, for a server that sends them as they
  are (tools/web_serve.py, or the nginx and Apache settings of
  docs/web.md).

Anything else in SITE (an older build's files) is removed. Files that did
not change are left as they were, with their times, so a browser's
revalidation finds them unchanged. DIR/work keeps the cut fonts and the
icons between builds.
"""
import argparse
import base64
import glob
import gzip
import hashlib
import json
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import web_fonts  # noqa: E402

DEJAVU = "/usr/share/fonts/truetype/dejavu"
FONTS = ["DejaVuSans.ttf", "DejaVuSans-Bold.ttf"]
BACKGROUND = "#1b0b2e"  # the menu's backdrop: the manifest's colours and the loading screen's
ICONS = [("icon-192.png", 192, None), ("icon-512.png", 512, None), ("apple-touch-icon.png", 180, BACKGROUND)]
TEMPLATE = re.compile(r"\{\{([a-z]+:)?([A-Za-z0-9_./-]+)\}\}")


def sha(data):
    return hashlib.sha256(data).hexdigest()


def hashed_name(name, data):
    stem, ext = os.path.splitext(name)
    return f"{stem}.{sha(data)[:12]}{ext}"


def fill(template, where, names, sizes, extra, files=None):
    def one(m):
        kind, key = m.group(1), m.group(2)
        if kind == "bytes:" and key in sizes:
            return str(sizes[key])
        if kind == "data:" and files and key in files and key.endswith(".png"):
            return "data:image/png;base64," + base64.b64encode(files[key]).decode()
        if not kind and key in extra:
            return extra[key]
        if not kind and key in names:
            return names[key]
        raise SystemExit(f"web site: {where}: {m.group(0)} names no file of the page")
    return TEMPLATE.sub(one, template)


def icon(work, source, name, size, background):
    """The icon, drawn again only when the drawing changes."""
    script = os.path.join(source, "tools", "make_icon.py")
    path = os.path.join(work, name)
    key = sha(open(script, "rb").read() + f"{size} {background}".encode())
    stamp = path + ".key"
    if not (os.path.exists(path) and os.path.exists(stamp) and open(stamp).read() == key):
        args = [sys.executable, script, path, str(size)] + ([background] if background else [])
        subprocess.run(args, check=True)
        with open(stamp, "w") as f:
            f.write(key)
    return open(path, "rb").read()


def write_if_changed(path, data):
    """Writes path unless it already holds data; whether it wrote."""
    if os.path.exists(path) and open(path, "rb").read() == data:
        return False
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".part"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)
    return True


def compress(path, data, changed):
    """NAME.gz and NAME.br beside NAME; their names."""
    gz, br = path + ".gz", path + ".br"
    write_if_changed(gz, gzip.compress(data, 9, mtime=0))
    # Brotli's best is slow on the .wasm: made again only when the file is newer.
    if changed or not os.path.exists(br) or os.path.getmtime(br) < os.path.getmtime(path):
        try:
            out = subprocess.run(["brotli", "-c", "-q", "11", path], capture_output=True, check=True).stdout
        except FileNotFoundError:
            raise SystemExit("web site: no brotli program: install Debian's brotli (./setup.sh)")
        write_if_changed(br, out)
    return [gz, br]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--source", required=True)
    ap.add_argument("--program", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    src, web = a.source, os.path.join(a.source, "app", "web")
    os.makedirs(a.work, exist_ok=True)

    # The fonts, cut and checked against the game's strings.
    fonts_dir = os.path.join(a.work, "fonts")
    cut = subprocess.run([sys.executable, os.path.join(HERE, "web_fonts.py"), "--root", src,
                          "--chars", os.path.join(web, "font_characters.txt"),
                          "--strings", os.path.join(web, "font_strings.txt"),
                          "--out", fonts_dir] + [os.path.join(DEJAVU, f) for f in FONTS])
    if cut.returncode:
        return cut.returncode

    files = {}  # name in the page -> bytes
    names = {}  # name in a template -> the address it is served at
    for name in ("reelside.js", "reelside.wasm"):
        files[name] = open(os.path.join(a.program, name), "rb").read()
    for f in FONTS:
        files[f"fonts/{f}"] = open(os.path.join(fonts_dir, f), "rb").read()
    for name in list(files):
        names[name] = hashed_name(name, files[name])
    files = {names[n]: d for n, d in files.items()}
    sizes = {n: len(files[names[n]]) for n in names}

    files["game.json"] = open(os.path.join(src, "data", "game.json"), "rb").read()
    for name, size, background in ICONS:
        files[name] = icon(a.work, src, name, size, background)
    for name in ["game.json", "manifest.webmanifest", "index.html"] + [i[0] for i in ICONS]:
        names.setdefault(name, name)
    colours = {"background": BACKGROUND}
    manifest = fill(open(os.path.join(web, "manifest.webmanifest"), encoding="utf-8").read(),
                    "manifest.webmanifest", names, sizes, colours)
    json.loads(manifest)  # a broken manifest stops the build, not the install
    files["manifest.webmanifest"] = manifest.encode()
    files["index.html"] = fill(open(os.path.join(web, "index.html"), encoding="utf-8").read(), "index.html",
                               names, sizes, colours, files).encode()

    # The service worker keeps every file the game needs to start, in a
    # cache named by their hash; the replays are fetched when asked for.
    kept = sorted(files)
    version = sha("".join(f"{n}\0{sha(files[n])}\n" for n in kept).encode())[:12]
    files["sw.js"] = fill(open(os.path.join(web, "sw.js"), encoding="utf-8").read(), "sw.js", names, sizes,
                          {"version": version, "files": json.dumps(kept)}).encode()
    for r in sorted(glob.glob(os.path.join(src, "tests", "app", "replays", "*.jsonl"))):
        files["replays/" + os.path.basename(r)] = open(r, "rb").read()

    out = os.path.abspath(a.out)
    written = set()
    for name, data in files.items():
        path = os.path.join(out, name)
        changed = write_if_changed(path, data)
        written.add(path)
        if not name.endswith(".png"):
            written.update(compress(path, data, changed))
    for root, dirs, leaves in os.walk(out, topdown=False):
        for leaf in leaves:
            if os.path.join(root, leaf) not in written:
                os.remove(os.path.join(root, leaf))
        for d in dirs:
            if not os.listdir(os.path.join(root, d)):
                os.rmdir(os.path.join(root, d))
    return 0


if __name__ == "__main__":
    sys.exit(main())
