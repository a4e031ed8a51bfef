#!/usr/bin/env python3
"""Fails when the game shows the player a text that is written in the code
instead of coming from the message catalogues (data/po/*.po).

It reads the C++ of the game's layers and finds the string literals that
reach the screen: the text argument of the scene kit's builders (label,
badge, navCaption, worldText and the screens' own helpers), of setText and
setUnavailable, texts given to the fields that hold a caption, and any
literal in capitals ("LOTTERY", "BIG WIN") wherever it stands. A literal
that is not a word (digits, "+", "x", a format) may stay; they are the
allow-list below. It also checks that every key the code asks the catalogue
for is in each catalogue, and that the catalogues hold the same messages.

  tools/check_words.py [--count] [ROOT]
  tools/check_words.py --self-test
--count prints the number of texts found and lists them, and succeeds;
--self-test runs the check on planted trees.
"""
import pathlib
import re
import sys

LAYERS = ["app", "ui", "machine", "player", "bonus", "quests", "effects"]

# Calls whose argument at this index (from 0) is shown as it stands.
SHOWN_ARGUMENT = {
    "label": 5,
    "badge": 1,
    "navCaption": 2,
    "worldText": 3,
    "setText": 0,
    "setUnavailable": 0,
    "showNotice": 1,
    "showCash": 3,
    "notification": 4,
    "bubble": 6,
}
# Fields that hold a text the player reads.
SHOWN_FIELD = re.compile(r"(?:\.|->|\b)(caption|ready|waiting|text|title)\s*=\s*(\"(?:[^\"\\]|\\.)*\")")

# Literals that are not words.
ALLOWED = {"", "+", "-", "x", "X", "?", "−", "/", " / ", " -\n", "+ ", "- ", " %", ":", "%g", "%lld:%02lld:%02lld",
           "%lld:%02lld", "00:00", "\\n", "\n"}
NOT_A_WORD = re.compile(r"^[0-9 .,:/%+\-x×−]*$|^0123456789ABCDEF$")
# A key of the catalogue ("menu.title") or a placeholder's name ("level").
KEY = re.compile(r"^[a-z][a-z0-9_]*(\.[a-z0-9_]+)*$")
# A literal in capitals: two capitals in a row and no lower-case letter.
CAPITALS = re.compile(r"[A-Z]{2}")
LOWER = re.compile(r"[a-z]")
FORMAT = re.compile(r"%[-+ #0-9.]*[a-z]+")
# A sentence: words that end in a stop, or stand on more than one line.
SENTENCE = re.compile(r"^[A-Z][^\n]*\s\S.*([.!?;]|\n.*)$", re.S)
# Command-line help and messages on the terminal are not the screen's.
TERMINAL_FILES = {"app/main.cpp", "app/game/app_options.cpp"}
# Lines that name objects or log, where capitals are no text of the screen.
NOT_SHOWN = re.compile(r"#include|\b(?:log|note)\(|assert\(|createObject\(|addChild\(|find\(|fprintf\(|error\s*=")

# A piece of a sentence glued to a number.
GLUED = re.compile(r'("(?=[A-Z])(?:[^"\\\n]|\\.)*[A-Za-z]{2}(?:[^"\\\n]|\\.)*")\s*\+\s*(?:platform::)?(?:amountText|countText)')
# A named text ("kHighestStake") holding words.
CONSTANT = re.compile(r'\bconst\s+char\s*\*\s*(?:const\s+)?k[A-Z]\w*\s*=\s*("(?=[A-Z])[^"\n]*\s[^"\n]*")')
STRING = re.compile(r'"(?:[^"\\\n]|\\.)*"')
# The catalogue's own calls take keys.
CATALOGUE_CALL = re.compile(r"\bwords::(text|plural|data)\(\s*\"((?:[^\"\\]|\\.)*)\"")


def strip_comments(src):
    """The source with comments blanked (strings kept), line breaks kept."""
    out, i, n = [], 0, len(src)
    while i < n:
        c = src[i]
        if src.startswith("//", i):
            j = src.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif src.startswith("/*", i):
            j = src.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", src[i:j]))
            i = j
        elif c == '"':
            m = STRING.match(src, i)
            j = m.end() if m else i + 1
            out.append(src[i:j])
            i = j
        elif c == "'":
            j = i + 1
            while j < n and src[j] != "'":
                j += 2 if src[j] == "\\" else 1
            out.append(src[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def arguments(src, open_at):
    """The arguments of the call whose "(" is at open_at: (start, end) pairs."""
    depth, i, start, args = 0, open_at, open_at + 1, []
    while i < len(src):
        c = src[i]
        if c == '"':
            m = STRING.match(src, i)
            i = m.end() if m else i + 1
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append((start, i))
                return args
        elif c == "," and depth == 1:
            args.append((start, i))
            start = i + 1
        i += 1
    return args


def decoded(literal):
    return literal[1:-1].replace('\\"', '"').replace("\\\\", "\\")


# The quests' keys: the machines send them and the game data names them;
# their titles on the screen are the data's.
QUEST_KEYS = set()


def fine(text):
    return text in ALLOWED or text in QUEST_KEYS or bool(NOT_A_WORD.match(text)) or bool(KEY.match(text))


def shown_texts(path, src):
    """(line, text) of each literal shown to the player without the catalogue."""
    code = strip_comments(src)
    # Keys handed to the catalogue are not texts.
    code = CATALOGUE_CALL.sub(lambda m: "words::" + m.group(1) + "(" + " " * (len(m.group(0)) - len(m.group(1)) - 8), code)
    found = {}

    def flag(at, literal):
        text = decoded(literal)
        if not fine(text):
            found[at] = (code.count("\n", 0, at) + 1, text)

    for name, index in SHOWN_ARGUMENT.items():
        for m in re.finditer(r"\b" + name + r"\s*\(", code):
            args = arguments(code, m.end() - 1)
            if index < len(args):
                a, b = args[index]
                for s in STRING.finditer(code, a, b):
                    flag(s.start(), s.group(0))
    for m in CONSTANT.finditer(code):
        flag(m.start(1), m.group(1))
    for m in GLUED.finditer(code):
        flag(m.start(1), m.group(1))
    for m in SHOWN_FIELD.finditer(code):
        flag(m.start(2), m.group(2))
    for s in STRING.finditer(code):
        text = decoded(s.group(0))
        line_start = code.rfind("\n", 0, s.start()) + 1
        line = code[line_start:code.find("\n", s.start())]
        if NOT_SHOWN.search(line):
            continue
        words_only = FORMAT.sub("", text).replace("\\n", " ")
        if (CAPITALS.search(words_only) and not LOWER.search(words_only)) or SENTENCE.match(text):
            flag(s.start(), s.group(0))
    return sorted(found.values())


def catalogue(path):
    """The msgctxt/msgid pairs of a .po file."""
    pairs, ctxt = set(), None
    lines = path.read_text(encoding="utf-8").splitlines()
    i = 0
    while i < len(lines):
        line = lines[i]
        for word in ("msgctxt", "msgid"):
            if line.startswith(word + " "):
                value = decoded(line[len(word) + 1:].strip())
                while i + 1 < len(lines) and lines[i + 1].startswith('"'):
                    i += 1
                    value += decoded(lines[i].strip())
                if word == "msgctxt":
                    ctxt = value
                else:
                    if ctxt is not None:
                        pairs.add((ctxt, value))
                    ctxt = None
        i += 1
    return pairs


def check(root):
    """The problems of the tree at root, one line each."""
    return run(pathlib.Path(root), count=False)


def self_test():
    """A text planted in a label, in a setText and in a table of captions is
    each found; a key missing from a catalogue and a message missing from one
    are found; the same tree without them passes."""
    import tempfile
    po = ('msgid ""\nmsgstr ""\n"Language: {lang}\\n"\n\n'
          'msgctxt "menu.title"\nmsgid "CHOOSE A MACHINE"\nmsgstr "{title}"\n')
    clean = {
        "app/menu.cpp": 'label(c, "Menu Title", kTop, {0, 0}, {1, 1}, words::text("menu.title"), 64);\n'
                        'label(c, "Count", kTop, {0, 0}, {1, 1}, "0", 64);\n',
        "ui/panel.cpp": 'text->setText(words::text("menu.title", {{"cash", words::amount(n)}}));\n',
        "data/po/en.po": po.format(lang="en", title="CHOOSE A MACHINE"),
        "data/po/pl.po": po.format(lang="pl", title="WYBIERZ MASZYNĘ"),
    }
    planted = [
        ("app/menu.cpp", 'label(c, "Title", kTop, {0, 0}, {1, 1}, "SHOP", 64);\n'),
        ("ui/panel.cpp", 'text->setText("A spin costs " + platform::amountText(n));\n'),
        ("app/nav.cpp", 'const Nav navs[] = {{"Menu Wheel", "WHEEL"}};\n'),
        ("app/menu.cpp", 'label(c, "Hint", kTop, {0, 0}, {1, 1}, words::text("menu.hint"), 64);\n'),
        ("data/po/pl.po", po.format(lang="pl", title="X").replace("menu.title", "menu.other")),
    ]
    failures = []

    def problems_of(files):
        with tempfile.TemporaryDirectory() as d:
            for name, text in files.items():
                path = pathlib.Path(d) / name
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text, encoding="utf-8")
            return check(d)

    if problems_of(clean):
        failures.append("the clean tree fails: " + "; ".join(problems_of(clean)))
    for name, text in planted:
        files = dict(clean)
        files[name] = text if name.endswith(".po") else files.get(name, "") + text
        if not problems_of(files):
            failures.append(f"not found: {text.strip()!r} in {name}")
    for f in failures:
        print(f, file=sys.stderr)
    return 1 if failures else 0


def main(argv):
    if "--self-test" in argv:
        return self_test()
    count = "--count" in argv
    rest = [a for a in argv if a != "--count"]
    root = pathlib.Path(rest[0] if rest else pathlib.Path(__file__).resolve().parent.parent)
    problems = run(root, count)
    if count:
        return 0
    for p in problems:
        print(p, file=sys.stderr)
    return 1 if problems else 0


def run(root, count):
    """The problems found under root; with count, prints the texts instead."""
    import json
    try:
        QUEST_KEYS.update(q.get("key", "") for q in json.loads((root / "data" / "game.json").read_text())["quests"])
    except (OSError, ValueError, KeyError, TypeError):
        pass
    problems, texts = [], []
    used_keys = {}
    for layer in LAYERS:
        for path in sorted((root / layer).rglob("*.cpp")) + sorted((root / layer).rglob("*.h")):
            src = path.read_text(encoding="utf-8")
            rel = path.relative_to(root)
            if str(rel) in TERMINAL_FILES:
                continue
            for line, text in shown_texts(path, src):
                texts.append(f"{rel}:{line}: {text!r}")
            for m in CATALOGUE_CALL.finditer(strip_comments(src)):
                if m.group(1) != "data":
                    used_keys.setdefault(decoded('"' + m.group(2) + '"'), f"{rel}:{src.count(chr(10), 0, m.start()) + 1}")
    if count:
        print("\n".join(texts))
        print(f"{len(texts)} texts shown to the player are written in the code")
        return []
    problems += [t + " is shown without the catalogue (data/po/*.po)" for t in texts]
    po_dir = root / "data" / "po"
    catalogues = {p.name: catalogue(p) for p in sorted(po_dir.glob("*.po"))}
    if "en.po" not in catalogues:
        problems.append(f"{po_dir}/en.po: missing")
    else:
        english = catalogues["en.po"]
        contexts = {c for c, _ in english}
        for key, where in sorted(used_keys.items()):
            if key not in contexts:
                problems.append(f"{where}: the key \"{key}\" is not in data/po/en.po")
        for name, pairs in catalogues.items():
            for c, i in sorted(english - pairs):
                problems.append(f"data/po/{name}: has no message \"{c}\" \"{i}\" of en.po")
            for c, i in sorted(pairs - english):
                problems.append(f"data/po/{name}: the message \"{c}\" \"{i}\" is not in en.po")
    return problems


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
