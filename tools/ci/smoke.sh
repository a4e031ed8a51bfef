#!/usr/bin/env bash
# Headless smoke runs of the real executable: a seeded run, a bad flag, a
# recorded run replayed, a bad replay file, and the maths tool with a good and
# a bad machine. Each refusal must exit with code 2 and name what is wrong.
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
