#!/usr/bin/env python3
"""Prints the names a game data file gives its machines, or every screen's
name in screen order (the menu, the machines, then the screens after them),
one per line, for the scripts that run each of them:
    tools/game_data_names.py machines|screens [FILE]    (default data/game.json)
"""
import json
import os
import sys

# The screens that are not machines, as --screen names them.
MENU = "menu"
AFTER_MACHINES = ["lottery", "options", "wheel", "chests", "shop"]


def machines(path):
    with open(path, encoding="utf-8") as f:
        return [m["machine_name"] for m in json.load(f)["machines"]]


def screens(path):
    return [MENU] + machines(path) + AFTER_MACHINES


def main(argv):
    if len(argv) not in (2, 3) or argv[1] not in ("machines", "screens"):
        sys.stderr.write(__doc__)
        return 2
    path = argv[2] if len(argv) == 3 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "game.json")
    for name in (machines if argv[1] == "machines" else screens)(path):
        print(name)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
