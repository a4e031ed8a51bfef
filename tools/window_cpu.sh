#!/usr/bin/env bash
# Measures what the game in its window costs the machine, under Xvfb with the
# dummy sound driver: the percent of one core it uses over 20 seconds idle and
# over 20 seconds of autoplay, and the wall time of a run that stops after its
# first frame (start-up to the first frame shown, plus closing the window).
# The CPU figures are user plus system time of the game's process (its
# rendering threads included) over its wall time; the X server is not counted.
#
# Usage: tools/window_cpu.sh [GAME] [SECONDS]
#   GAME defaults to build/release/reelside, SECONDS to 20.
#   SDL_RENDER_DRIVER, if set, picks the renderer as SDL reads it.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/release/reelside}
seconds=${2:-20}
frames=$((seconds * 60))
[ -x "$game" ] || { echo "window_cpu: no game at $game (build it first)" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "window_cpu: xvfb-run is missing (./setup.sh installs it)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs the game under Xvfb with the given flags and prints "cpu% wall_s".
measure() {
  local out="$work/time.txt"
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
    /usr/bin/time -f "%U %S %e" -o "$out" "$game" --data-dir "$work/data" "$@" >/dev/null
  awk '{ wall = $3 > 0 ? $3 : 0.001; printf "%.1f %.3f\n", ($1 + $2) / wall * 100, $3 }' "$out"
}

mkdir -p "$work/data"
read -r idle _ < <(measure --seed 7 --frames "$frames")
read -r play _ < <(measure --seed 7 --frames "$frames" --autoplay 1000000 --cash 100000000000000)
read -r _ first < <(measure --seed 7 --frames 1)
printf 'idle window:        %6.1f %% of one core over %d s\n' "$idle" "$seconds"
printf 'autoplay in window: %6.1f %% of one core over %d s\n' "$play" "$seconds"
printf 'first frame run:    %6.0f ms (start, one frame, close)\n' "$(awk -v s="$first" 'BEGIN { print s * 1000 }')"
