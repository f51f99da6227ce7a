#!/usr/bin/env bash
# Compares what terzine-sim writes, built from a given commit, with what the
# working tree's terzine-sim writes, over a table of command lines covering
# every subcommand and output, stops, extreme settings and bad input.
#
#   bash scripts/compare-outputs.sh [REV]           REV: a commit (default HEAD)
#   bash scripts/compare-outputs.sh --with COMMAND  the working tree's
#                                   terzine-sim against COMMAND, a command
#                                   line run in its place: the same program
#                                   built otherwise, such as
#                                   "node build-web/cli/terzine-sim.js"
#
# A change meant to leave every output alone (a move of code, a new layer)
# is checked against the commit before it. Both binaries are built with
# -DBUILD_GUI=OFF in Release beside the working tree, under build-compare/
# (REV checked out as a git worktree in build-compare/src, built in
# build-compare/rev; the working tree in build-nogui when it is configured,
# else in build-compare/work; WORK_BUILD=DIR picks another build folder).
# With --with, the working tree's build is "before" and COMMAND "now".
# Each command line runs once with each binary in the same fresh, empty folder,
# which is also HOME and XDG_CONFIG_HOME, so the user's settings never leak in
# and paths printed in outputs are the same. Compared: exit status, standard
# output, standard error and every file left in the folder, byte for byte,
# after the timings (and nothing else) are masked in both; see mask().
#
# A text line that REV cut at 255 characters and the working tree writes whole
# is reported as "allowed", apart from "same". The exit status is 0 only when
# every command line gives "same" or "allowed".

set -u -o pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
WITH=
if [[ ${1:-} == --with ]]; then
    WITH=${2:?usage: compare-outputs.sh --with COMMAND}
    shift 2
fi
REV=${1:-HEAD}
COMPARE=$ROOT/build-compare
LOCK=/tmp/build.lock

die() {
    echo "compare-outputs: $*" >&2
    exit 2
}

if [[ -z $WITH ]]; then
    SHA=$(git -C "$ROOT" rev-parse --verify --quiet "$REV^{commit}") || die "$REV is not a commit"
fi

# The working tree's terzine-sim, built without the window or tests.
build_work() {
    local build=$1
    if [[ ! -f $build/CMakeCache.txt ]]; then
        flock "$LOCK" cmake -S "$ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DBUILD_GUI=OFF -DBUILD_TESTING=OFF >/dev/null || die "cannot configure $build"
    fi
    flock "$LOCK" cmake --build "$build" --target terzine-sim >/dev/null || die "cannot build $build"
}

if [[ -z $WITH ]]; then
    REV_SIM=$(bash "$ROOT/scripts/build-rev.sh" "$SHA" "$COMPARE") || die "cannot build $REV"
fi
if [[ -n ${WORK_BUILD:-} ]]; then
    WORK=$WORK_BUILD
elif [[ -f $ROOT/build-nogui/CMakeCache.txt ]]; then
    WORK=$ROOT/build-nogui
else
    WORK=$COMPARE/work
fi
echo "building the working tree in $WORK"
build_work "$WORK"
if [[ -n $WITH ]]; then
    BEFORE=$WORK/cli/terzine-sim NOW=$WITH
else
    BEFORE=$REV_SIM NOW=$WORK/cli/terzine-sim
fi

RUNS=$COMPARE/runs
rm -rf "$RUNS"
mkdir -p "$RUNS/bin"

# The command lines: NAME | SHELL COMMANDS. `sim` is terzine-sim; a command
# runs in its own folder, where spins.txt and settings.ini are already
# written (see prepare). Every run stays within a few seconds in Release.
LONG_DIR=$(printf 'a%.0s' {1..120})/$(printf 'b%.0s' {1..120})
CASES=(
    # The single run.
    "help               | sim --help"
    "version            | sim --version"
    "auto text          | sim --random 2000 --seed 42"
    "auto json          | sim --random 100000 --seed 42 --json"
    "manual text        | sim --method manual --random 3000 --seed 7"
    "manual json        | sim --method manual --random 3000 --seed 7 --json"
    "no spins           | sim --random 0 --seed 1"
    "spin file manual   | sim --spins spins.txt --seed 3 --method manual --trace trace.csv"
    "spin file auto     | sim --spins spins.txt --seed 3 --json"
    "spins from stdin   | printf '5\\r\\n0\\r\\n10\\r\\n' | sim --spins - --seed 3 --method manual"
    "stop win reached   | sim --random 100000 --seed 1 --stop-win 10"
    "stop loss reached  | sim --random 100000 --seed 3 --stop-loss 5 --json"
    "manual stop loss   | sim --method manual --random 100000 --seed 3 --stop-loss 5"
    "ignore stops       | sim --random 20000 --seed 1 --stop-win 10 --ignore-stops --json"
    "trace to file      | sim --random 500 --seed 5 --trace t.csv --json"
    "trace to stdout    | sim --method manual --random 300 --seed 5 --trace -"
    "html file          | sim --random 2000 --seed 9 --html run.html"
    "html stdout        | sim --method manual --random 200 --seed 9 --stop-win 5 --html -"
    "settings file      | sim --random 2000 --seed 2 --settings settings.ini"
    "user settings      | cp settings.ini MorlanVestri.ini && sim --random 2000 --seed 2 --json"
    "overrides          | sim --random 5000 --seed 2 --risk 8 --stake-cap 6 --base-stake 2 --stop-win 40 --stop-loss 300"
    "replay a game      | sim --random 100000 --seed 1 --game 41 --trace g41.csv --json"
    "replay a game text | sim --random 4 --seed 1 --game 3 --method manual"
    # study
    "study help         | sim study --help"
    "study text         | sim study --games 2000 --seed 1 --quiet"
    "study json         | sim study --games 2000 --seed 1 --json"
    "study one thread   | sim study --games 1000 --seed 1 --threads 1 --quiet"
    "study csv file     | sim study --games 500 --seed 2 --csv games.csv"
    "study csv stdout   | sim study --games 200 --seed 2 --csv -"
    "study json and csv | sim study --games 200 --seed 2 --json --csv games.csv"
    "study html         | sim study --games 500 --seed 3 --html study.html"
    "study html stdout  | sim study --games 100 --seed 3 --max-spins 500 --html -"
    "study exact        | sim study --games 1000 --seed 4 --exact"
    "study exact json   | sim study --games 1000 --seed 4 --exact --json --html s.html"
    "study manual       | sim study --method manual --games 1000 --seed 5"
    "study manual json  | sim study --method manual --games 500 --seed 5 --json --csv m.csv --html m.html"
    "study settings     | sim study --games 1000 --seed 6 --risk 8 --stake-cap 16 --stop-win 100 --max-spins 5000"
    "study unfinished   | sim study --games 300 --seed 6 --max-spins 50 --json"
    "study shard        | sim study --games 900 --seed 7 --shard 1/3"
    "study shards merge | for k in 0 1 2; do sim study --games 900 --seed 7 --shard \$k/3 --partial p\$k.part || exit; done; sim merge p2.part p0.part p1.part"
    "study merge json   | for k in 0 1; do sim study --games 600 --seed 8 --exact --shard \$k/2 --partial p\$k.part || exit; done; sim merge --json --csv all.csv --html all.html p0.part p1.part"
    "study merge manual | for k in 0 1; do sim study --method manual --games 400 --seed 9 --shard \$k/2 --partial p\$k.part || exit; done; sim merge --csv - p1.part p0.part"
    # sweep
    "sweep help         | sim sweep --help"
    "sweep text         | sim sweep --games 300 --seed 1 --risk 3,5,8 --stake-cap 16,64"
    "sweep range json   | sim sweep --games 300 --seed 1 --risk 1..3 --json"
    "sweep csv file     | sim sweep --games 200 --seed 2 --stop-win 20,50 --stop-loss 100..102 --csv cells.csv"
    "sweep csv stdout   | sim sweep --games 200 --seed 2 --base-stake 1,2 --csv -"
    "sweep html         | sim sweep --games 200 --seed 3 --risk 3,5,8 --stake-cap 16,64 --html sweep.html"
    "sweep exact        | sim sweep --games 300 --seed 1 --risk 7..8 --exact --json --html e.html"
    "sweep manual       | sim sweep --method manual --games 200 --seed 4 --risk 2,6 --settings settings.ini"
    "sweep one cell     | sim sweep --games 200 --seed 4 --risk 5"
    "sweep shards merge | for k in 0 1; do sim sweep --games 400 --seed 5 --risk 1..3 --shard \$k/2 --partial p\$k.part || exit; done; sim merge p1.part p0.part"
    "sweep merge json   | for k in 0 1 2; do sim sweep --games 300 --seed 5 --risk 4,6 --exact --shard \$k/3 --partial p\$k.part || exit; done; sim merge --json --csv cells.csv --html m.html p0.part p1.part p2.part"
    # merge
    "merge help         | sim merge --help"
    # exact
    "exact help         | sim exact --help"
    "exact text         | sim exact --quiet"
    "exact json         | sim exact --risk 8 --stake-cap 16 --json"
    "exact html         | sim exact --max-spins 2000 --html exact.html"
    "exact html stdout  | sim exact --max-spins 500 --stop-win 20 --html -"
    "exact settings     | sim exact --stop-win 20 --stop-loss 100 --max-spins 5000 --settings settings.ini"
    # Extreme settings.
    "largest settings   | sim --random 3000 --seed 4294967295 --stop-win 2147483647 --stop-loss 2147483647 --stake-cap 2147483647 --base-stake 2147483647 --json"
    "largest stops      | sim --random 3000 --seed 1 --stop-win 2147483647 --stop-loss 2147483647 --stake-cap 2147483647"
    "largest risk       | sim --random 3000 --seed 1 --risk 2147483647 --json"
    "smallest settings  | sim --random 3000 --seed 0 --stop-win 1 --stop-loss 1 --stake-cap 1 --base-stake 1 --risk 1"
    "largest game       | sim --random 100 --seed 18446744073709551615 --game 18446744073709551615 --json"
    "study largest seed | sim study --games 200 --seed 18446744073709551615 --max-spins 1000 --stake-cap 2147483647 --stop-win 2147483647 --json"
    "study one spin     | sim study --games 100 --seed 1 --max-spins 1"
    "sweep largest      | sim sweep --games 100 --seed 1 --max-spins 1000 --stop-win 1,2147483647 --stop-loss 2147483647"
    "exact largest      | sim exact --max-spins 1000 --stop-win 2147483647 --stop-loss 2147483647 --stake-cap 2147483647 --json"
    # A long line: the page and the report name a settings file past 255 characters.
    "long settings path | mkdir -p $LONG_DIR && cp settings.ini $LONG_DIR/s.ini && sim study --games 100 --seed 1 --settings $LONG_DIR/s.ini --quiet"
    "long path html     | mkdir -p $LONG_DIR && sim --random 100 --seed 1 --html $LONG_DIR/run.html"
    # Bad input: refused with one line on standard error.
    "unknown option     | sim --bogus"
    "bad number         | sim --random x"
    "seed too large     | sim --random 5 --seed 4294967296"
    "random and spins   | sim --random 5 --spins spins.txt"
    "missing spin file  | sim --spins none.txt"
    "missing settings   | sim --random 5 --settings none.ini"
    "base stake zero    | sim --random 5 --seed 1 --base-stake 0"
    "study no games     | sim study --seed 1"
    "study version      | sim study --version"
    "study bad shard    | sim study --games 10 --seed 1 --shard 3/3 --partial p.part"
    "study bad method   | sim study --games 10 --seed 1 --method other"
    "sweep bad range    | sim sweep --games 10 --seed 1 --risk 5..3"
    "sweep bad list     | sim sweep --games 10 --seed 1 --risk 3,,5"
    "exact manual       | sim exact --method manual"
    "exact spins        | sim exact --spins spins.txt"
    "merge not partial  | sim merge spins.txt"
    "merge shard missing| for k in 0 2; do sim study --games 90 --seed 7 --shard \$k/3 --partial p\$k.part || exit; done; sim merge p0.part p2.part"
    "merge mixed        | sim study --games 90 --seed 7 --shard 0/2 --partial a.part && sim study --games 90 --seed 8 --shard 1/2 --partial b.part && sim merge a.part b.part"
)

# prepare FOLDER: the inputs every command line may read.
prepare() {
    printf '5\r\n0\r\n10\r\n36\r\nnot a spin\r\n17\r\n17\r\n2\r\n33\r\n' >"$1/spins.txt"
    for n in $(seq 1 200); do printf '%d\r\n' $(((n * 7919) % 37)); done >>"$1/spins.txt"
    printf 'REVISIONE = 1\r\nSTOP WIN = 60\r\nSTOP LOSS = 70\r\nPUNTATA BASE = 3\r\nMAX PUNTATA = 8\r\nLIVELLO RISCHIO = 6\r\n' \
        >"$1/settings.ini"
}

# install_sim SIM: SIM, a binary or a command line, as $RUNS/bin/terzine-sim:
# a link to the binary, or a script that runs the command.
install_sim() {
    local sim=$1 path=$RUNS/bin/terzine-sim
    rm -f "$path"
    if [[ -x $sim ]]; then
        ln -s "$sim" "$path"
    else
        printf '#!/bin/sh\nexec %s "$@"\n' "$sim" >"$path"
        chmod +x "$path"
    fi
}

# run_case SIM COMMANDS OUT: runs COMMANDS in a fresh folder with SIM (see
# install_sim) as terzine-sim and keeps status, stdout, stderr and the
# folder's files in OUT. terzine-sim and the folder have the same path for
# both builds, so a path printed in an output (a reproducing command line, a
# file name) is the same.
run_case() {
    local sim=$1 commands=$2 out=$3 here=$RUNS/here
    install_sim "$sim"
    rm -rf "$here"
    mkdir -p "$here" "$out"
    prepare "$here"
    (
        cd "$here" || exit 125
        export HOME=$here XDG_CONFIG_HOME=$here LC_ALL=C.UTF-8 SIM=$RUNS/bin/terzine-sim
        bash -c "sim() { \"\$SIM\" \"\$@\"; }; $commands" </dev/null
    ) >"$out/stdout" 2>"$out/stderr"
    echo "$?" >"$out/status"
    mv "$here" "$out/files"
}

# mask FILE: the timings in FILE replaced by <time>, and the number of
# threads beside them (by default the processors a machine gives, 1 under
# node) by <threads>, in place. Only these fields depend on the machine; each
# is named, so that any other difference, even in a number, still shows.
mask() {
    sed -E -i \
        -e 's/("elapsed_seconds":)-?[0-9][0-9.eE+-]*/\1<time>/g' \
        -e 's/("spins_per_second":)-?[0-9][0-9.eE+-]*/\1<time>/g' \
        -e 's/^Elapsed: [0-9.]+ s, [0-9.]+ million spins\/s,/Elapsed: <time> s, <time> million spins\/s,/' \
        -e 's/^Elapsed: [0-9.]+ s$/Elapsed: <time> s/' \
        -e 's/(<th>Elapsed seconds<\/th><td>)[0-9.]+(<\/td>)/\1<time>\2/g' \
        -e 's/(<th>Spins per second<\/th><td>)[0-9.]+(<\/td>)/\1<time>\2/g' \
        -e 's/("threads":)[0-9]+/\1<threads>/g' \
        -e 's/^(Elapsed: .*, )[0-9]+ threads?$/\1<threads>/' \
        -e 's/(<th>Threads<\/th><td>)[0-9]+(<\/td>)/\1<threads>\2/g' \
        "$1"
}

# cut_whole_lines OLD NEW: exit 0 when OLD is NEW with some lines longer than
# 255 characters cut after at least 255 of them (the rest of the line, its
# end of line included, lost), as the former line formatter did.
cut_whole_lines() {
    python3 - "$1" "$2" <<'EOF'
import sys
old = open(sys.argv[1], "rb").read()
new = open(sys.argv[2], "rb").read()
at = 0
for line in new.splitlines(keepends=True):
    if old.startswith(line, at):
        at += len(line)
        continue
    if len(line.rstrip(b"\r\n")) <= 255:
        sys.exit(1)
    kept = 0
    while kept < len(line) and at + kept < len(old) and old[at + kept] == line[kept]:
        kept += 1
    if kept < 255:
        sys.exit(1)
    at += kept
sys.exit(0 if at == len(old) else 1)
EOF
}

# compare_case OLD NEW: prints what differs; exit 0 same, 1 differs, 3 allowed.
compare_case() {
    local old=$1 new=$2 verdict=0 part
    if ! cmp -s "$old/status" "$new/status"; then
        echo "    exit status: $(cat "$old/status") before, $(cat "$new/status") now"
        verdict=1
    fi
    local listing
    listing=$(diff <(cd "$old/files" && find . -type f | sort) <(cd "$new/files" && find . -type f | sort))
    if [[ -n $listing ]]; then
        echo "    files written differ (< before, > now):"
        printf '%s\n' "$listing" | head -n 10 | sed 's/^/      /'
        verdict=1
    fi
    while IFS= read -r part; do
        [[ -f $new/$part ]] || continue
        mask "$old/$part"
        mask "$new/$part"
        cmp -s "$old/$part" "$new/$part" && continue
        if cut_whole_lines "$old/$part" "$new/$part"; then
            echo "    $part: allowed (a line past 255 characters is now whole)"
            [[ $verdict == 0 ]] && verdict=3
        else
            echo "    $part differs (< before, > now):"
            diff "$old/$part" "$new/$part" | cut -c 1-300 | head -n 12 | sed 's/^/      /'
            verdict=1
        fi
    done < <(
        echo stdout
        echo stderr
        cd "$old" && find files -type f | sort
    )
    return "$verdict"
}

SAME=0 ALLOWED=0 DIFFERS=0
for index in "${!CASES[@]}"; do
    row=${CASES[$index]}
    name=$(sed -E 's/ *\|.*//' <<<"$row")
    commands=${row#*|}
    commands=${commands# }
    case_dir=$RUNS/$(printf '%03d' "$index")
    run_case "$BEFORE" "$commands" "$case_dir/before"
    run_case "$NOW" "$commands" "$case_dir/now"
    report=$(compare_case "$case_dir/before" "$case_dir/now")
    case $? in
    0) verdict=same SAME=$((SAME + 1)) ;;
    3) verdict=allowed ALLOWED=$((ALLOWED + 1)) ;;
    *) verdict=differs DIFFERS=$((DIFFERS + 1)) ;;
    esac
    printf '%-8s %-20s %.110s\n' "$verdict" "$name" "$commands"
    [[ $verdict == same ]] || printf '%s\n' "$report"
done
rm -f "$RUNS/bin/terzine-sim"

echo "${#CASES[@]} command lines: $SAME same, $ALLOWED allowed, $DIFFERS differ (outputs kept in $RUNS)"
[[ $DIFFERS == 0 ]]
