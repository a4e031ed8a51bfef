#!/usr/bin/env python3
"""The layers of the source tree: a file includes only files of its own folder
and of the layers below it (docs/architecture.md draws them).

    tools/check_layers.py [SOURCE_DIR]   every include of every .h and .cpp
    tools/check_layers.py --self-test    the check itself, on planted trees

Prints each include that reaches up or sideways, and fails with exit code 1
when there is one; a file in a folder with no layer, or an include of a
project file that is not there, fails it too.
"""
import os
import re
import sys
import tempfile

# Bottom first. A folder on a row may include its own files and those of the
# rows below, never a folder beside it on its own row. A file belongs to the
# longest folder here that holds it (machine/maths is not machine).
LAYERS = [
    ["platform"],             # the engine: scene, frame loop, sequences, UI, input, sound device, files
    ["machine/maths"],        # the rules of a spin as pure functions: the random source only
    ["audio", "effects"],     # the sound player and synthesiser; pop-ups, pulses, click-to-skip, loading icon
    ["player"],               # the wallet, its save, the settings
    ["bonus", "quests"],      # lottery, wheel, chests, shop, adverts; the quest slots
    ["machine"],              # one slot machine: reels, stake, evaluation, win presentation
    ["ui", "platform/sdl", "platform/web"],  # navigation, menu, social panel, machine feedback; the SDL2 and web backends
    ["app"],                  # the scene's assembly, the game data, the logs, main()
    ["tools", "bench", "fuzz"],
    ["tests"],
]
# Folders the compiler also searches (target_include_directories in CMake).
INCLUDE_DIRS = [".", "tests", "bench"]
SOURCES = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def unit_of(rel):
    """The folder of LAYERS that holds `rel` and its row, or (None, None)."""
    best = (None, None)
    for row, units in enumerate(LAYERS):
        for u in units:
            if (rel + "/").startswith(u + "/") and (best[0] is None or len(u) > len(best[0])):
                best = (u, row)
    return best


def resolve(root, rel, kind, name):
    """The project file an include names, relative to root, or None for a system header."""
    here = [os.path.dirname(rel)] if kind == '"' else []
    for d in here + INCLUDE_DIRS:
        path = os.path.normpath(os.path.join(d, name))
        if os.path.isfile(os.path.join(root, path)):
            return path
    return None


def check(root):
    faults = []
    for top, dirs, files in os.walk(root):
        # Hidden folders and build trees (any folder CMake configured) are not sources.
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and d != "build"
                         and not os.path.exists(os.path.join(top, d, "CMakeCache.txt")))
        for f in sorted(files):
            if not f.endswith(SOURCES):
                continue
            rel = os.path.relpath(os.path.join(top, f), root)
            unit, row = unit_of(rel)
            if unit is None:
                faults.append(f"{rel}: its folder has no layer (add it to LAYERS in tools/check_layers.py)")
                continue
            with open(os.path.join(root, rel), encoding="utf-8") as src:
                text = src.read()
            for m in INCLUDE.finditer(text):
                line = text.count("\n", 0, m.start()) + 1
                target = resolve(root, rel, m.group(1), m.group(2))
                if target is None:
                    if m.group(1) == '"':
                        faults.append(f"{rel}:{line}: includes {m.group(2)}, which is not in the tree")
                    continue
                tunit, trow = unit_of(target)
                if tunit == unit or (trow is not None and trow < row):
                    continue
                where = "beside it" if trow == row else "above it"
                faults.append(f"{rel}:{line}: {unit}/ includes {target}, a layer {where} ({tunit}/)")
    return faults


def self_test():
    """A planted upward include, a sideways one and an unknown folder are each
    found; the same tree without them passes."""
    clean = {
        "platform/scene.h": "",
        "player/wallet.h": '#include "platform/scene.h"\n#include <vector>\n',
        "bonus/shop.cpp": '#include "player/wallet.h"\n',
        "quests/quest.cpp": '#include "player/wallet.h"\n',
        "ui/menu.h": '#include "bonus/../player/wallet.h"\n',
        "machine/maths/rules.h": '#include "platform/scene.h"\n',
        "machine/slot.cpp": '#include "machine/maths/rules.h"\n#include "quests/quest.cpp"\n',
    }
    planted = dict(clean)
    planted["player/wallet.cpp"] = '#include "player/wallet.h"\n#include "ui/menu.h"\n'
    planted["quests/chest.cpp"] = '#include "bonus/shop.cpp"\n'
    planted["machine/maths/odds.cpp"] = '#include "machine/slot.cpp"\n'
    planted["extras/x.cpp"] = ""
    expected = [
        "extras/x.cpp: its folder has no layer",
        "machine/maths/odds.cpp:1: machine/maths/ includes machine/slot.cpp, a layer above it (machine/)",
        "player/wallet.cpp:2: player/ includes ui/menu.h, a layer above it (ui/)",
        "quests/chest.cpp:1: quests/ includes bonus/shop.cpp, a layer beside it (bonus/)",
    ]
    for files, want in ((clean, []), (planted, expected)):
        with tempfile.TemporaryDirectory() as root:
            for rel, text in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(rel)), exist_ok=True)
                with open(os.path.join(root, rel), "w", encoding="utf-8") as f:
                    f.write(text)
            got = check(root)
        if len(got) != len(want) or any(not g.startswith(w) for g, w in zip(got, want)):
            print("self-test: expected", want, "got", got, sep="\n  ")
            return 1
    print("self-test: the planted includes are found, the clean tree passes")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    faults = check(root)
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} include(s) against the layers (docs/architecture.md)", file=sys.stderr)
        return 1
    print("layers: every include reaches only its own folder or a layer below")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
