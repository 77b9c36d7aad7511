#!/usr/bin/env bash
# Measures the program's own CPU as a user runs it: a real window on a virtual X display, connected
# to a pseudo-terminal that a feeder writes in 10 ms chunks, with "Plot Data" checked. For each
# case the program is started afresh, connected, left to settle, and then its utime + stime from
# /proc/<pid>/stat are read across a window of SECONDS. Cases run interleaved, RUNS times each;
# the table shows the mean and the spread in percent of one core, and the mean number of times
# per second that a thread of the program was woken (its voluntary context switches).
#
# Usage: bench/cpu_load.sh [case ...]   cases: idle, 50, 300, mixed300 (default: all four)
# Environment: RUNS (5), SECONDS_PER_RUN (20), SETTLE (3), TRAZELINE_BIN (a Release build made
# here in build/rel when unset, with the tarnik-sim that names the virtual-port folder), PERF_DATA (when set, each run's window is also recorded with
# perf into PERF_DATA.<case>.<run>; the recording itself costs the program some CPU).
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
RUNS=${RUNS:-5}
WINDOW=${SECONDS_PER_RUN:-20}
SETTLE=${SETTLE:-3}
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(idle 50 300 mixed300)

for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || { echo "cpu_load: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done

if [ -z "${TRAZELINE_BIN:-}" ]; then
  cmake -S "$ROOT" -B "$ROOT/build/rel" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTRAZELINE_TESTS=OFF -DTRAZELINE_BENCH=OFF >/dev/null
  cmake --build "$ROOT/build/rel" --target trazeline tarnik-sim >/dev/null
  TRAZELINE_BIN=$ROOT/build/rel/trazeline
fi
if [ ! -x "$TRAZELINE_BIN" ]; then
  echo "cpu_load: no program at $TRAZELINE_BIN (TRAZELINE_BIN)" >&2
  exit 1
fi
TRAZELINE_BIN=$(realpath "$TRAZELINE_BIN") # the runs start in a scratch folder

work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
# The virtual-port folder, from the simulator built with the program (or the one installed).
sim=$(dirname "$TRAZELINE_BIN")/apps/tarnik-sim/tarnik-sim
[ -x "$sim" ] || sim=$(command -v tarnik-sim) ||
  { echo "cpu_load: no tarnik-sim beside $TRAZELINE_BIN or on the path" >&2; exit 1; }
ports=$("$sim" --ports-folder)
# Xvfb picks a free display number itself and writes it to the file descriptor given.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp ${XVFB_FBDIR:+-fbdir "$XVFB_FBDIR"} \
  3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
program=
feeder=
# Ends the program and the feeder of the current run.
stop_run() {
  [ -n "$program" ] && { kill "$program" 2>/dev/null; wait "$program" 2>/dev/null; } || true
  # KILL: a feeder blocked writing to a program that stopped reading may not see TERM at once.
  [ -n "$feeder" ] && { kill -KILL "$feeder" 2>/dev/null; wait "$feeder" 2>/dev/null; } || true
  program=
  feeder=
}
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null || true
  [ -n "$feeder" ] && kill -KILL "$feeder" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "cpu_load: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -1 "$work/display")
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Times any thread of the program went to sleep and was woken again (all its threads).
wakeups() { awk '/^voluntary_ctxt_switches/ {s += $2} END {print s}' /proc/"$1"/task/*/status; }

# Prints the CPU percentage of one run of a case and its wake-ups per second.
measure() {
  local case=$1 rate kind=analog
  case $case in
    idle) rate=0 ;;
    mixed*) rate=${case#mixed}; kind=mixed ;;
    *) rate=$case ;;
  esac
  rm -f "$ports"/*
  python3 "$ROOT/bench/pty_feeder.py" --folder "$ports" --rate "$rate" --kind "$kind" >"$work/feeder.out" &
  feeder=$!
  for _ in $(seq 50); do grep -q ready "$work/feeder.out" && break; sleep 0.1; done
  (cd "$work" && exec "$TRAZELINE_BIN") >/dev/null 2>>"$work/program.err" &
  program=$!
  local win
  if ! win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Trazeline' | head -1) ||
    [ -z "$win" ]; then
    echo "cpu_load: no window of the program appeared during the $case run; its errors:" >&2
    tail -5 "$work/program.err" >&2
    stop_run
    return 1
  fi
  sleep 5.5 # the splash closes after five seconds
  xdotool windowfocus --sync "$win"
  xdotool key --clearmodifiers alt+c
  sleep 0.3
  xdotool key --clearmodifiers alt+p
  kill -USR1 "$feeder"
  sleep "$SETTLE"
  local before after= woken woke=
  before=$(cpu_ticks "$program")
  woken=$(wakeups "$program")
  if [ -n "${PERF_DATA:-}" ]; then
    perf record -q -g --call-graph dwarf,16384 -F "${PERF_FREQ:-499}" -o "$PERF_DATA.$case.$run" -p "$program" \
      -- sleep "$WINDOW" >/dev/null 2>&1
  else
    sleep "$WINDOW"
  fi
  after=$(cpu_ticks "$program" 2>/dev/null) || true
  woke=$(wakeups "$program" 2>/dev/null) || true
  # A second window of the program is a message box: the overload stop (the machine was too busy
  # to keep up) or a failure. The port is closed then, and the figure would mean nothing.
  local windows
  windows=$(xdotool search --onlyvisible --name '^Trazeline' 2>/dev/null | wc -l)
  stop_run
  if [ -z "$after" ]; then
    echo "cpu_load: the program ended during the $case run; its errors:" >&2
    tail -5 "$work/program.err" >&2
    return 1
  fi
  if [ "$windows" -gt 1 ]; then
    echo "cpu_load: a message box opened during the $case run (overload stop?); run left out" >&2
    return 1
  fi
  awk -v d=$((after - before)) -v w=$((${woke:-0} - woken)) -v hz="$ticks_per_second" \
    -v s="$WINDOW" 'BEGIN { printf "%.2f %.0f\n", 100 * d / hz / s, w / s }'
}

declare -A results
for run in $(seq "$RUNS"); do
  for c in "${cases[@]}"; do
    # In this shell, not a subshell, so that the cleanup sees the program and feeder it started.
    measure "$c" >"$work/result" || continue
    read -r value woke <"$work/result"
    results[$c]="${results[$c]:-} $value:$woke"
    echo "run $run/$RUNS  $c: $value % of a core, $woke wake-ups/s" >&2
  done
done

printf '\n| case | runs | mean %% of a core | min | max | wake-ups/s |\n|---|---|---|---|---|---|\n'
for c in "${cases[@]}"; do
  echo "${results[$c]:-}" | tr ' ' '\n' | awk -F: -v c="$c" 'NF {
      n++; s += $1; w += $2; if (n == 1 || $1 < lo) lo = $1; if (n == 1 || $1 > hi) hi = $1 }
    END { if (n) printf "| %s | %d | %.2f | %.2f | %.2f | %.0f |\n", c, n, s / n, lo, hi, w / n
          else printf "| %s | 0 | - | - | - | - |\n", c }'
done
