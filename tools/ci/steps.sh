# The step runner of ./test.sh, sourced by it. A step is one command, most
# often a script in tools/ci/; its output goes to build/ci/<step>.log and the
# screen shows one line per step with its wall and CPU time.
#   step NAME COMMAND...    runs a step and waits for it; if it fails, the run
#                           ends once the steps already started have ended
#   start NAME COMMAND...   starts a step beside the steps already started
#   start_long NAME COMMAND...
#                           starts a step that runs on beside the next waves:
#                           wait_steps leaves it, only finish waits for it
#   wait_steps              waits for the started steps (a failure is kept)
#   finish                  waits for every step; fails the run if any failed
# A failed step prints the end of its log.

ci_dir=build/ci
rm -rf "$ci_dir"
mkdir -p "$ci_dir"
ci_pids=()
ci_long_pids=()
ci_failed=0

# The log file of step NAME: its name in lower case, runs of other characters as "-".
ci_log() {
  local slug
  slug=$(printf '%s' "$1" | tr 'A-Z' 'a-z' | tr -cs 'a-z0-9' '-')
  printf '%s/%s.log' "$ci_dir" "${slug%-}"
}

ci_run() {
  local name=$1 log
  shift
  log=$(ci_log "$name")
  local status=0
  /usr/bin/time -f "%e %U %S" -o "$log.time" "$@" >"$log" 2>&1 </dev/null || status=$?
  local wall user sys
  read -r wall user sys < <(tail -n 1 "$log.time")
  local cpu
  cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.0f", u + s }')
  if [ "$status" -eq 0 ]; then
    printf '== ok     %-58s %5.0f s wall %6s s CPU\n' "$name" "$wall" "$cpu"
  else
    printf '== FAILED %-58s %5.0f s wall %6s s CPU (exit code %s)\n' "$name" "$wall" "$cpu" "$status"
    echo "---- the end of $log:"
    tail -n 60 "$log"
    echo "----"
  fi
  return "$status"
}

step() {
  if ! ci_run "$@"; then
    ci_failed=1
    finish
  fi
}

start() {
  ci_run "$@" &
  ci_pids+=($!)
}

start_long() {
  ci_run "$@" &
  ci_long_pids+=($!)
}

wait_steps() {
  local pid
  for pid in "${ci_pids[@]}"; do
    wait "$pid" || ci_failed=1
  done
  ci_pids=()
}

finish() {
  wait_steps
  local pid
  for pid in "${ci_long_pids[@]}"; do
    wait "$pid" || ci_failed=1
  done
  ci_long_pids=()
  if [ "$ci_failed" -ne 0 ]; then
    echo "== some steps failed; their logs are in $ci_dir/" >&2
    exit 1
  fi
}
