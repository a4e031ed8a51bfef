#!/usr/bin/env python3
"""Fair-play figures from a reelside spin log (--spin-log FILE).

Reads the JSON lines the game writes and prints how much of the stakes the
machine returned: line wins over stakes taken (free spins take no stake, so
their wins count towards the return), the share of paying and big-win spins,
and how often free spins and multipliers came up.

Usage: tools/spin_log_stats.py spins.jsonl [more.jsonl ...]
"""
import json
import sys


def stats(path):
    head = None
    spins = staked = won = paying = big = free = multiplied = 0
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            try:
                row = json.loads(line)
            except json.JSONDecodeError as e:
                sys.exit(f"{path}:{n}: not a JSON line ({e})")
            if head is None:
                head = row
                continue
            if "spin" not in row:
                continue  # a level-up or quest line
            spins += 1
            if not row["free"]:
                staked += row["stake"]
            else:
                free += 1
            won += row["win"]
            paying += row["win"] > 0
            big += row["win"] >= 8 * row["stake"] and row["win"] > 0
            multiplied += bool(row["multipliers"])
    if head is None or spins == 0:
        sys.exit(f"{path}: no spins in the log")
    rtp = won / staked if staked else float("nan")
    print(f"{path}: machine {head['machine']}, seed {head['seed']}, {spins} spins "
          f"({free} free), return {rtp:.2%}, paying {paying / spins:.1%}, "
          f"big wins {big / spins:.2%}, multiplied {multiplied}")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    for path in sys.argv[1:]:
        stats(path)


if __name__ == "__main__":
    main()
