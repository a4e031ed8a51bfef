#!/usr/bin/env bash
# Builds Reelside (release) and starts it in its window. Flags go to the game:
# ./run.sh --help lists them.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec ./build/release/reelside "$@"
