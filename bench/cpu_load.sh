#!/usr/bin/env bash
# Measures the program's own CPU as a user runs it, beside the floor program in the same run: a
# real window on a virtual X display, connected to a pseudo-terminal that a feeder writes in 10 ms
# chunks, with "Plot Data" checked. For each case each program is started afresh, connected, left
# to settle, and then the time its threads spent on a CPU (/proc/<pid>/task/*/schedstat, in
# nanoseconds) is read across a window of SECONDS. Cases and programs run interleaved, RUNS times
# each; the tables show the mean and the spread in percent of one core, how many times per second
# a thread was woken (voluntary context switches), the peak resident memory, and the program's
# CPU against the floor's with the goals: at most 2x the floor at 50 and at 300 lines/s, and at
# most one wake-up a second while connected and idle. Exits non-zero when a goal is missed.
#
# Usage: bench/cpu_load.sh [case ...]   cases: idle, 50, 300, mixed300 (default: all four)
# Environment: RUNS (5), SECONDS_PER_RUN (20), SETTLE (3), TRAZELINE_BIN and FLOOR_BIN (Release
# builds made here in build/rel when unset, with the tarnik-sim that names the virtual-port
# folder; FLOOR_BIN=none measures the program alone), FEEDER_BIN (bench/pty_feeder.cpp, built
# there when unset),
# PERF_DATA (when set, each run's window of the program is also recorded with perf into
# PERF_DATA.<case>.<run>; the recording itself costs the program some CPU).
set -euo pipefail
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
RUNS=${RUNS:-5}
WINDOW=${SECONDS_PER_RUN:-20}
SETTLE=${SETTLE:-3}
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(idle 50 300 mixed300)

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "cpu_load: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done

if [ -z "${TRAZELINE_BIN:-}" ] || [ -z "${FLOOR_BIN:-}" ]; then
  cmake -S "$ROOT" -B "$ROOT/build/rel" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTRAZELINE_TESTS=OFF -DTRAZELINE_BENCH=ON >/dev/null
  cmake --build "$ROOT/build/rel" --target trazeline tarnik-sim trazeline_cpu_floor >/dev/null
  TRAZELINE_BIN=${TRAZELINE_BIN:-$ROOT/build/rel/trazeline}
  FLOOR_BIN=${FLOOR_BIN:-$ROOT/build/rel/bench/trazeline_cpu_floor}
fi
programs=(program)
declare -A bins=([program]=$TRAZELINE_BIN)
[ "$FLOOR_BIN" = none ] || { programs+=(floor); bins[floor]=$FLOOR_BIN; }
for p in "${programs[@]}"; do
  if [ ! -x "${bins[$p]}" ]; then
    echo "cpu_load: no $p at ${bins[$p]}" >&2
    exit 1
  fi
  bins[$p]=$(realpath "${bins[$p]}") # the runs start in a scratch folder
done

work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
# The virtual-port folder, from the simulator built with the program (or the one installed).
sim=$(dirname "${bins[program]}")/apps/tarnik-sim/tarnik-sim
[ -x "$sim" ] || sim=$(command -v tarnik-sim) ||
  { echo "cpu_load: no tarnik-sim beside ${bins[program]} or on the path" >&2; exit 1; }
ports=$("$sim" --ports-folder)
# The stream's writer, on the same pseudo-terminal code as tarnik-sim and the tests.
if [ -z "${FEEDER_BIN:-}" ]; then
  cmake -S "$ROOT" -B "$ROOT/build/rel" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTRAZELINE_TESTS=OFF -DTRAZELINE_BENCH=ON >/dev/null
  cmake --build "$ROOT/build/rel" --target trazeline_pty_feeder >/dev/null
  FEEDER_BIN=$ROOT/build/rel/bench/trazeline_pty_feeder
fi
feeder_bin=$(realpath "$FEEDER_BIN")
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

# For each thread of the program, "<thread id> <nanoseconds on a CPU> <times it went to sleep and
# was woken again>" (the ticks of /proc/<pid>/stat count in hundredths of a second, too coarse for
# a program that needs a few milliseconds a second). A thread may end while it is read.
threads() {
  local task ns woken
  for task in /proc/"$1"/task/*; do
    read -r ns _ <"$task/schedstat" 2>/dev/null || continue
    woken=$(awk '/^voluntary_ctxt_switches/ {print $2}' "$task/status" 2>/dev/null) || continue
    echo "${task##*/} $ns ${woken:-0}"
  done
}
# "<nanoseconds> <wake-ups>" between two readings, over the threads in both (a helper thread
# that Qt starts or ends meanwhile runs for moments only).
between() {
  awk 'NR == FNR { ns[$1] = $2; woke[$1] = $3; next }
       ($1 in ns) { d += $2 - ns[$1]; w += $3 - woke[$1] }
       END { printf "%.0f %.0f\n", d, w }' "$1" "$2"
}
# The program's peak resident memory in KiB.
peak_rss() { awk '/^VmHWM/ {print $2}' "/proc/$1/status"; }

# Prints the CPU percentage of one run of a case by one program, its wake-ups per second and its
# peak resident memory in MiB.
measure() {
  local case=$1 bin=$2 rate kind=analog
  case $case in
    idle) rate=0 ;;
    mixed*) rate=${case#mixed}; kind=mixed ;;
    *) rate=$case ;;
  esac
  rm -f "$ports"/*
  "$feeder_bin" --folder "$ports" --rate "$rate" --kind "$kind" >"$work/feeder.out" &
  feeder=$!
  for _ in $(seq 50); do grep -q ready "$work/feeder.out" && break; sleep 0.1; done
  (cd "$work" && exec "$bin") >/dev/null 2>>"$work/program.err" &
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
  local rss= alive=yes spent woke
  threads "$program" >"$work/before"
  if [ -n "${PERF_DATA:-}" ]; then
    perf record -q -g --call-graph dwarf,16384 -F "${PERF_FREQ:-499}" -o "$PERF_DATA.$case.$run" -p "$program" \
      -- sleep "$WINDOW" >/dev/null 2>&1
  else
    sleep "$WINDOW"
  fi
  threads "$program" >"$work/after"
  rss=$(peak_rss "$program" 2>/dev/null) || true
  # Ended (a zombie until the shell waits for it), or gone.
  case $(awk '/^State/ {print $2}' "/proc/$program/status" 2>/dev/null) in Z | X | "") alive= ;; esac
  # A second window of the program is a message box: the overload stop (the machine was too busy
  # to keep up) or a failure. The port is closed then, and the figure would mean nothing.
  local windows
  windows=$(xdotool search --onlyvisible --name '^Trazeline' 2>/dev/null | wc -l)
  stop_run
  if [ -z "$alive" ]; then
    echo "cpu_load: the program ended during the $case run; its errors:" >&2
    tail -5 "$work/program.err" >&2
    return 1
  fi
  if [ "$windows" -gt 1 ]; then
    echo "cpu_load: a message box opened during the $case run (overload stop?); run left out" >&2
    return 1
  fi
  read -r spent woke < <(between "$work/before" "$work/after")
  awk -v d="$spent" -v w="$woke" -v r="${rss:-0}" -v s="$WINDOW" \
    'BEGIN { printf "%.3f %.2f %.1f\n", 100 * d / 1e9 / s, w / s, r / 1024 }'
}

declare -A results
for run in $(seq "$RUNS"); do
  for c in "${cases[@]}"; do
    # Each run alternates which program goes first, so that neither always meets a warmer machine.
    order=("${programs[@]}")
    if [ $((run % 2)) -eq 0 ] && [ ${#programs[@]} -gt 1 ]; then order=(floor program); fi
    for p in "${order[@]}"; do
      # In this shell, not a subshell, so that the cleanup sees the program and feeder it started.
      measure "$c" "${bins[$p]}" >"$work/result" || continue
      read -r value woke rss <"$work/result"
      results[$p.$c]="${results[$p.$c]:-} $value:$woke:$rss"
      echo "run $run/$RUNS  $c  $p: $value % of a core, $woke wake-ups/s, peak RSS $rss MiB" >&2
    done
  done
done

# "mean min max wake-ups rss" of one program's runs of a case; "-" for each when none ran.
summary() {
  echo "${results[$1]:-}" | tr ' ' '\n' | awk -F: 'NF {
      n++; s += $1; w += $2; if ($3 > r) r = $3
      if (n == 1 || $1 < lo) lo = $1; if (n == 1 || $1 > hi) hi = $1 }
    END { if (n) printf "%.2f %.2f %.2f %.1f %.0f %d\n", s / n, lo, hi, w / n, r, n
          else print "- - - - - 0" }'
}

printf '\n| case | program | runs | mean %% of a core | min | max | wake-ups/s | peak RSS MiB |\n'
printf '|---|---|---|---|---|---|---|---|\n'
for c in "${cases[@]}"; do
  for p in "${programs[@]}"; do
    read -r mean lo hi woke rss n < <(summary "$p.$c")
    echo "| $c | $p | $n | $mean | $lo | $hi | $woke | $rss |"
  done
done

missed=0
printf '\n| case | goal | figure | met |\n|---|---|---|---|\n'
for c in "${cases[@]}"; do
  read -r mean _ _ woke _ n < <(summary "program.$c")
  goal= figure= met=
  case $c in
    idle)
      goal="at most 1 wake-up/s"
      figure="$woke wake-ups/s"
      # A window of SECONDS holds SECONDS + 1 ticks of a one-second timer when it starts just
      # before one.
      [ "$n" -gt 0 ] &&
        met=$(awk -v w="$woke" -v s="$WINDOW" 'BEGIN { print (w <= (s + 1) / s) ? "yes" : "no" }') ;;
    50 | 300)
      goal="at most 2x the floor"
      read -r floor _ _ _ _ fn < <(summary "floor.$c")
      if [ "$n" -gt 0 ] && [ "${fn:-0}" -gt 0 ]; then
        figure=$(awk -v a="$mean" -v b="$floor" 'BEGIN { printf "%.2fx", (b > 0) ? a / b : 0 }')
        met=$(awk -v a="$mean" -v b="$floor" 'BEGIN { print (b > 0 && a <= 2 * b) ? "yes" : "no" }')
      fi ;;
    *) continue ;;
  esac
  [ -n "$met" ] || { figure=${figure:--}; met="not measured"; }
  [ "$met" = yes ] || missed=1
  echo "| $c | $goal | $figure | $met |"
done
exit "$missed"
