#!/usr/bin/env bash
# The browser build, checked in a real browser: builds the web preset, serves
# build/web on 127.0.0.1 and drives a headless chromium (tools/web_check.py)
# through the shipped replay scenario and 300 autoplayed spins on each
# machine, whose spin logs and saves must equal the desktop headless run's
# byte for byte; every screen's picture; five spins tapped with pointer
# events; and the save still there after the browser restarts on the same
# profile. Then the folder as a host ships it and the page installed and
# offline (tools/web_offline_check.py): the pre-compressed files, the
# manifest and icons, the fonts against the game's strings, a first visit
# with no console error, a reload with the server stopped, a new version. Compares with the reelside of the desktop build named by its
# argument (default build/debug; build it first).
# CHROMIUM names the browser (default: chromium on PATH). With --build-only
# it builds the page and checks nothing, so CI can build it beside other work.
set -euo pipefail
cd "$(dirname "$0")/.."

build_web() {
  echo "== web: configure and build"
  local extra=(-DREELSIDE_WERROR=OFF)
  if [ "${CI:-}" = "true" ]; then
    extra=(-DREELSIDE_WERROR=ON)
  fi
  cmake --preset web "${extra[@]}" >/dev/null
  cmake --build --preset web
}
if [ "${1:-}" = "--build-only" ]; then
  build_web
  exit 0
fi

chromium=${CHROMIUM:-$(command -v chromium || true)}
if [ -z "$chromium" ]; then
  echo "web: no chromium on PATH (run ./setup.sh, or set CHROMIUM)" >&2
  exit 1
fi
desktop=${1:-build/debug}/reelside
[ -x "$desktop" ] || { echo "web: $desktop is missing: build its preset first" >&2; exit 1; }

build_web

out=build/web-check
rm -rf "$out"
mkdir -p "$out/desktop"

# name, then the page's query; the same run on the desktop takes the flags.
runs=(
  "replay|replay=replays/miami_five_spins.jsonl|--replay tests/app/replays/miami_five_spins.jsonl"
)
for m in $(python3 tools/game_data_names.py machines); do
  runs+=("$m-300|machine=$m&seed=17&autoplay=300&cash=100000000|--machine $m --seed 17 --autoplay 300 --cash 100000000")
done
# The fourth machine of the tests' game data, on a copy of the page that serves that file.
fourth=tests/data/four_machines.json
runs+=("reef-300|four:machine=reef&seed=17&autoplay=300&cash=100000000|--game-data $fourth --machine reef --seed 17 --autoplay 300 --cash 100000000")
for r in "${runs[@]}"; do
  IFS='|' read -r name query flags <<<"$r"
  dir=$out/desktop/$name
  mkdir -p "$dir"
  # shellcheck disable=SC2086
  "$desktop" --headless $flags --data-dir "$dir" --spin-log "$dir/spins.jsonl" >"$dir/out.txt" 2>&1
done

# A port of our own on the loopback address only.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
# The page, and a copy of it whose game data is cut short.
cp -r build/web "$out/broken-site"
head -c 300 build/web/game.json >"$out/broken-site/game.json"
cp -r build/web "$out/four-site"
cp "$fourth" "$out/four-site/game.json"
python3 -m http.server "$port" --bind 127.0.0.1 --directory build >"$out/server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/web/index.html')" 2>/dev/null && break
  sleep 0.1
done

played=()
for r in "${runs[@]}"; do
  IFS='|' read -r name query _ <<<"$r"
  case $query in
    four:*) played+=("$name=http://127.0.0.1:$port/${out#build/}/four-site/index.html?${query#four:}") ;;
    *) played+=("$name=$query") ;;
  esac
done
python3 tools/web_check.py "$chromium" "http://127.0.0.1:$port/web" "http://127.0.0.1:$port/${out#build/}/broken-site" \
  "$out" "${played[@]}"

for r in "${runs[@]}"; do
  IFS='|' read -r name _ _ <<<"$r"
  cmp "$out/desktop/$name/spins.jsonl" "$out/$name.spins.jsonl"
  cmp "$out/desktop/$name/PlayerData.brn" "$out/$name.brn"
  echo "web: $name: spin log and save equal the desktop's"
done

spins=$(grep -c '^{"spin":' "$out/taps.spins.jsonl" || true)
if [ "$spins" -ne 5 ] || ! grep -q '^{"seed":[0-9]*,"machine":"classic"' "$out/taps.spins.jsonl"; then
  echo "web: five taps on the spin button should log the classic machine and five spins, got $spins" >&2
  exit 1
fi
if [ ! -s "$out/taps.brn" ] || ! cmp "$out/taps.brn" "$out/reloaded.brn"; then
  echo "web: the save after the taps did not survive a restart of the browser" >&2
  exit 1
fi
echo "web: five tapped spins logged; the save survived a restart of the browser"

# fontTools is Debian's python3-fonttools, for Debian's own Python.
system_python=/usr/bin/python3
[ -x "$system_python" ] || system_python=python3
"$system_python" tools/web_offline_check.py "$chromium" build/web "$out/offline"
