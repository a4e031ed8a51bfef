#!/usr/bin/env bash
# Measures the windowed game's memory under Xvfb with the dummy sound driver:
# an idle run on the "classic" machine and an autoplay run on it, each
# sampled every 100 ms from /proc (resident set, and its anonymous, file and
# shared parts), and prints each run's peak and the ratio of the autoplay
# peak to the idle one. A peak is the kernel's high-water mark of the
# resident set (VmHWM, what /usr/bin/time reports as maximum RSS), so a
# picture held for less than a sample still counts; the highest sample is
# printed beside it. The idle figure is the peak of the idle run, which
# settles within its first seconds.
#
# Usage: tools/window_memory.sh [GAME] [AUTOPLAY_FRAMES] [IDLE_FRAMES] [OUT_DIR] [FLAG...]
#   GAME defaults to build/release/reelside, AUTOPLAY_FRAMES to 36000 (ten
#   minutes at 60 frames a second), IDLE_FRAMES to 7200. With OUT_DIR the
#   samples are kept there (idle.tsv, autoplay.tsv: milliseconds since the
#   start, then VmRSS, RssAnon, RssFile, RssShmem and VmHWM in KiB), else
#   dropped.
#   FLAGs go to both runs (--game-data FILE compares two builds on the
#   same data). REELSIDE_WINDOW_MEMORY=1 in the environment has the game
#   write its own memory lines too (docs/window.md); they land in
#   OUT_DIR/*.log.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/release/reelside}
autoplay_frames=${2:-36000}
idle_frames=${3:-7200}
out=${4:-}
shift $(($# < 4 ? $# : 4))
extra=("$@")
[ -x "$game" ] || { echo "window_memory: no game at $game (build it first)" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "window_memory: xvfb-run is missing (./setup.sh installs it)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -n "$out" ]; then mkdir -p "$out"; else out=$work; fi

# The game's own process among the children of xvfb-run (the shell it starts
# the game from execs it, so the game is found by its executable).
game_pid() {
  local want
  want=$(readlink -f "$game")
  for p in $(pgrep -P "$1" 2>/dev/null) $(pgrep -g "$(ps -o pgid= "$1" | tr -d ' ')" 2>/dev/null); do
    [ "$(readlink -f "/proc/$p/exe" 2>/dev/null)" = "$want" ] && { echo "$p"; return 0; }
  done
  return 1
}

# Runs the game with the given flags, writes its samples to $out/NAME.tsv
# and prints its high-water mark and its highest sample, in KiB.
measure() {
  local name=$1
  shift
  local tsv="$out/$name.tsv" log="$out/$name.log"
  : >"$tsv"
  mkdir -p "$work/data-$name"
  setsid env SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
    "$game" --data-dir "$work/data-$name" "${extra[@]}" "$@" >"$log" 2>&1 &
  local runner=$! pid=""
  for _ in $(seq 200); do
    pid=$(game_pid "$runner") && break
    sleep 0.05
  done
  [ -n "$pid" ] || { wait "$runner" || true; echo "window_memory: the game did not start (see $log)" >&2; exit 1; }
  local start
  start=$(date +%s%3N)
  while [ -r "/proc/$pid/status" ]; do
    awk -v t=$(($(date +%s%3N) - start)) '
      /^VmRSS:/ { r = $2 } /^RssAnon:/ { a = $2 } /^RssFile:/ { f = $2 } /^RssShmem:/ { s = $2 } /^VmHWM:/ { h = $2 }
      END { if (r != "") printf "%d\t%d\t%d\t%d\t%d\t%d\n", t, r, a, f, s, h }' "/proc/$pid/status" >>"$tsv" 2>/dev/null || true
    sleep 0.1
  done
  wait "$runner" || { echo "window_memory: the $name run failed (see $log)" >&2; exit 1; }
  awk 'BEGIN { m = 0; h = 0 } $2 > m { m = $2 } $6 > h { h = $6 } END { print h, m }' "$tsv"
}

read -r idle idle_sampled < <(measure idle --machine classic --seed 5 --frames "$idle_frames")
read -r peak peak_sampled < <(measure autoplay --machine classic --autoplay 100000 --cash 100000000 --seed 5 \
  --frames "$autoplay_frames")
awk -v i="$idle" -v is="$idle_sampled" -v p="$peak" -v ps="$peak_sampled" -v fi="$idle_frames" \
  -v fp="$autoplay_frames" 'BEGIN {
  printf "idle window:     %6.1f MiB peak over %d frames (highest sample %.1f MiB)\n", i / 1024, fi, is / 1024
  printf "autoplay window: %6.1f MiB peak over %d frames (highest sample %.1f MiB)\n", p / 1024, fp, ps / 1024
  printf "ratio:           %6.2f (samples %.2f)\n", p / i, ps / is
}'
