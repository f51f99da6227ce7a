#!/usr/bin/env bash
# The exact figures of many cells solved together against the same cells
# solved one after another, from the repository root:
#
#   bash bench/run.sh --exact-cells
#
# The ten risk levels at the default settings: ten `terzine-sim exact` runs
# in a row, then one `sweep --games 0 --exact --risk 1..10` on THREADS
# threads (default 2), which solves the largest cells first. Each is timed
# RUNS times, in turn so that both see the same machine load; the medians
# and the median of the ratios (sweep / ten runs) are printed. The goal is a
# ratio of at most 0.6 on two threads.

set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

RUNS=${RUNS:-3}
THREADS=${THREADS:-2}
BUILD=build-bench

echo "== building $BUILD (Release)" >&2
source bench/build-tree.sh
build_bench_tree "$BUILD" OFF terzine-sim
SIM=$BUILD/cli/terzine-sim

XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT

source bench/timing.sh

one_after_another() {
    for risk in 1 2 3 4 5 6 7 8 9 10; do
        "$SIM" exact --risk "$risk" --quiet --json
    done
}

alone=() together=() ratios=()
for ((i = 0; i < RUNS; i++)); do
    a=$(seconds one_after_another)
    t=$(seconds "$SIM" sweep --games 0 --exact --risk 1..10 --threads "$THREADS" --quiet --json)
    alone+=("$a")
    together+=("$t")
    ratios+=("$(awk -v t="$t" -v a="$a" 'BEGIN { print t / a }')")
done

echo "== ten risk levels at the default settings, median of $RUNS runs"
printf '%-44s %9.3f s\n' "ten exact runs one after another" "$(printf '%s\n' "${alone[@]}" | median)"
printf '%-44s %9.3f s\n' "sweep --games 0 --exact, $THREADS threads" \
    "$(printf '%s\n' "${together[@]}" | median)"
printf '%-44s %9.3f   (goal: at most 0.6)\n' "ratio" "$(printf '%s\n' "${ratios[@]}" | median)"
