#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, runs each for SECONDS from its seed corpus, and
# prints per target the inputs run and the findings. Exits 1 on any finding.
#
#   bash fuzz/run.sh SECONDS [TARGET...]
#
# CXX picks the compiler (default clang++), JOBS the build jobs, and RUNS
# ends a target after that many inputs if sooner than SECONDS. FORK=N runs
# each target as N worker processes on one shared corpus (libFuzzer's
# -fork); the count is then the workers' total, and KEEP_GOING=1 lets the
# workers go on after a finding (-ignore_crashes), so that a long run counts
# its inputs past a finding already known. Findings are
# copied to build-fuzz/findings/TARGET/; the corpus grown by a run is thrown
# away, so the committed seeds stay small.
set -euo pipefail

usage() {
    echo "usage: $0 SECONDS [TARGET...]" >&2
    exit 2
}
[[ $# -ge 1 && $1 =~ ^[1-9][0-9]*$ ]] || usage
seconds=$1
shift

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(game_fuzz text_fuzz settings_fuzz cli_fuzz journal_fuzz checkpoint_fuzz)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="${CXX:-clang++}" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_FUZZ=ON -DBUILD_TESTING=OFF -DBUILD_GUI=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "${targets[@]}"

# A smaller quarantine keeps freed memory in the cache: the command line
# target runs about twice as fast, and a use after free is still caught.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=32}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/terzine-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# final_stat NAME LOG: a figure from libFuzzer's final statistics.
final_stat() { sed -n "s/^stat::$1: *//p" "$2" | tail -n 1; }

# forked_stat runs|rate LOG: the same from the workers' total that -fork
# prints instead ("#RUNS: cov: ... time: SECONDSs").
forked_stat() {
    local last
    last=$(grep -E '^#[0-9]+: ' "$2" | tail -n 1) || return 0
    local runs=${last%%:*} seconds
    runs=${runs#\#}
    seconds=$(sed -n 's/.* time: \([0-9]*\)s.*/\1/p' <<<"$last")
    seconds=${seconds:-0}
    if [[ $1 == runs ]]; then echo "$runs"; else echo $((runs / (seconds > 0 ? seconds : 1))); fi
}

# fuzz TARGET: runs one target; prints its line of the summary and returns
# 1 when it found anything or did not run to the end.
fuzz() {
    local target=$1 work=$scratch/$1
    mkdir -p "$work/corpus" "$work/findings"
    cp "$root/fuzz/corpus/$target/"* "$work/corpus/"
    local options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1
        -artifact_prefix="$work/findings/")
    [[ -f $root/fuzz/$target.dict ]] && options+=(-dict="$root/fuzz/$target.dict")
    [[ -n ${RUNS:-} ]] && options+=(-runs="$RUNS")
    [[ -n ${FORK:-} ]] && options+=(-fork="$FORK")
    [[ -n ${FORK:-} && -n ${KEEP_GOING:-} ]] && options+=(-ignore_crashes=1)

    local status=0
    "$build/fuzz/$target" "${options[@]}" "$work/corpus" >"$work/log" 2>&1 || status=$?
    local runs rate findings
    if [[ -n ${FORK:-} ]]; then
        runs=$(forked_stat runs "$work/log")
        rate=$(forked_stat rate "$work/log")
    else
        runs=$(final_stat number_of_executed_units "$work/log")
        rate=$(final_stat average_exec_per_sec "$work/log")
    fi
    findings=$(find "$work/findings" -type f \( -name 'crash-*' -o -name 'leak-*' \
        -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
    printf '%-14s %12s runs %8s runs/s  %s finding(s)\n' "$target" "${runs:-?}" "${rate:-?}" "$findings"
    if [[ $findings -gt 0 || $status -ne 0 ]]; then
        mkdir -p "$build/findings/$target"
        cp "$work/findings/"* "$work/log" "$build/findings/$target/" 2>/dev/null || true
        echo "  exit status $status; inputs and log in $build/findings/$target/" >&2
        return 1
    fi
}

failed=0
for target in "${targets[@]}"; do
    fuzz "$target" || failed=1
done
exit $failed
