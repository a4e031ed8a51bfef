#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz": clang with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for SECONDS (default 60) from its
# seed corpus in fuzz/corpus/<name>/. Exits non-zero on any finding; the input
# that found it is left as build/fuzz/findings/<name>/crash-* (or leak-*,
# timeout-*), to be copied to tests/fuzz_regressions/<name>/ once mended.
# Prints execs per second and total execs per target. FORK=N runs N worker
# processes per target (libFuzzer's -fork) for long runs.
# Each target's inputs are capped near the size of the files it reads, so
# that time goes to many inputs rather than to long ones: a settings file or
# a save is a few hundred bytes, a replay a few lines, and the smallest whole
# game data about 3 KB.
#   tools/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=()
  for d in fuzz/corpus/*/; do targets+=("$(basename "$d")"); done
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

max_len() {
  case "$1" in
    game_data) echo 4096 ;;
    replay_reader) echo 1024 ;;
    *) echo 512 ;;
  esac
}

status=0
for name in "${targets[@]}"; do
  work="build/fuzz/corpus/$name"
  findings="build/fuzz/findings/$name"
  mkdir -p "$work" "$findings"
  log="build/fuzz/$name.log"
  echo "== fuzz: $name for ${seconds}s"
  # The repository's seeds are read, never written: new inputs go to $work.
  if ! "build/fuzz/fuzz/fuzz_$name" "$work" "fuzz/corpus/$name" \
      -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings/" \
      -max_len="$(max_len "$name")" -fork="${FORK:-0}" -rss_limit_mb=2048 -timeout=10 >"$log" 2>&1; then
    echo "fuzz: $name found a fault; its input is in $findings/:" >&2
    grep -E '^==|ERROR|SUMMARY|runtime error' "$log" | head -20 >&2 || true
    status=1
  fi
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  if [ "${FORK:-0}" -gt 0 ]; then
    # The workers' own stats are each one job's; the parent's last status line has the total.
    total=$(tr '\r' '\n' <"$log" | grep -E '^#[0-9]+: cov' | tail -1 || true)
    execs=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$total")
    secs=$(sed -E 's/.* time: ([0-9]+)s.*/\1/' <<<"$total")
    [ -n "$execs" ] && [ -n "$secs" ] && [ "$secs" -gt 0 ] && rate=$((execs / secs))
  fi
  echo "fuzz: $name: ${execs:-?} execs, ${rate:-?} execs/s"
done
exit $status
