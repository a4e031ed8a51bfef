#!/usr/bin/env python3
"""The glossary keeps up with the code: every name in the code's headers that
is not English (a word of the short list below in it) has its row in
docs/glossary.md.

    tools/check_glossary.py [SOURCE_DIR]   the headers against the glossary
    tools/check_glossary.py --list [FILE...]  every such name in FILEs (default:
                                           the headers), with where it is
    tools/check_glossary.py --self-test    the check itself, on a planted tree

Exit code 1, naming the missing names and where they are, when one is missing.
"""
import os
import re
import sys
import tempfile

# The game's words that are not English, as the code spells them (Polish
# without its accents), and the English words its names misspell. A name holding
# one of these, as a word of its own, must be in the glossary. Words too short
# to tell from English or from a one-letter variable ("o", "co", "ten", "za")
# are left out: the names holding them hold another word of the list too.
FOREIGN = """
    aktywuj biblioteka cel cena czworka diamenty dol dopasowanie ikon ile ilosc
    informacja kostka kredyty kup manadzer maszyn maszyny nagroda nagrode
    nagrody nie okien okno piatka pliku poziom poziomow poziomu pozycja produkt
    produktu rodzaj ruch skrzynki szansa trojka ustaw wczytania wlaczony wsk
    wskaznik wskaznika wyboru wybranej wygrano wyrownaj zaile zakupie zmien
    znaleziono
    buton describtion draging gones indexs kash klick lotery lottert revard
    spining winmultiplicator
""".split()
FOREIGN_SET = set(FOREIGN)

IDENT = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
# Comments and literals are not names: a comment may quote a log line, which
# the glossary lists, but the check looks at names only.
NOT_CODE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def words(name):
    """The words of a name: split at underscores, at a capital and at digits."""
    out = []
    for part in name.split("_"):
        out += re.findall(r"[A-Z]+(?![a-z])|[A-Z]?[a-z]+", part)
    return [w.lower() for w in out]


def foreign_names(text):
    return {n for n in IDENT.findall(NOT_CODE.sub(" ", text)) if FOREIGN_SET.intersection(words(n))}


def headers(root):
    for top, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and d != "build"
                         and not os.path.exists(os.path.join(top, d, "CMakeCache.txt")))
        for f in sorted(files):
            if f.endswith(".h"):
                yield os.path.relpath(os.path.join(top, f), root)


def glossary_names(path):
    """The names the glossary gives: each `name` in backticks in the first cell
    of a row of a table that says where its names are (a "Where" column)."""
    names = set()
    header = None  # the header row of the table the line is in
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.startswith("|"):
                header = None
                continue
            if header is None:
                header = line
                continue
            m = re.match(r"\|\s*((?:`[^`]+`[\s,/]*)+)\|", line)
            if m and "| Where |" in header:
                names.update(re.findall(r"`([^`]+)`", m.group(1)))
    return names


def found_in(root, files):
    where = {}
    for rel in files:
        with open(os.path.join(root, rel), encoding="utf-8") as f:
            for n in foreign_names(f.read()):
                where.setdefault(n, []).append(rel)
    return where


def missing_names(root):
    where = found_in(root, headers(root))
    listed = glossary_names(os.path.join(root, "docs", "glossary.md"))
    return where, sorted((n for n in where if n not in listed), key=str.lower)


def self_test():
    """A header's new Polish name is found missing; its comments and strings
    are not names; a row for it mends the glossary."""
    header = ('// zmienPoziom: a comment, not a name.\nstruct Produkt { int Ilosc; const char* s = "Wygrano"; };\n'
              "void Kup();\nvoid reloadFile();\n")
    # The words' table says nowhere where its names are: its `Kup` does not count.
    rows = ("| Word | Meaning |\n| --- | --- |\n| `Kup` | buy |\n\n"
            "| Name | Meaning | Where |\n| --- | --- | --- |\n| `Produkt`, `Ilosc` | product, amount | here |\n")
    for extra, want in (("", ["Kup"]), ("| `Kup` | buy | here |\n", [])):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "bonus"))
            os.makedirs(os.path.join(root, "docs"))
            with open(os.path.join(root, "bonus", "product.h"), "w", encoding="utf-8") as f:
                f.write(header)
            with open(os.path.join(root, "docs", "glossary.md"), "w", encoding="utf-8") as f:
                f.write(rows + extra)
            got = missing_names(root)[1]
        if got != want:
            print("self-test: expected", want, "missing, got", got)
            return 1
    print("self-test: the planted name is found missing, and its row mends it")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if argv[1:2] == ["--list"]:
        root = "."
        where = found_in(root, argv[2:] or list(headers(root)))
        for n in sorted(where, key=str.lower):
            print(n, " ".join(where[n]))
        return 0
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    where, missing = missing_names(root)
    for n in missing:
        print(f"{n}: not in docs/glossary.md (in {', '.join(where[n])})")
    if missing:
        print(f"{len(missing)} name(s) of the headers missing from docs/glossary.md", file=sys.stderr)
        return 1
    print(f"glossary: all {len(where)} names of the headers that are not English are in docs/glossary.md")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
