#!/usr/bin/env bash
# Speed and memory figures, from the repository root:   bash bench/run.sh [--no-gui]
# The engine's speed against another commit's (bench/versus.sh): bash bench/run.sh --vs REV
# What checkpoints cost (bench/checkpoint.sh):                   bash bench/run.sh --checkpoint
# Exact figures of many cells at once (bench/exact-cells.sh):     bash bench/run.sh --exact-cells
#
# Builds a Release tree in build-bench, runs the engine benchmarks, then times
# terzine-sim against bench/floor.c (the least generator work an automatic
# spin needs) and reports peak memory for a short and a long run.
# Timings are the best of 5 runs, taken in turn so that both programs see the
# same machine load. With --no-gui the window's benchmarks are left out, and
# so is building Qt.

set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

GUI=ON
if [[ "${1:-}" == --vs ]]; then
    # Only the engine's speed, side by side with another commit's build.
    exec bash bench/versus.sh "${2:?usage: bash bench/run.sh --vs REV}"
elif [[ "${1:-}" == --checkpoint ]]; then
    # A study's speed with and without checkpoints, and the time to save a
    # checkpoint of 10 million games.
    exec bash bench/checkpoint.sh
elif [[ "${1:-}" == --exact-cells ]]; then
    # The ten risk levels' exact figures solved together, against one by one.
    exec bash bench/exact-cells.sh
elif [[ "${1:-}" == --no-gui ]]; then
    GUI=OFF
elif [[ "${1:-}" == -h || "${1:-}" == --help ]]; then
    sed -n '2,5s/^# //p' "${BASH_SOURCE[0]}"
    exit 0
elif [[ $# -gt 0 ]]; then
    echo "usage: bash bench/run.sh [--no-gui | --vs REV | --checkpoint | --exact-cells | --help]" >&2
    exit 2
fi

BUILD=build-bench
RUNS=5
SPINS=20000000
FLOOR_SOURCE=bench/floor.c

# Peak memory is read with GNU time.
if [[ ! -x /usr/bin/time ]]; then
    echo "== installing the Debian package 'time' for /usr/bin/time"
    apt-get install -y -qq time >/dev/null || { apt-get update -qq && apt-get install -y -qq time >/dev/null; }
fi

echo "== building $BUILD (Release)"
targets=(engine_bench journal_bench html_bench terzine-sim)
[[ $GUI == ON ]] && targets+=(gui_bench studio_bench confronto_bench)
source bench/build-tree.sh
build_bench_tree "$BUILD" "$GUI" "${targets[@]}"
SIM=$BUILD/cli/terzine-sim

# The user's settings file must not change the timed game.
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT

echo
echo "== engine benchmarks"
bench_status=0
"$BUILD/bench/engine_bench" || bench_status=$?

echo
echo "== the HTML page of a 10,000-cell sweep"
"$BUILD/bench/html_bench" || bench_status=$?

echo
echo "== the game journal: 10 million spins"
"$BUILD/bench/journal_bench" 10000000 || bench_status=$?

# seconds COMMAND...: wall time of one run, output discarded.
source bench/timing.sh
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a < b) ? a : b }'; }

sim_args=(--random "$SPINS" --seed 1 --ignore-stops --json)
echo
echo "== terzine-sim ${sim_args[*]}"
"$SIM" "${sim_args[@]}"

sim_best=""
floor_best=""
gcc -O2 -Wall -Wextra -Werror -o "$BUILD/floor" "$FLOOR_SOURCE"
echo "== floor $SPINS 1: checksum $("$BUILD/floor" "$SPINS" 1)"
for ((i = 0; i < RUNS; i++)); do
    sim_best=$(min "$(seconds "$SIM" "${sim_args[@]}")" "$sim_best")
    floor_best=$(min "$(seconds "$BUILD/floor" "$SPINS" 1)" "$floor_best")
done

manual_args=(--method manual --random "$SPINS" --seed 1 --ignore-stops --json)
manual_best=""
for ((i = 0; i < RUNS; i++)); do
    manual_best=$(min "$(seconds "$SIM" "${manual_args[@]}")" "$manual_best")
done

# The study on one and on two threads: identical results, and the speed-up.
# Enough games for about a second on one thread, so that starting the
# program and the last games of each thread weigh little.
STUDY_GAMES=100000
study_args=(study --games "$STUDY_GAMES" --seed 1 --quiet --json)
study_one=""
study_two=""
for ((i = 0; i < RUNS; i++)); do
    study_one=$(min "$(seconds "$SIM" "${study_args[@]}" --threads 1)" "$study_one")
    study_two=$(min "$(seconds "$SIM" "${study_args[@]}" --threads 2)" "$study_two")
    # The floor again, in turn with the study, for their spins per second.
    floor_best=$(min "$(seconds "$BUILD/floor" "$SPINS" 1)" "$floor_best")
done

# The study's own count of the spins it played, for its spins per second.
study_spins=$("$SIM" "${study_args[@]}" --threads 1 | grep -o '"spins":[0-9]*' | cut -d: -f2)

# peak_kib SPINS: maximum resident set size of an automatic run, in KiB.
peak_kib() {
    /usr/bin/time -f '%M' "$SIM" --random "$1" --seed 1 --ignore-stops --json 2>&1 >/dev/null | tail -n 1
}
rss_short=$(peak_kib 2000000)
rss_long=$(peak_kib "$SPINS")

echo
echo "== results (best of $RUNS)"
printf 'terzine-sim, %d automatic spins: %6.3f s\n' "$SPINS" "$sim_best"
printf 'floor,       %d spins:           %6.3f s\n' "$SPINS" "$floor_best"
awk -v s="$sim_best" -v f="$floor_best" 'BEGIN {
    if (f <= 0) { print "ratio: floor too fast to time"; exit }
    r = s / f
    printf "ratio terzine-sim / floor: %.3f (goal <= 0.5: %s)\n", r, (r <= 0.5 ? "met" : "NOT met")
}'
awk -v n="$SPINS" -v t="$manual_best" 'BEGIN {
    r = n / t / 1e6
    printf "terzine-sim, %d manual spins: %.3f s, %.1f million spins/s including the draws (goal >= 30: %s)\n",
        n, t, r, (r >= 30 ? "met" : "NOT met")
}'
echo "(BM_ManualSpin above gives the manual procedure alone)"
printf 'peak RSS: %d KiB for 2000000 spins, %d KiB for %d spins\n' "$rss_short" "$rss_long" "$SPINS"
if ((rss_long > rss_short + 1024)); then
    echo "memory: GROWS with the number of spins"
else
    echo "memory: flat"
fi
awk -v g="$STUDY_GAMES" -v a="$study_one" -v b="$study_two" 'BEGIN {
    printf "study, %d games: %.3f s on 1 thread, %.3f s on 2: %.2fx (goal >= 1.8 on an idle machine: %s)\n",
        g, a, b, a / b, (a / b >= 1.8 ? "met" : "NOT met")
}'

awk -v n="$study_spins" -v t="$study_one" -v fn="$SPINS" -v ft="$floor_best" 'BEGIN {
    s = n / t / 1e6
    f = fn / ft / 1e6
    r = s / f
    printf "study on 1 thread: %.1f million spins/s (%d spins in %.3f s), floor: %.1f million spins/s: %.2fx per core (goal >= 3: %s; stretch >= 5: %s)\n",
        s, n, t, f, r, (r >= 3 ? "met" : "NOT met"), (r >= 5 ? "met" : "NOT met")
}'

echo "(machine load when measured: $(uptime | sed 's/.*load average/load average/'))"

if [[ $GUI == OFF ]]; then
    if ((bench_status != 0)); then echo "a benchmark failed (status $bench_status): see above"; fi
    exit "$bench_status"
fi

# The window as a person sees it: under Xvfb when it is installed, where a
# paint reaches a real X server; else offscreen.
window_bench() {
    if command -v xvfb-run >/dev/null; then
        xvfb-run -a -s "-screen 0 1600x1000x24" "$@"
    else
        QT_QPA_PLATFORM=offscreen "$@"
    fi
}

for lines in 1000000 10000000; do
    echo
    echo "== the window with $lines spins listed"
    window_bench "$BUILD/bench/gui/gui_bench" "$lines" 5 || bench_status=$?
done

# The study window: the same games as terzine-sim study, then how it answers
# while a study runs ("Ferma", the first progress, the main window's run).
echo
echo "== the study window against terzine-sim study on the same $STUDY_GAMES games, and beside a running study"
QT_QPA_PLATFORM=offscreen "$BUILD/bench/gui/studio_bench" --sim "$SIM" --games "$STUDY_GAMES" --runs 5 || bench_status=$?

# The compare window: the ten risk levels' exact answers, "Ferma" in a grid of
# exact answers, and the main window's 1 ms run beside a comparison.
echo
echo "== the compare window: exact answers, \"Ferma\" and the main window beside a comparison"
QT_QPA_PLATFORM=offscreen "$BUILD/bench/gui/confronto_bench" --runs 5 || bench_status=$?

# ---- exact: the solver against the study it replaces --------------------
# For each risk level at the default settings: the time and peak memory of
# `exact` with 100000 spins, against a 100000-game study of the same settings
# on one thread. Goal: at most the study's time or 2 s, whichever is longer
# (stretch: a tenth of that), and at most 1 GB.
echo
echo "== exact --max-spins 100000 against study --games 100000 --threads 1, default settings"
printf '%5s %10s %12s %10s %14s %s\n' risk "exact s" "exact MiB" "study s" "goal s" verdict
for risk in 1 2 3 4 5 6 7 8 9 10; do
    exact_line=$(/usr/bin/time -f '%e %M' "$SIM" exact --max-spins 100000 --risk "$risk" --quiet --json \
        2>&1 >/dev/null | tail -n 1)
    read -r exact_s exact_kib <<<"$exact_line"
    study_s=$(seconds "$SIM" study --games 100000 --threads 1 --seed 1 --risk "$risk" --quiet --json)
    awk -v r="$risk" -v e="$exact_s" -v k="$exact_kib" -v s="$study_s" 'BEGIN {
        goal = (s > 2 ? s : 2)
        verdict = (e <= goal && k <= 1048576 ? "met" : "NOT met")
        stretch = (e <= goal / 10 ? "stretch met" : "stretch not met")
        printf "%5d %10.3f %12.1f %10.3f %14.3f %s, %s\n", r, e, k / 1024, s, goal, verdict, stretch
    }'
done
# ---- end of exact ---------------------------------------------------------

if ((bench_status != 0)); then
    echo "a benchmark failed (status $bench_status): see above"
fi
exit "$bench_status"
