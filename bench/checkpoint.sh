#!/usr/bin/env bash
# What checkpoints cost, from the repository root:   bash bench/run.sh --checkpoint
#
# 1. A single-threaded study of GAMES games (about 20 s) without
#    --checkpoint, with it at the default interval (60 s) and with
#    --checkpoint-every 1, sixty times the saves, which shows what the saves
#    themselves cost; then the same with --csv, whose rows are kept beside the
#    checkpoint and made durable at every save. RUNS runs of each, taken in
#    turn so that all see the same machine load; the medians of the spins per
#    second the report gives, of the wall time, and of the wall-time ratios
#    to the run without, all on one processor (CPU=N picks it). Goal: at
#    the default interval, at most 1 % slower.
# 2. The save of the checkpoint of a shard of SHARD_GAMES games (10 million)
#    with --partial and --checkpoint-every 0, stopped near its end by the
#    test hook TERZINE_SIM_STOP_AFTER_GAMES as a SIGTERM would stop it, so
#    that the save carries every row, none made durable before. strace times
#    the save's system calls, from the rows' fdatasync to the sync of the
#    checkpoint's folder after its rename. Its games are cut at
#    SHARD_MAX_SPINS spins, so that they take seconds rather than minutes:
#    the save's work is in the rows, whose count is the same. Goal: under
#    2 s. Needs strace.
#
# The files go to a folder under build-bench, on the disk a run would use
# rather than in memory. The two parts alone: bash bench/checkpoint.sh
# [cost | save].

set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

PART=${1:-all}
[[ $PART =~ ^(all|cost|save)$ ]] || {
    echo "usage: bash bench/checkpoint.sh [cost | save]" >&2
    exit 2
}
GAMES=${GAMES:-1000000}
RUNS=${RUNS:-5}
SHARD_GAMES=${SHARD_GAMES:-10000000}
SHARD_MAX_SPINS=${SHARD_MAX_SPINS:-100}
BUILD=build-bench

echo "== building $BUILD (Release, no window)" >&2
source bench/build-tree.sh
build_bench_tree "$BUILD" OFF terzine-sim
SIM=$PWD/$BUILD/cli/terzine-sim

# The user's settings file must not change the measured games.
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME
WORK=$(mktemp -d "$PWD/$BUILD/checkpoint-bench.XXXXXX")
trap 'rm -rf "$XDG_CONFIG_HOME" "$WORK"' EXIT

source bench/timing.sh

# Every timed study on the same processor, the first this script may use: on
# a virtual machine one virtual processor can run a third slower than
# another, and runs landing on either at random would swamp a 1 % cost.
CPU=${CPU:-$(taskset -pc $$ | sed 's/.*: *//; s/[,-].*//')}

# timed_study NAME ARGS...: one study; appends "wall spins_per_second" to
# $WORK/NAME. A checkpoint left by a run is an error: a finished run
# removes it.
timed_study() {
    local name=$1
    shift
    rm -f "$WORK/ck" "$WORK/ck.rows" "$WORK/out.csv"
    local start end json
    start=$(date +%s.%N)
    json=$(taskset -c "$CPU" "$SIM" study --games "$GAMES" --seed 1 --threads 1 --quiet --json "$@")
    end=$(date +%s.%N)
    if [[ -e $WORK/ck ]]; then
        echo "the run $name left its checkpoint behind" >&2
        exit 1
    fi
    local rate
    rate=$(grep -o '"spins_per_second":[0-9.e+]*' <<<"$json" | cut -d: -f2)
    echo "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }') $rate" >>"$WORK/$name"
}

# row NAME BASELINE [goal]: the medians of NAME's runs and of its wall-time
# ratios to BASELINE's, run for run; with "goal", whether it is within 1 %.
row() {
    local name=$1 base=$2 goal=${3:-}
    local wall rate ratio
    wall=$(cut -d' ' -f1 "$WORK/$name" | median)
    rate=$(cut -d' ' -f2 "$WORK/$name" | median)
    ratio=$(paste -d' ' "$WORK/$name" "$WORK/$base" | awk '{ print $1 / $3 }' | median)
    awk -v n="$name" -v w="$wall" -v r="$rate" -v q="$ratio" -v g="$goal" 'BEGIN {
        printf "%-38s %9.3f s %9.2f M/s %8.4f %+7.2f %%", n, w, r / 1e6, q, (q - 1) * 100
        if (g != "") printf "  (goal <= 1 %%: %s)", (q <= 1.01 ? "met" : "NOT met")
        printf "\n"
    }'
}

cost() {
    local csv=(--csv "$WORK/out.csv") ck=(--checkpoint "$WORK/ck")
    echo "== $GAMES games, 1 thread on processor $CPU, $RUNS runs of each in turn"
    for ((i = 0; i < RUNS; i++)); do
        timed_study "without"
        timed_study "--checkpoint (every 60 s)" "${ck[@]}"
        timed_study "--checkpoint-every 1" "${ck[@]}" --checkpoint-every 1
        timed_study "--csv without" "${csv[@]}"
        timed_study "--csv --checkpoint (every 60 s)" "${csv[@]}" "${ck[@]}"
        timed_study "--csv --checkpoint-every 1" "${csv[@]}" "${ck[@]}" --checkpoint-every 1
    done
    printf '%-38s %11s %13s %8s %9s\n' "run (medians)" wall "spins/s" ratio slower
    row "without" "without"
    row "--checkpoint (every 60 s)" "without" goal
    row "--checkpoint-every 1" "without"
    row "--csv without" "--csv without"
    row "--csv --checkpoint (every 60 s)" "--csv without" goal
    row "--csv --checkpoint-every 1" "--csv without"
    echo "(ratio: wall time over the same run without a checkpoint, median of the $RUNS pairs)"
    per_save "" "--checkpoint (every 60 s)" "--checkpoint-every 1"
    per_save "--csv " "--csv --checkpoint (every 60 s)" "--csv --checkpoint-every 1"
}

# per_save LABEL DEFAULT EVERY_SECOND: what one save adds, from the runs that
# save every second against those that save only when they start (a study
# this short never reaches 60 s), and that cost spread over a minute.
per_save() {
    local label=$1 once every
    once=$(cut -d' ' -f1 "$WORK/$2" | median)
    every=$(cut -d' ' -f1 "$WORK/$3" | median)
    awk -v l="$label" -v a="$once" -v b="$every" 'BEGIN {
        saves = int(b)
        if (saves < 1) { printf "%sruns too short to count their saves\n", l; exit }
        s = (b - a) / saves
        printf "%sone save: about %.1f ms (%d saves); one a minute: %.3f %% of the time\n", l, s * 1000, saves, s / 60 * 100
    }'
}

save() {
    if ! command -v strace >/dev/null; then
        echo "== strace is missing: the save is not timed" >&2
        return 1
    fi
    local stop=$((SHARD_GAMES - SHARD_GAMES / 10000))
    echo "== a shard of $SHARD_GAMES games (at most $SHARD_MAX_SPINS spins each) with --partial,"
    echo "   --checkpoint-every 0, stopped after $stop games: the time its checkpoint takes to save"
    local trace=$WORK/trace status=0
    (cd "$WORK" && TERZINE_SIM_STOP_AFTER_GAMES=$stop strace -f -qq -o "$trace" -ttt -T --seccomp-bpf \
        -e trace=fdatasync,fsync,rename,renameat,renameat2 \
        "$SIM" study --games "$SHARD_GAMES" --max-spins "$SHARD_MAX_SPINS" --seed 1 --shard 0/1 \
        --partial p.json --checkpoint ck --checkpoint-every 0 --quiet >/dev/null 2>"$WORK/stderr") || status=$?
    if ((status != 143)); then
        echo "the shard ended with status $status, not 143 (stopped):" >&2
        cat "$WORK/stderr" >&2
        return 1
    fi
    local rows_bytes
    rows_bytes=$(stat -c %s "$WORK/ck.rows")
    # The last save: its first sync is the rows', the last the folder's.
    # Each line: PID START syscall(...) = 0 <SECONDS>.
    awk -v bytes="$rows_bytes" -v games="$(grep -o '"rows":{"count":[0-9]*' "$WORK/ck" | cut -d: -f3)" '
        /fdatasync\(/ { first = $2 }
        { last = $2; split($NF, d, /[<>]/); lastEnd = $2 + d[2] }
        /fdatasync\(/ { sync = d[2] }
        END {
            if (first == "") { print "no fdatasync of the rows was traced"; exit 1 }
            s = lastEnd - first
            printf "checkpoint of %d games, %.0f MB of rows: saved in %.3f s (the rows'"'"' fdatasync %.3f s); goal < 2 s: %s\n",
                games, bytes / 1e6, s, sync, (s < 2 ? "met" : "NOT met")
        }' "$trace"
}

[[ $PART == save ]] || cost
[[ $PART == cost ]] || save
echo "(machine load when measured: $(uptime | sed 's/.*load average/load average/'))"
