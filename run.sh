#!/usr/bin/env bash
# Builds Reelside (release) and starts it in its window. Flags go to the game:
# ./run.sh --help lists them. ./run.sh --web builds the browser build instead
# and serves it on 127.0.0.1.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
if [ "${1:-}" = "--web" ]; then
  # The browser build, served on this machine only; any free port unless PORT says.
  cmake --preset web >/dev/null
  cmake --build --preset web
  port=${PORT:-$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')}
  echo "Reelside: open http://127.0.0.1:$port/ in a browser (Ctrl-C stops the server)"
  # Sends the pre-compressed files and the caching headers a real host would.
  exec python3 tools/web_serve.py --port "$port" build/web
fi
cmake --preset release >/dev/null
# The game alone: the tests, tools and benchmarks are for ./test.sh.
cmake --build --preset release --target reelside
exec ./build/release/reelside "$@"
