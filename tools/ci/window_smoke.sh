#!/usr/bin/env bash
# The game in a real window under Xvfb: a replay that must play the same game
# as it does headless, then the start screen and every other screen, each of
# whose screenshots must show a picture. The windows open one after another:
# each run has an X server of its own, and two servers started at once could
# pick the same display number.
#   tools/ci/window_smoke.sh [BUILD_DIR]    (default build/sanitize)
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build/sanitize}
game=$build/reelside
work=$build/window-smoke
rm -rf "$work"
mkdir -p "$work"

# The dummy sound driver runs the sound device's thread without a sound card.
# The system's graphics and D-Bus libraries keep a few allocations to the
# end; leak checking would report those, memory errors are still caught.
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=0
# The window runs keep their save in a home of their own, never the player's
# (the game takes XDG_DATA_HOME only as an absolute path).
mkdir -p "$work/home"
XDG_DATA_HOME=$(cd "$work/home" && pwd)
export XDG_DATA_HOME
window() { xvfb-run -a -s "-screen 0 1280x720x24" "$game" "$@"; }

echo "== smoke: a replay plays the same game twice, headless and in the window"
scenario=tests/app/replays/miami_five_spins.jsonl
for run in headless-1 headless-2 window; do
  dir=$work/replay-$run
  mkdir -p "$dir"
  if [ "$run" = window ]; then
    window --replay "$scenario" --data-dir "$dir" --spin-log "$dir/spins.jsonl"
  else
    "$game" --headless --replay "$scenario" --data-dir "$dir" --spin-log "$dir/spins.jsonl"
  fi
done
first=$work/replay-headless-1
if [ "$(grep -c '^{"spin":' "$first/spins.jsonl")" -ne 5 ] ||
  ! grep -q '^{"seed":7,"machine":"miami"' "$first/spins.jsonl"; then
  echo "smoke: the scenario should log its machine and five spins" >&2
  exit 1
fi
for run in headless-2 window; do
  cmp "$first/spins.jsonl" "$work/replay-$run/spins.jsonl"
  cmp "$first/PlayerData.brn" "$work/replay-$run/PlayerData.brn"
done

echo "== smoke: a real window under Xvfb, started with no save"
window --frames 120 --screenshot "$work/start.png"
python3 tools/check_screenshot.py "$work/start.png"
test -f "$XDG_DATA_HOME/reelside/PlayerData.brn" || {
  echo "smoke: the window run left no save in $XDG_DATA_HOME/reelside" >&2
  exit 1
}

echo "== smoke: every screen in the window"
for screen in $(python3 tools/game_data_names.py screens); do
  window --frames 30 --screen "$screen" --screenshot "$work/$screen.png"
  python3 tools/check_screenshot.py "$work/$screen.png"
done

# A machine the tests' game data adds, played in the window as the shipped ones are.
fourth=tests/data/four_machines.json
echo "== smoke: the fourth machine of $fourth in the window"
for screen in menu reef; do
  window --game-data "$fourth" --frames 30 --screen "$screen" --screenshot "$work/four-$screen.png"
  python3 tools/check_screenshot.py "$work/four-$screen.png"
done
window --game-data "$fourth" --machine reef --seed 5 --autoplay 5 --cash 100000 --data-dir "$work/four-autoplay" \
  --spin-log "$work/four-autoplay.jsonl" --screenshot "$work/four-autoplay.png"
python3 tools/check_screenshot.py "$work/four-autoplay.png"
if [ "$(grep -c '^{"spin":' "$work/four-autoplay.jsonl")" -ne 5 ] ||
  ! grep -q '^{"seed":5,"machine":"reef"' "$work/four-autoplay.jsonl"; then
  echo "smoke: the window's autoplay should log the reef machine and 5 spins" >&2
  exit 1
fi
