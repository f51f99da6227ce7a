#!/usr/bin/env bash
# The engine's speed against another commit's, side by side:
#
#   bash bench/run.sh --vs REV
#
# For a change meant to leave speed alone (a move of code, a new layer). Both
# terzine-sim binaries are Release builds without the window: REV's from
# scripts/build-rev.sh, the working tree's in build-bench. Each figure is
# timed RUNS times, the two binaries in turn so that both see the same
# machine load; the medians and the median of the pairwise ratios (now /
# before) are printed. A ratio within a few percent of 1 is noise on a
# shared machine.

set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

REV=${1:?usage: bash bench/run.sh --vs REV}
RUNS=${RUNS:-7}
BUILD=build-bench

BEFORE=$(bash scripts/build-rev.sh "$REV")
echo "== building the working tree in $BUILD (Release)" >&2
source bench/build-tree.sh
build_bench_tree "$BUILD" OFF terzine-sim
NOW=$BUILD/cli/terzine-sim

XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT

source bench/timing.sh

# figure NAME ARGS...: NAME's median seconds before and now, and their ratio.
figure() {
    local name=$1
    shift
    local before=() now=() ratios=()
    for ((i = 0; i < RUNS; i++)); do
        local b n
        b=$(seconds "$BEFORE" "$@")
        n=$(seconds "$NOW" "$@")
        before+=("$b")
        now+=("$n")
        ratios+=("$(awk -v n="$n" -v b="$b" 'BEGIN { print n / b }')")
    done
    printf '%-34s %9.3f s %9.3f s %8.3f\n' "$name" \
        "$(printf '%s\n' "${before[@]}" | median)" "$(printf '%s\n' "${now[@]}" | median)" \
        "$(printf '%s\n' "${ratios[@]}" | median)"
}

echo "== $REV ($(git log -1 --format=%h "$REV")) against the working tree, median of $RUNS runs"
printf '%-34s %11s %11s %8s\n' figure before now "now/before"
figure "single run, 20M automatic spins" --random 20000000 --seed 1 --ignore-stops --json
figure "single run, 5M manual spins" --method manual --random 5000000 --seed 1 --ignore-stops --json
figure "study, 100000 games, 1 thread" study --games 100000 --seed 1 --threads 1 --quiet --json
figure "study, 100000 games, 2 threads" study --games 100000 --seed 1 --threads 2 --quiet --json
figure "study, 20000 manual games, 1 thread" study --games 20000 --seed 1 --threads 1 --method manual --quiet --json
figure "exact, risk 5, 100000 spins" exact --max-spins 100000 --risk 5 --quiet --json
figure "exact, risk 1, 100000 spins" exact --max-spins 100000 --risk 1 --quiet --json
echo "(machine load when measured: $(uptime | sed 's/.*load average/load average/'))"
