#!/usr/bin/env bash
# Headless smoke runs of the real executable: a seeded run, a bad flag, a
# recorded run replayed, a bad replay file, the maths tool with a good and
# a bad machine, and a machine added by game data alone through every screen.
# Each refusal must exit with code 2 and name what is wrong.
#   tools/ci/smoke.sh [BUILD_DIR]    (default build/sanitize)
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build/sanitize}
game=$build/reelside
work=$build/smoke
rm -rf "$work"
mkdir -p "$work"

# Runs COMMAND..., which must fail with exit code 2 and say WORD on stderr.
refused() {
  local word=$1 code=0
  shift
  "$@" 2>"$work/refused.txt" || code=$?
  if [ "$code" -ne 2 ] || ! grep -q -- "$word" "$work/refused.txt"; then
    echo "smoke: expected exit code 2 naming $word from $*, got $code: $(cat "$work/refused.txt")" >&2
    exit 1
  fi
}

echo "== smoke: headless run"
"$game" --headless --seed 7 --frames 600

echo "== smoke: a bad flag is refused with exit code 2"
refused --frames "$game" --frames ten

echo "== smoke: a recorded run replays; a bad replay file is refused with its line and exit code 2"
"$game" --headless --seed 5 --screen classic --frames 90 --record "$work/recorded.jsonl"
"$game" --headless --replay "$work/recorded.jsonl"
printf '{"replay":1}\n{"frame":30,"press":"No Such Button"}\n' >"$work/bad-replay.jsonl"
refused "line 2" "$game" --headless --replay "$work/bad-replay.jsonl"

echo "== smoke: the machines' maths, and a bad machine refused with exit code 2"
"$build/reelside-maths" exact miami
refused no-such-machine "$build/reelside-maths" exact no-such-machine

# The tests' game data adds a fourth machine, "reef", with the data file alone.
fourth=tests/data/four_machines.json
echo "== smoke: the fourth machine of $fourth, headless, through every screen"
for screen in $(python3 tools/game_data_names.py screens "$fourth"); do
  "$game" --headless --game-data "$fourth" --screen "$screen" --frames 30
done
"$game" --headless --game-data "$fourth" --machine reef --seed 5 --autoplay 400 --claim-quests --cash 1000000 \
  --spin-log "$work/reef.jsonl"
# A free-spin series, both of its multipliers, and its quests counted and claimed.
for want in '"free":true' '"multipliers":\[2,4\]' '"quest":"claimed","slot":[0-9],"key":"Octopus garden!"' \
  '"quest":"claimed","slot":[0-9],"key":"Deep dive!"' '"quest":"claimed","slot":[0-9],"key":"Riding the wave!"'; do
  grep -q "$want" "$work/reef.jsonl" || { echo "smoke: the reef run logged no $want" >&2; exit 1; }
done
for bonus in lottery wheel chests shop; do
  "$game" --headless --game-data "$fourth" --bonus "$bonus" --autoplay 2 --tickets 5 --diamonds 100 --chests 2
done
refused "unknown machine 'reef'" "$game" --headless --machine reef --frames 3
"$build/reelside-maths" report --data "$fourth" --spins 100000 --out "$work/reef-report" | tee "$work/reef-report.txt"
grep -q '^| reef |' "$work/reef-report.txt"
