#!/usr/bin/env bash
# Builds Reelside and runs every test: the unit tests in a Debug build and in
# a build with AddressSanitizer and UndefinedBehaviorSanitizer, then smoke
# runs of the real executable (headless, a bad flag, and a real window under
# Xvfb whose screenshot must show a picture), the browser build in a headless
# chromium (tools/web_test.sh), then each libFuzzer target for a minute. The
# benchmarks are built, not run.
# With CI=true warnings are errors.
set -euo pipefail
cd "$(dirname "$0")"

./setup.sh

# Set both ways: the build directories remember the last setting otherwise.
extra=(-DREELSIDE_WERROR=OFF)
if [ "${CI:-}" = "true" ]; then
  extra=(-DREELSIDE_WERROR=ON)
fi

for preset in debug sanitize; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" "${extra[@]}"
  cmake --build --preset "$preset"
  echo "== $preset: tests"
  ctest --preset "$preset"
done

game=build/debug/reelside

echo "== smoke: headless run"
"$game" --headless --seed 7 --frames 600

echo "== smoke: a bad flag is refused with exit code 2"
set +e
"$game" --frames ten 2>build/debug/bad-flag.txt
code=$?
set -e
if [ "$code" -ne 2 ] || ! grep -q -- "--frames" build/debug/bad-flag.txt; then
  echo "smoke: expected exit code 2 naming --frames, got $code: $(cat build/debug/bad-flag.txt)" >&2
  exit 1
fi

echo "== smoke: a replay plays the same game twice, headless and in the window"
scenario=tests/app/replays/miami_five_spins.jsonl
for run in headless-1 headless-2 window; do
  dir=build/debug/replay-$run
  rm -rf "$dir"
  mkdir -p "$dir"
  if [ "$run" = window ]; then
    SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" "$game" --replay "$scenario" --data-dir "$dir" --spin-log "$dir/spins.jsonl"
  else
    "$game" --headless --replay "$scenario" --data-dir "$dir" --spin-log "$dir/spins.jsonl"
  fi
done
if [ "$(grep -c '^{"spin":' build/debug/replay-headless-1/spins.jsonl)" -ne 5 ] ||
  ! grep -q '^{"seed":7,"machine":"miami"' build/debug/replay-headless-1/spins.jsonl; then
  echo "smoke: the scenario should log its machine and five spins" >&2
  exit 1
fi
for run in headless-2 window; do
  cmp build/debug/replay-headless-1/spins.jsonl "build/debug/replay-$run/spins.jsonl"
  cmp build/debug/replay-headless-1/PlayerData.brn "build/debug/replay-$run/PlayerData.brn"
done

echo "== smoke: a recorded run replays; a bad replay file is refused with its line and exit code 2"
"$game" --headless --seed 5 --screen classic --frames 90 --record build/debug/recorded.jsonl
"$game" --headless --replay build/debug/recorded.jsonl
printf '{"replay":1}\n{"frame":30,"press":"No Such Button"}\n' >build/debug/bad-replay.jsonl
set +e
"$game" --headless --replay build/debug/bad-replay.jsonl 2>build/debug/bad-replay.txt
code=$?
set -e
if [ "$code" -ne 2 ] || ! grep -q "line 2" build/debug/bad-replay.txt; then
  echo "smoke: expected exit code 2 naming line 2, got $code: $(cat build/debug/bad-replay.txt)" >&2
  exit 1
fi

echo "== smoke: the machines' maths, and a bad machine refused with exit code 2"
build/debug/reelside-maths exact miami
set +e
build/debug/reelside-maths exact vegas 2>build/debug/bad-machine.txt
code=$?
set -e
if [ "$code" -ne 2 ] || ! grep -q "vegas" build/debug/bad-machine.txt; then
  echo "smoke: expected exit code 2 naming vegas, got $code: $(cat build/debug/bad-machine.txt)" >&2
  exit 1
fi

echo "== smoke: a real window under Xvfb"
shot=build/debug/smoke.png
rm -f "$shot"
# The dummy sound driver runs the sound device's thread without a sound card.
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" "$game" --frames 120 --screenshot "$shot"
python3 tools/check_screenshot.py "$shot"

echo "== smoke: every screen in the window"
for screen in menu classic miami soccer lottery options wheel chests shop; do
  shot=build/debug/smoke-$screen.png
  rm -f "$shot"
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" "$game" --frames 30 --screen "$screen" --screenshot "$shot"
  python3 tools/check_screenshot.py "$shot"
done

echo "== smoke: the window again, in the sanitizer build"
# The system's graphics and D-Bus libraries keep a few allocations to the end;
# leak checking would report those, memory errors are still caught.
shot=build/sanitize/smoke.png
rm -f "$shot"
ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
  build/sanitize/reelside --frames 60 --screenshot "$shot"
python3 tools/check_screenshot.py "$shot"

echo "== install: the release build into a fresh prefix, started from another folder"
# Warnings are errors in the two builds above; GCC 12's optimiser reports
# false -Wrestrict warnings inside std::string at -O3, so not here.
cmake --preset release -DREELSIDE_WERROR=OFF
cmake --build --preset release
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install build/release --prefix "$prefix"
(cd / && "$prefix/bin/reelside" --headless --frames 60)
for f in bin/reelside share/reelside/game.json share/reelside/icon.png \
  share/icons/hicolor/256x256/apps/org.reelside.Reelside.png; do
  test -f "$prefix/$f" || { echo "install: $f is missing" >&2; exit 1; }
done
desktop-file-validate "$prefix/share/applications/org.reelside.Reelside.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/org.reelside.Reelside.metainfo.xml"

tools/web_test.sh

echo "== fuzz: each target for 60 s from its seed corpus; any finding fails"
tools/fuzz.sh 60

echo "== all tests passed"
