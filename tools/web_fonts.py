#!/usr/bin/env python3
"""The page's fonts, cut down to the characters the game draws, and the
check that every string the game can show is covered by them.

  web_fonts.py --root SRC --chars CHARS --strings STRINGS --out DIR FONT...

CHARS (app/web/font_characters.txt) names the characters the page's fonts
keep: one code point or range a line ("U+0020..U+007E", "U+2212"), "#"
starts a comment. STRINGS (app/web/font_strings.txt) names where the game's
text lives: one glob a line relative to SRC ("**" for any depth), "#" starts
a comment; a JSON file gives every string value in it, a C++ source every
string literal. Each FONT is cut to CHARS (with fontTools) and written to DIR
under its own name. Then every collected string is checked against the cut
fonts: a character one of them lacks fails the build with a line naming the
file, the string and the character. Characters the colour emoji font draws
(the symbols, as on the desktop) are not the text fonts' to carry.

Run it with the Python that has fontTools (Debian's python3-fonttools is
for /usr/bin/python3).
"""
import argparse
import glob
import hashlib
import json
import logging
import os
import sys

try:
    from fontTools import subset
    from fontTools.ttLib import TTFont
except ImportError:
    raise SystemExit(f"font subset: {sys.executable} has no fontTools: install Debian's python3-fonttools "
                     "(./setup.sh) and run this with /usr/bin/python3")

EMOJI_FONT = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
# Joiners and selectors that only shape the emoji around them.
EMOJI_MARKS = {0x200D, 0xFE0E, 0xFE0F, 0x20E3}


def read_characters(path):
    """The code points CHARS names."""
    points = set()
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        word = line.split()[0]
        try:
            first, _, last = word.partition("..")
            lo = int(first.removeprefix("U+"), 16)
            hi = int(last.removeprefix("U+"), 16) if last else lo
        except ValueError:
            raise SystemExit(f"{path}:{number}: expected U+XXXX or U+XXXX..U+YYYY, got {word!r}")
        if hi < lo:
            raise SystemExit(f"{path}:{number}: the range {word} runs backwards")
        points.update(range(lo, hi + 1))
    return points


def read_globs(path):
    return [g for g in (line.split("#", 1)[0].strip() for line in open(path, encoding="utf-8")) if g]


def json_strings(value, where="$"):
    if isinstance(value, str):
        yield where, value
    elif isinstance(value, list):
        for i, v in enumerate(value):
            yield from json_strings(v, f"{where}[{i}]")
    elif isinstance(value, dict):
        for k, v in value.items():
            yield from json_strings(v, f"{where}.{k}")


SIMPLE_ESCAPES = {"n": 10, "t": 9, "r": 13, "0": 0, "a": 7, "b": 8, "f": 12, "v": 11, "\\": 92, '"': 34, "'": 39,
                  "?": 63}


def cpp_strings(text):
    """(line, string) for every string literal of a C++ source, its escapes
    decoded; literals that are not UTF-8 text (bytes of a file format) are
    left out."""
    i, n, line = 0, len(text), 1
    out = []
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif text.startswith("//", i):
            i = text.find("\n", i)
            i = n if i < 0 else i
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            line += text.count("\n", i, j)
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not text[i - 1].isalnum() or
                                                         text[i - 1] in "8uUL"):
            open_at = text.find("(", i + 2)
            delim = text[i + 2:open_at]
            end = text.find(")" + delim + '"', open_at)
            body = text[open_at + 1:end]
            out.append((line, body))
            line += body.count("\n")
            i = end + len(delim) + 2
        elif c == "'":
            # A digit separator (1'000'000) or a character literal.
            k = i
            while k > 0 and (text[k - 1].isalnum() or text[k - 1] in "'."):
                k -= 1
            if k < i and text[k].isdigit():
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
        elif c == '"':
            j, raw = i + 1, bytearray()
            while j < n and text[j] != '"':
                if text[j] == "\\":
                    e = text[j + 1]
                    if e in SIMPLE_ESCAPES:
                        raw.append(SIMPLE_ESCAPES[e])
                        j += 2
                    elif e == "x":
                        k = j + 2
                        while k < n and text[k] in "0123456789abcdefABCDEF":
                            k += 1
                        raw.append(int(text[j + 2:k], 16) & 0xFF)
                        j = k
                    elif e in "uU":
                        width = 4 if e == "u" else 8
                        raw += chr(int(text[j + 2:j + 2 + width], 16)).encode()
                        j += 2 + width
                    elif e in "01234567":
                        k = j + 1
                        while k < n and k < j + 4 and text[k] in "01234567":
                            k += 1
                        raw.append(int(text[j + 1:k], 8) & 0xFF)
                        j = k
                    elif e == "\n":
                        line += 1
                        j += 2
                    else:
                        raw += e.encode()
                        j += 2
                else:
                    raw += text[j].encode()
                    j += 1
            try:
                out.append((line, raw.decode("utf-8")))
            except UnicodeDecodeError:
                pass
            i = j + 1
        else:
            i += 1
    return out


def collect(root, globs):
    """(file, where, string) for every string in the files the globs name."""
    found = []
    for pattern in globs:
        paths = sorted(glob.glob(os.path.join(root, pattern), recursive=True))
        if not paths:
            raise SystemExit(f"font strings: {pattern!r} names no file under {root}")
        for path in paths:
            name = os.path.relpath(path, root)
            if path.endswith(".json"):
                try:
                    data = json.load(open(path, encoding="utf-8"))
                except ValueError as e:
                    raise SystemExit(f"font strings: {name}: not JSON: {e}")
                found += [(name, where, s) for where, s in json_strings(data)]
            else:
                found += [(name, f"line {ln}", s) for ln, s in cpp_strings(open(path, encoding="utf-8").read())]
    return found


def emoji_points():
    if not os.path.exists(EMOJI_FONT):
        return set()
    return {p for p in TTFont(EMOJI_FONT, lazy=True).getBestCmap() if p > 0xFF}


def uncovered(strings, covered, emoji):
    """A line for each string with a character the fonts lack."""
    problems = []
    for name, where, s in strings:
        missing = sorted({ord(ch) for ch in s
                          if ord(ch) >= 0x20 and ord(ch) not in covered and ord(ch) not in emoji
                          and ord(ch) not in EMOJI_MARKS})
        if missing:
            chars = ", ".join(f"'{chr(p)}' (U+{p:04X})" for p in missing)
            problems.append(f"{name}: {where}: {json.dumps(s, ensure_ascii=False)} has {chars}, "
                            "which the page's fonts lack")
    return problems


def cut(font_path, points, out_path):
    logging.getLogger("fontTools.subset").setLevel(logging.ERROR)  # tables it drops, by name
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    font = subset.load_font(font_path, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=points)
    subsetter.subset(font)
    subset.save_font(font, out_path, options)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--root", required=True)
    ap.add_argument("--chars", required=True)
    ap.add_argument("--strings", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("fonts", nargs="+")
    a = ap.parse_args()
    points = read_characters(a.chars)
    os.makedirs(a.out, exist_ok=True)
    # A cut is made again only when the font or the characters change.
    key = hashlib.sha256(open(a.chars, "rb").read() + subset.__file__.encode())
    covered = None
    for font_path in a.fonts:
        out_path = os.path.join(a.out, os.path.basename(font_path))
        stamp = out_path + ".key"
        k = key.copy()
        k.update(open(font_path, "rb").read())
        if not (os.path.exists(out_path) and os.path.exists(stamp) and open(stamp).read() == k.hexdigest()):
            cut(font_path, points, out_path)
            with open(stamp, "w") as f:
                f.write(k.hexdigest())
        cmap = set(TTFont(out_path, lazy=True).getBestCmap())
        covered = cmap if covered is None else covered & cmap
    problems = uncovered(collect(a.root, read_globs(a.strings)), covered, emoji_points())
    for p in problems:
        print(f"font subset: {p}: add the character to {os.path.relpath(a.chars, a.root)}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
