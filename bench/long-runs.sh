#!/usr/bin/env bash
# Memory over long runs, from the repository root:   bash bench/long-runs.sh
# Only the check of repeated games:                   bash bench/long-runs.sh repeats
#
# Builds the Release tree of bench/run.sh (build-bench) and measures, with
# GNU time, the wall time and peak memory (maximum resident set size) of
#   - terzine-sim automatic runs of 10^8 and 10^9 spins,
#   - terzine-sim studies of 10^6 and 10^7 games,
#   - the window, offscreen, making 3 million spins with its own run,
# so that each pair shows whether memory stays flat as the run grows; and
# checks that a study of REPEAT_GAMES games (10^6) holds no two games of over
# 5,000 spins with the same row: games that long never coincide by chance,
# only when their random streams overlap. Not part of the tests: it takes a
# quarter of an hour or more. Run it under `nice` on a shared machine; JOBS
# sets the build's parallel jobs. Exits 1 when a game repeats another.

set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

BUILD=build-bench
JOBS=${JOBS:-2}
GUI_SPINS=3000000
REPEAT_GAMES=${REPEAT_GAMES:-1000000}
REPEAT_SPINS=5000
ONLY_REPEATS=0
[[ "${1:-}" == repeats ]] && ONLY_REPEATS=1
# Allowed growth of the peak between the short and the long run of a pair.
FLAT_KIB=1024

if [[ ! -x /usr/bin/time ]]; then
    echo "== installing the Debian package 'time' for /usr/bin/time"
    apt-get install -y -qq time >/dev/null || { apt-get update -qq && apt-get install -y -qq time >/dev/null; }
fi

echo "== building $BUILD (Release)"
targets=(terzine-sim)
((ONLY_REPEATS)) || targets+=(gui_bench)
source bench/build-tree.sh
build_bench_tree "$BUILD" ON "${targets[@]}"
SIM=$BUILD/cli/terzine-sim

# The user's settings file must not change the measured games.
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME
LOG=$(mktemp)
trap 'rm -rf "$XDG_CONFIG_HOME" "$LOG"' EXIT

rows=()

# measure NAME COMMAND...: runs COMMAND under GNU time, keeps its output in
# $LOG and adds "NAME|seconds|KiB" to the table.
measure() {
    local name=$1
    shift
    echo "== $name"
    /usr/bin/time -v -o "$LOG.time" "$@" >"$LOG"
    local wall kib
    wall=$(sed -n 's/.*Elapsed (wall clock) time.*: //p' "$LOG.time" |
        awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; printf "%.1f", s }')
    kib=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$LOG.time")
    rm -f "$LOG.time"
    rows+=("$name|$wall|$kib")
    LAST_KIB=$kib
}

# flatness SHORT_KIB LONG_KIB
flatness() {
    if (($2 > $1 + FLAT_KIB)); then echo "GROWS"; else echo "flat"; fi
}

# repeated_games: how many games of over REPEAT_SPINS spins share their row
# (less its game number) with another game of the study, in $REPEATS.
repeated_games() {
    echo "== terzine-sim study --games $REPEAT_GAMES --csv: games of over $REPEAT_SPINS spins that repeat"
    "$SIM" study --games "$REPEAT_GAMES" --seed 7 --quiet --csv "$LOG.csv" >/dev/null
    read -r LONG_GAMES REPEATS < <(awk -F, -v spins="$REPEAT_SPINS" '
        NR > 1 && $3 > spins { long++; seen[substr($0, index($0, ",") + 1)]++ }
        END { for (row in seen) if (seen[row] > 1) repeats += seen[row]; print long + 0, repeats + 0 }' "$LOG.csv")
    rm -f "$LOG.csv"
    echo "$REPEATS of $LONG_GAMES games of over $REPEAT_SPINS spins share their row with another game"
}

if ((ONLY_REPEATS)); then
    repeated_games
    ((REPEATS == 0)) || exit 1
    exit 0
fi

sim=(--seed 1 --ignore-stops --json)
measure "terzine-sim --random 100000000" "$SIM" --random 100000000 "${sim[@]}"
random_short=$LAST_KIB
measure "terzine-sim --random 1000000000" "$SIM" --random 1000000000 "${sim[@]}"
random_long=$LAST_KIB

study=(--seed 1 --quiet --json)
measure "terzine-sim study --games 1000000" "$SIM" study --games 1000000 "${study[@]}"
study_short=$LAST_KIB
measure "terzine-sim study --games 10000000" "$SIM" study --games 10000000 "${study[@]}"
study_long=$LAST_KIB

measure "window, $GUI_SPINS spins (run road)" \
    env QT_QPA_PLATFORM=offscreen "$BUILD/bench/gui/gui_bench" --run-spins "$GUI_SPINS"
cat "$LOG"
gui_line=$(grep 'bytes a spin (goal' "$LOG" || true)

echo
echo "== results"
printf '%-44s %10s %14s\n' "run" "wall s" "peak RSS KiB"
for row in "${rows[@]}"; do
    IFS='|' read -r name wall kib <<<"$row"
    printf '%-44s %10s %14s\n' "$name" "$wall" "$kib"
done
echo "automatic run memory, 10^8 -> 10^9 spins: $(flatness "$random_short" "$random_long")"
echo "study memory, 10^6 -> 10^7 games:          $(flatness "$study_short" "$study_long")"
echo "window: ${gui_line:-no figure (see the output above)}"
echo
repeated_games
((REPEATS == 0)) || { echo "FAIL: games repeat, so their streams overlap"; exit 1; }
