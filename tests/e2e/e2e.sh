#!/usr/bin/env bash
# End-to-end tests of the built terzine-sim.
#
#   bash e2e.sh TERZINE_SIM CASE           runs one case (a function below)
#   bash e2e.sh TERZINE_SIM update_golden  rewrites golden/ from the binary;
#                                          review the diff before committing
#
# Every case runs in a fresh temporary folder that is also XDG_CONFIG_HOME, so
# the user's own settings file is never read, and reports every failed check
# before it exits non-zero. A case that cannot run on this machine exits 77,
# which ctest reports as skipped; a failed check always wins over a skip.

set -u -o pipefail

SIM=$(realpath "$1")
CASE=$2
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
GOLDEN=$HERE/golden

W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
export XDG_CONFIG_HOME=$W/config
mkdir -p "$XDG_CONFIG_HOME"
cd "$W" || exit 1

HEADER='spin,number,street,balance,stake,max_balance,min_balance,max_stake,attacks,attacking,in_recovery,recovery_balance,cycle_pos,cycle_losses,played,marks'
DEFAULTS='"settings":{"stop_win":50,"stop_loss":1000,"base_stake":1,"stake_cap":64,"risk":5}'

# trim TEXT: TEXT without the blanks around it (table cells are padded).
trim() {
    local s=$1
    s=${s#"${s%%[![:space:]]*}"}
    printf '%s' "${s%"${s##*[![:space:]]}"}"
}

FAILURES=0
fail() {
    echo "FAIL: $*" >&2
    FAILURES=$((FAILURES + 1))
}
SKIPPED=""
skip() { # skip WHY: this machine cannot run the case; the caller returns at once
    SKIPPED=$*
}

# run ARGS...: the tool without standard input; RC, $W/out and $W/err hold the result.
run() {
    "$SIM" "$@" </dev/null >"$W/out" 2>"$W/err"
    RC=$?
}
# run_with_input FILE ARGS...: the same with FILE as standard input.
run_with_input() {
    local input=$1
    shift
    "$SIM" "$@" <"$input" >"$W/out" 2>"$W/err"
    RC=$?
}

check() { # check WHAT EXPECTED ACTUAL
    [[ "$2" == "$3" ]] || fail "$1: expected [$2], got [$3]"
}
check_ok() { # check_ok WHAT: the last run exited 0 and said nothing on standard error
    check "$1: exit status" 0 "$RC"
    [[ -s "$W/err" ]] && fail "$1: unexpected standard error: $(head -c 300 "$W/err")"
    return 0
}
check_same_file() { # check_same_file WHAT EXPECTED ACTUAL
    if ! cmp -s "$2" "$3"; then
        fail "$1: $3 differs from $2"
        diff "$2" "$3" | head -n 6 >&2
    fi
}

# json KEY [FILE]: the value of KEY in the one-line summary object, quotes removed.
json() {
    sed -nE "s/.*\"$1\":(\"[^\"]*\"|-?[0-9]+).*/\1/p" "${2:-$W/out}" | tr -d '"'
}
# check_json WHAT KEY=VALUE...: compares fields of the summary in $W/out.
check_json() {
    local what=$1 pair
    shift
    for pair in "$@"; do
        check "$what: ${pair%%=*}" "${pair#*=}" "$(json "${pair%%=*}")"
    done
}

# A spin list file as the program writes one: each number on a CR LF line.
write_spin_file() { # write_spin_file PATH NUMBER...
    local path=$1
    shift
    printf '%s\r\n' "$@" >"$path"
}

# check_trace_rules WHAT METHOD FILE [RUN ARGS...]: rules every trace row obeys
# whatever the draws were; then every row's figures against the betting rules,
# played again by replay_trace.awk with the settings of RUN ARGS (the defaults
# where they name none).
check_trace_rules() {
    local what=$1 method=$2 trace=$3 problems base=1 cap=64 risk=5
    shift 3
    problems=$(awk -F, -v method="$method" -v header="$HEADER" '
        function bad(why) { print "line " NR ": " why ": " $0; if (++n >= 5) exit }
        NR == 1 { if ($0 != header) bad("header"); next }
        {
            if (NF != 16) { bad("16 columns"); next }
            if ($1 != NR - 1) bad("spin count")
            street = ($2 >= 1 && $2 <= 36) ? int(($2 + 2) / 3) : 0
            if ($3 != street) bad("street of the number")
            if (split($16, mark, " ") != 12 || $16 ~ /  |^ | $/) bad("twelve marks")
            played = ""; ones = 0
            for (s = 1; s <= 12; s++) {
                if ($10 == 1 && mark[s] > 0) played = played (played == "" ? "" : "-") s
                if (mark[s] == 1) ones++
            }
            if ($15 != played) bad("played streets")
            if (method == "auto" && ones != 9) bad("nine marked streets")
            if (method == "auto" && $1 <= 2 && ($4 != 0 || $13 != 14 || $14 != 0)) bad("unsettled first spins")
        }' "$trace")
    [[ -z "$problems" ]] || fail "$what: $problems"
    grep -q $'\r' "$trace" && fail "$what: CR in the trace (lines must end with LF alone)"
    [[ -z "$(tail -c 1 "$trace")" ]] || fail "$what: the last line has no LF"

    while (($# > 1)); do
        case $1 in
        --base-stake) base=$2 ;;
        --stake-cap) cap=$2 ;;
        --risk) risk=$2 ;;
        esac
        shift
    done
    problems=$(awk -F, -v method="$method" -v base="$base" -v cap="$cap" -v risk="$risk" \
        -f "$HERE/replay_trace.awk" "$trace") || fail "$what: figures against the rules: $problems"
    return 0
}

# ---------------------------------------------------------------------------
# Golden runs: NAME | METHOD | ARGS. The traces and the summaries were
# generated by the binary; every row of the traces is played again from the
# betting rules (check_trace_rules); the settings vary so that caps and
# recoveries occur.
GOLDEN_RUNS=(
    "auto_seed2024            | auto   | --random 300 --seed 2024 --ignore-stops"
    "auto_seed42_risk8_cap6   | auto   | --random 300 --seed 42 --ignore-stops --risk 8 --stake-cap 6"
    "manual_seed7             | manual | --random 300 --seed 7 --ignore-stops"
    "manual_seed11_risk8_cap6 | manual | --random 300 --seed 11 --ignore-stops --risk 8 --stake-cap 6"
)
GOLDEN_SUMMARY_RUN="auto_seed2024"

golden_run_fields() { # golden_run_fields ROW: sets NAME, METHOD, ARGS
    IFS='|' read -r NAME METHOD ARGS <<<"$1"
    NAME=$(trim "$NAME")
    METHOD=$(trim "$METHOD")
}

update_golden() {
    local row
    for row in "${GOLDEN_RUNS[@]}"; do
        golden_run_fields "$row"
        # shellcheck disable=SC2086
        "$SIM" --method "$METHOD" $ARGS --json --trace "$GOLDEN/$NAME.csv" >"$W/out" || fail "$NAME"
        if [[ "$NAME" == "$GOLDEN_SUMMARY_RUN" ]]; then
            cp "$W/out" "$GOLDEN/$NAME.json"
            # shellcheck disable=SC2086
            "$SIM" --method "$METHOD" $ARGS >"$GOLDEN/$NAME.txt" || fail "$NAME text"
        fi
    done
}

trace_matches_golden_files() {
    local row
    for row in "${GOLDEN_RUNS[@]}"; do
        golden_run_fields "$row"
        # shellcheck disable=SC2086
        run --method "$METHOD" $ARGS --json --trace "$W/$NAME.csv"
        check_ok "$NAME"
        check_same_file "$NAME trace" "$GOLDEN/$NAME.csv" "$W/$NAME.csv"
        # The golden files must themselves obey the rules, or a regenerated
        # wrong golden would pass unnoticed.
        # shellcheck disable=SC2086
        check_trace_rules "$NAME golden" "$METHOD" "$GOLDEN/$NAME.csv" $ARGS
        if [[ "$NAME" == "$GOLDEN_SUMMARY_RUN" ]]; then
            check_same_file "$NAME JSON summary" "$GOLDEN/$NAME.json" "$W/out"
            # shellcheck disable=SC2086
            run --method "$METHOD" $ARGS
            check_ok "$NAME text"
            check_same_file "$NAME text summary" "$GOLDEN/$NAME.txt" "$W/out"
        fi
    done
}

# The worked example of the manual method, typed as a spin list file; the
# expected trace was checked row by row against the example's table (balance,
# recovery, stake, highest stake, played streets with their marks).
WORKED_EXAMPLE=(1 4 7 10 13 16 19 22 25 28 5 8 0 2 3)

manual_spin_file_plays_worked_example() {
    write_spin_file "$W/spins.txt" "${WORKED_EXAMPLE[@]}"
    run --method manual --spins "$W/spins.txt" --seed 1 --trace "$W/trace.csv" --json
    check_ok "manual"
    check_same_file "manual trace" "$GOLDEN/manual_worked_example.csv" "$W/trace.csv"
    check_trace_rules "manual golden" manual "$GOLDEN/manual_worked_example.csv"
    check_json "manual" spins=15 balance=-12 max_balance=3 min_balance=-15 max_stake=3 attacks=7 \
        end=file_end skipped_lines=0

    # The same file with the automatic method: the numbers are the file's, the
    # streets are drawn, and the first two spins are never settled.
    run --spins "$W/spins.txt" --seed 1 --trace "$W/auto.csv" --json
    check_ok "auto"
    check_trace_rules "auto" auto "$W/auto.csv"
    check "auto numbers" "${WORKED_EXAMPLE[*]}" "$(tail -n +2 "$W/auto.csv" | cut -d, -f2 | paste -sd' ')"
    check_json "auto" spins=15 end=file_end
    cmp -s "$W/auto.csv" "$W/trace.csv" && fail "auto and manual gave the same trace"
    return 0
}

# Manual spins draw nothing from the generator, so a random manual run and a
# run of the same numbers from a file are the same game.
manual_random_run_equals_file_of_its_numbers() {
    local numbers
    run --method manual --random 2000 --seed 5 --ignore-stops --trace "$W/random.csv" --json
    check_ok "random"
    mv "$W/out" "$W/random.json"
    mapfile -t numbers < <(tail -n +2 "$W/random.csv" | cut -d, -f2)
    write_spin_file "$W/spins.txt" "${numbers[@]}"
    run --method manual --spins "$W/spins.txt" --seed 5 --ignore-stops --trace "$W/file.csv" --json
    check_ok "file"
    check_same_file "trace" "$W/random.csv" "$W/file.csv"
    check "summary" "$(sed 's/"end":"done"/"end":"file_end"/' "$W/random.json")" "$(cat "$W/out")"
}

trace_format_and_stdout() {
    local method
    for method in auto manual; do
        run --method "$method" --random 3000 --seed 77 --ignore-stops --trace "$W/$method.csv" --json
        check_ok "$method"
        check "$method header" "$HEADER" "$(head -n 1 "$W/$method.csv")"
        check "$method rows" 3001 "$(wc -l <"$W/$method.csv")"
        check_trace_rules "$method" "$method" "$W/$method.csv"
        awk -F, 'NR > 1 && $10 == 1 { found = 1 } END { exit !found }' "$W/$method.csv" ||
            fail "$method: no attacked spin in 3000"
        mv "$W/out" "$W/$method.json"

        # "-" writes the same rows to standard output, before the summary.
        run --method "$method" --random 3000 --seed 77 --ignore-stops --trace - --json
        check_ok "$method to stdout"
        check_same_file "$method to stdout" <(cat "$W/$method.csv" "$W/$method.json") "$W/out"
    done

    # No spins: the header alone.
    run --random 0 --seed 1 --trace "$W/empty.csv" --json
    check_ok "no spins"
    check "no spins trace" "$HEADER" "$(cat "$W/empty.csv")"
    check_json "no spins" spins=0 balance=0 max_stake=0 end=done
}

# Spin list files: NAME | CONTENT (printf %b) | SPINS | SKIPPED_LINES | NUMBERS PLAYED
SPIN_FILES=(
    "CR LF with blank, bad, off-wheel lines | 5\r\n\r\nabc\r\n37\r\n  8  \r\n-3\r\n+4\r\n7a\r\n1 2\r\n0\r\n | 4 | 6 | 5 8 4 0"
    "last line without line end             | 12\r\n36                                                       | 2 | 0 | 12 36"
    "blank lines at the end                 | 3\r\n\r\n\r\n                                                    | 1 | 2 | 3"
    "LF ends the lines of a file without CR | 5\n7\n                                                         | 2 | 0 | 5 7"
    "with a CR, a lone LF stays in its line | 5\n7\r\n9\r\n                                                 | 1 | 1 | 9"
    "CR alone ends a line                   | 5\r7\r                                                         | 2 | 0 | 5 7"
    "byte 26 ends the file                  | 9\r\n\x1a10\r\n11\r\n                                          | 1 | 0 | 9"
    "no line holds a spin                   | abc\r\n37\r\n-1\r\n                                             | 0 | 3 | "
    "empty file                             |                                                                | 0 | 0 | "
)

# check_no_spin_said WHAT SPINS SKIPPED NAME: the run succeeded, and said on
# one line of standard error that NAME held no spin when its lines gave none.
check_no_spin_said() {
    if (($2 > 0 || $3 == 0)); then
        check_ok "$1"
        return 0
    fi
    check "$1: exit status" 0 "$RC"
    check "$1: standard error" "terzine-sim: $4: no line holds a number 0..36" "$(cat "$W/err")"
}

spin_file_lines_give_one_draw_each() {
    local row name content spins skipped numbers method
    for row in "${SPIN_FILES[@]}"; do
        IFS='|' read -r name content spins skipped numbers <<<"$row"
        name=$(trim "$name")
        printf '%b' "$(trim "$content")" >"$W/spins.txt"
        for method in auto manual; do
            run --method "$method" --spins "$W/spins.txt" --seed 3 --trace "$W/trace.csv" --json
            check_no_spin_said "$name ($method)" "$spins" "$skipped" "$W/spins.txt"
            check_json "$name ($method)" spins="$(trim "$spins")" skipped_lines="$(trim "$skipped")" end=file_end
            check "$name ($method) numbers" "$(trim "$numbers")" \
                "$(tail -n +2 "$W/trace.csv" | cut -d, -f2 | paste -sd' ')"
            mv "$W/out" "$W/from_path.json"
            # "-" reads the same lines from standard input.
            run_with_input "$W/spins.txt" --method "$method" --spins - --seed 3 --json
            check_no_spin_said "$name ($method) from stdin" "$spins" "$skipped" "standard input"
            check_same_file "$name ($method) from stdin" "$W/from_path.json" "$W/out"
        done
    done

    run --spins "$W/spins.txt" --seed 3
    check_ok "text summary"
    grep -qxF 'End: Spin file ended (Fine Estrazione)' "$W/out" ||
        fail "text summary: no 'End: Spin file ended (Fine Estrazione)' line"
    return 0
}

# Stops: NAME | ARGS | END | SPINS | TEXT END LINE. Run in $W, where
# stops.txt holds the worked example of the manual method (15 spins).
STOP_RUNS=(
    "stop-win reached           | --random 100000 --seed 1                                             | won      | 6003 | Won (Hai Vinto)"
    "stop-loss reached          | --random 100000 --seed 1 --stop-win 100000 --stop-loss 5             | lost     | 163  | Lost (Hai perso)"
    "both levels at balance 0   | --random 100 --seed 1 --stop-win 0 --stop-loss 0                     | won+lost | 1    | Won and lost (Hai Vinto, Hai perso)"
    "stops ignored              | --random 100 --seed 1 --stop-win 0 --stop-loss 0 --ignore-stops      | done     | 100  | Unfinished"
    "lowest stop-loss, no wrap  | --random 100 --seed 1 --stop-loss -2147483648                        | lost     | 1    | Lost (Hai perso)"
    "highest stop-win never won | --random 500 --seed 1 --stop-win 2147483647                          | done     | 500  | Unfinished"
    "spin file ended            | --spins stops.txt --seed 1                                           | file_end | 15   | Spin file ended (Fine Estrazione)"
    "spin file, stops ignored   | --spins stops.txt --seed 1 --stop-win 0 --stop-loss 0 --ignore-stops | file_end | 15   | Spin file ended (Fine Estrazione)"
    "replayed game won          | --random 100000 --seed 1 --game 3                                    | won      | 390  | Won (Hai Vinto)"
    "replayed game unfinished   | --random 100 --seed 1 --game 3                                       | done     | 100  | Unfinished"
)

# The single run's figure lines, in the text summary's order: CAPTION | JSON
# KEY. A figure the JSON summary lacks has no line (staked: a replayed game's).
RUN_FIGURE_LINES=(
    "Spins (Boules)                 | spins"
    "Balance (Cassa)                | balance"
    "Highest balance (Max Cassa)    | max_balance"
    "Lowest balance (Max Scoperto)  | min_balance"
    "Highest stake (Max Puntata)    | max_stake"
    "Attacked spins (Colpi giocati) | attacks"
    "Staked                         | staked"
)

# summary_head JSON_FILE END_LINE: the text summary's lines down to its end,
# as the JSON summary's figures and END_LINE give them.
summary_head() {
    local row caption key value
    for row in "${RUN_FIGURE_LINES[@]}"; do
        IFS='|' read -r caption key <<<"$row"
        value=$(json "$(trim "$key")" "$1")
        [[ -n "$value" ]] && printf '%s: %s\n' "$(trim "$caption")" "$value"
    done
    printf 'End: %s\n' "$2"
}

stops_end_the_run_unless_ignored() {
    local row name args end spins caption
    write_spin_file "$W/stops.txt" "${WORKED_EXAMPLE[@]}"
    for row in "${STOP_RUNS[@]}"; do
        IFS='|' read -r name args end spins caption <<<"$row"
        name=$(trim "$name")
        end=$(trim "$end")
        spins=$(trim "$spins")
        caption=$(trim "$caption")
        # shellcheck disable=SC2086
        run $args --json --trace "$W/trace.csv"
        check_ok "$name"
        check_json "$name" end="$end" spins="$spins"
        # The trace stops with the spin that ended the run.
        check "$name trace rows" $((spins + 1)) "$(wc -l <"$W/trace.csv")"
        # shellcheck disable=SC2086
        check_trace_rules "$name" auto "$W/trace.csv" $args
        local balance stop_win stop_loss
        balance=$(json balance)
        stop_win=$(json stop_win)
        stop_loss=$(json stop_loss)
        case "$end" in
        won) ((balance >= stop_win && balance > -stop_loss)) || fail "$name: balance $balance" ;;
        lost) ((balance <= -stop_loss && balance < stop_win)) || fail "$name: balance $balance" ;;
        esac
        mv "$W/out" "$W/summary.json"
        # shellcheck disable=SC2086
        run $args
        check_ok "$name text"
        check "$name text" "$(summary_head "$W/summary.json" "$caption")" "$(sed '/^End: /q' "$W/out")"
    done

    # A stop ends a spin file before its end: the worked example of the manual
    # method is at balance 3 after spin 12 and at -15 after spin 14.
    write_spin_file "$W/spins.txt" "${WORKED_EXAMPLE[@]}"
    run --method manual --spins "$W/spins.txt" --seed 1 --stop-win 3 --json
    check_ok "file stop-win"
    check_json "file stop-win" end=won spins=12 balance=3
    run --method manual --spins "$W/spins.txt" --seed 1 --stop-loss 15 --json
    check_ok "file stop-loss"
    check_json "file stop-loss" end=lost spins=14 balance=-15
}

# Settings files: NAME | CONTENT (printf %b) | EXTRA ARGS | EXPECTED SETTINGS
SETTINGS_FILES=(
    "six CR LF lines            | REVISIONE = 1\r\nSTOP WIN = 77\r\nSTOP LOSS = 88\r\nPUNTATA BASE = 2\r\nMAX PUNTATA = 9\r\nLIVELLO RISCHIO = 7\r\n |  | 77 88 2 9 7"
    "read by position, not key  | REVISIONE = 1\r\nSTOP LOSS = 88\r\nSTOP WIN = 77\r\nPUNTATA BASE = 2\r\nMAX PUNTATA = 9\r\nLIVELLO RISCHIO = 7\r\n |  | 88 77 2 9 7"
    "bad and missing values     | REVISIONE = 1\r\nSTOP WIN = abc\r\n75\r\nX = \t3\t\r\n |  | 20 75 3 10 10"
    "revision line only         | REVISIONE = 1\r\n                                                                                        |  | 20 10 10 10 10"
    "LF alone, no CR            | REVISIONE = 1\nSTOP WIN = 77\nSTOP LOSS = 88\nPUNTATA BASE = 2\nMAX PUNTATA = 9\nLIVELLO RISCHIO = 7\n |  | 77 88 2 9 7"
    "LF in a file with a CR     | REVISIONE = 1\nSTOP WIN = 77\nSTOP LOSS = 88\nPUNTATA BASE = 2\nMAX PUNTATA = 9\nLIVELLO RISCHIO = 7\r\n |  | 20 10 10 10 10"
    "flags override the file    | REVISIONE = 1\r\nSTOP WIN = 77\r\nSTOP LOSS = 88\r\nPUNTATA BASE = 2\r\nMAX PUNTATA = 9\r\nLIVELLO RISCHIO = 7\r\n | --stop-win 5 --risk 3 --base-stake 4 | 5 88 4 9 3"
)

settings_json() { # settings_json STOP_WIN STOP_LOSS BASE_STAKE STAKE_CAP RISK
    printf '"settings":{"stop_win":%s,"stop_loss":%s,"base_stake":%s,"stake_cap":%s,"risk":%s}' "$@"
}
summary_settings() { grep -o '"settings":{[^}]*}' "$W/out"; }

settings_come_from_file_flags_and_user_file() {
    local row name content args expected
    for row in "${SETTINGS_FILES[@]}"; do
        IFS='|' read -r name content args expected <<<"$row"
        name=$(trim "$name")
        printf '%b' "$(trim "$content")" >"$W/settings.ini"
        # shellcheck disable=SC2086
        run --random 1 --seed 1 --settings "$W/settings.ini" $args --json
        check_ok "$name"
        # shellcheck disable=SC2086
        check "$name" "$(settings_json $expected)" "$(summary_settings)"
        # The settings are played, not only reported: the first automatic
        # spin records the base stake as the highest stake.
        check "$name: max_stake" "$(json base_stake)" "$(json max_stake)"
    done

    # No settings file anywhere: the defaults, and none is created.
    run --random 1 --seed 1 --json
    check_ok "defaults"
    check "defaults" "$DEFAULTS" "$(summary_settings)"
    check "settings folder after a run" "" "$(ls -A "$XDG_CONFIG_HOME")"

    # The user's settings file, then flags over it, then --settings instead of it.
    printf 'REVISIONE = 1\r\nSTOP WIN = 60\r\nSTOP LOSS = 70\r\nPUNTATA BASE = 3\r\nMAX PUNTATA = 8\r\nLIVELLO RISCHIO = 6\r\n' \
        >"$XDG_CONFIG_HOME/MorlanVestri.ini"
    cp "$XDG_CONFIG_HOME/MorlanVestri.ini" "$W/user.ini"
    run --random 1 --seed 1 --json
    check_ok "user file"
    check "user file" "$(settings_json 60 70 3 8 6)" "$(summary_settings)"
    check "user file: max_stake" 3 "$(json max_stake)"
    run --random 1 --seed 1 --stake-cap 11 --json
    check_ok "user file and flag"
    check "user file and flag" "$(settings_json 60 70 3 11 6)" "$(summary_settings)"
    printf 'REVISIONE = 1\r\n' >"$W/other.ini"
    run --random 1 --seed 1 --settings "$W/other.ini" --json
    check_ok "--settings over user file"
    check "--settings over user file" "$(settings_json 20 10 10 10 10)" "$(summary_settings)"
    check_same_file "user file left as it was" "$W/user.ini" "$XDG_CONFIG_HOME/MorlanVestri.ini"

    run --random 1 --seed 1
    check_ok "text summary"
    grep -qx 'Settings: stop win 60, stop loss 70, base stake 3, stake cap 8, risk 6' "$W/out" ||
        fail "text summary: settings line"
    return 0
}

# Bad input: NAME | TEXT STANDARD ERROR MUST HOLD | ARGS (@W@ is the work folder)
BAD_INPUT=(
    "unknown option           | --bogus                                   | --random 1 --bogus"
    "stray argument           | extra                                     | --random 1 extra"
    "option without value     | --random                                  | --seed 1 --random"
    "negative spin count      | --random: '-1'                            | --random -1"
    "spin count not a number  | --random: 'abc'                           | --random abc"
    "spin count too large     | --random: '9223372036854775808'           | --random 9223372036854775808"
    "seed too large           | --seed: '4294967296'                      | --random 1 --seed 4294967296"
    "negative seed            | --seed: '-1'                              | --random 1 --seed -1"
    "seed not a number        | --seed: '1x'                              | --random 1 --seed 1x"
    "game without --random    | needs --random                            | --spins @W@/spins.txt --game 1"
    "game and no spin source  | --random and --spins                      | --game 1"
    "game past 64 bits        | --game: '18446744073709551616'            | --random 1 --game 18446744073709551616"
    "negative game            | --game: '-1'                              | --random 1 --game -1"
    "game's seed past 64 bits | --seed: '18446744073709551616'            | --random 1 --game 0 --seed 18446744073709551616"
    "stop-win not a number    | --stop-win: '1.5'                         | --random 1 --stop-win 1.5"
    "stop-loss too large      | --stop-loss: '2147483648'                 | --random 1 --stop-loss 2147483648"
    "base stake too small     | --base-stake: '-2147483649'               | --random 1 --base-stake -2147483649"
    "stake cap not a number   | --stake-cap: 'ten'                        | --random 1 --stake-cap ten"
    "risk too large           | --risk: '2147483648'                      | --random 1 --risk 2147483648"
    "unknown method           | --method: 'foo'                           | --random 1 --method foo"
    "both spin sources        | --random and --spins                      | --random 1 --spins @W@/spins.txt"
    "no spin source           | --random and --spins                      | --seed 1"
    "missing spin file        | @W@/none.txt: No such file or directory   | --spins @W@/none.txt"
    "folder as spin file      | @W@: Is a directory                       | --spins @W@"
    "missing settings file    | @W@/none.ini: No such file or directory   | --random 1 --settings @W@/none.ini"
    "folder as settings file  | @W@: Is a directory                       | --random 1 --settings @W@"
)

bad_input_exits_2_with_one_line_and_no_output() {
    local row name message args
    write_spin_file "$W/spins.txt" 1 2 3
    for row in "${BAD_INPUT[@]}"; do
        IFS='|' read -r name message args <<<"$row"
        name=$(trim "$name")
        message=$(trim "$message")
        message=${message//@W@/$W}
        args=${args//@W@/$W}
        rm -f "$W/trace.csv"
        # shellcheck disable=SC2086
        run --trace "$W/trace.csv" $args
        check "$name: exit status" 2 "$RC"
        check "$name: standard error lines" 1 "$(wc -l <"$W/err")"
        grep -qF -- "$message" "$W/err" || fail "$name: standard error does not hold [$message]: $(cat "$W/err")"
        [[ -s "$W/out" ]] && fail "$name: standard output not empty"
        [[ -e "$W/trace.csv" ]] && fail "$name: trace file created"
    done

    # A trace path that cannot be created fails the run, before any spin.
    for args in "--trace $W" "--trace $W/no/such/folder/trace.csv"; do
        # shellcheck disable=SC2086
        run --random 1 $args
        check "$args: exit status" 1 "$RC"
        [[ -s "$W/out" ]] && fail "$args: a summary was printed"
        check "$args: standard error lines" 1 "$(wc -l <"$W/err")"
        grep -qF -- "${args#--trace }" "$W/err" || fail "$args: the path is not named: $(cat "$W/err")"
    done
}

unwritable_output_exits_1() {
    local args
    for args in "--random 10 --seed 1" "--random 10 --seed 1 --json" "--random 10 --seed 1 --trace -"; do
        # shellcheck disable=SC2086
        "$SIM" $args </dev/null >/dev/full 2>"$W/err"
        check "summary to a full disk ($args): exit status" 1 "$?"
        check "summary to a full disk ($args): standard error lines" 1 "$(wc -l <"$W/err")"
        grep -q 'No space left on device' "$W/err" || fail "summary to a full disk ($args): $(cat "$W/err")"
    done
    for args in "--random 10 --seed 1" "--random 0 --seed 1" "--random 200000 --seed 1"; do
        # shellcheck disable=SC2086
        run $args --trace /dev/full
        check "trace to a full disk ($args): exit status" 1 "$RC"
        check "trace to a full disk ($args): standard error lines" 1 "$(wc -l <"$W/err")"
        grep -q 'No space left on device' "$W/err" || fail "trace to a full disk ($args): $(cat "$W/err")"
    done
}

help_and_version_exit_0() {
    local option
    run --help
    check_ok "--help"
    for option in --method --random --spins --seed --game --settings --stop-win --stop-loss --base-stake \
        --stake-cap --risk --ignore-stops --trace --json --help --version; do
        grep -q -- "$option\\b" "$W/out" || fail "--help does not list $option"
    done
    # Option values are named as the manual names them, not by CLI11's types.
    grep -q -- "--random N " "$W/out" || fail "--help does not name --random N"
    local command
    for command in "" study sweep merge exact; do
        # shellcheck disable=SC2086
        run $command --help
        check_ok "$command --help"
        grep -qE '\b(TEXT|UINT|INT)\b' "$W/out" && fail "$command --help names a value by its type: $(grep -E '\b(TEXT|UINT|INT)\b' "$W/out")"
    done
    run --version
    check_ok "--version"
    grep -qxE 'terzine-sim [0-9]+\.[0-9]+\.[0-9]+' "$W/out" || fail "--version: $(cat "$W/out")"
}

same_seed_gives_same_output() {
    local method
    for method in auto manual; do
        run --method "$method" --random 5000 --seed 123 --trace - --json
        check_ok "$method first"
        mv "$W/out" "$W/first"
        run --method "$method" --random 5000 --seed 123 --trace - --json
        check_ok "$method second"
        check_same_file "$method second run" "$W/first" "$W/out"
        run --method "$method" --random 5000 --seed 124 --trace - --json
        cmp -s "$W/first" "$W/out" && fail "$method: seeds 123 and 124 gave the same run"
    done
    return 0
}

reported_seed_reproduces_the_run() {
    local method seed
    for method in auto manual; do
        run --method "$method" --random 3000 --ignore-stops --trace "$W/first.csv" --json
        check_ok "$method unseeded"
        seed=$(json seed)
        [[ "$seed" =~ ^[0-9]+$ ]] || {
            fail "$method: no seed in $(cat "$W/out")"
            continue
        }
        mv "$W/out" "$W/first.json"
        run --method "$method" --random 3000 --ignore-stops --trace "$W/second.csv" --json --seed "$seed"
        check_ok "$method reseeded"
        check_same_file "$method summary" "$W/first.json" "$W/out"
        check_same_file "$method trace" "$W/first.csv" "$W/second.csv"
    done

    # The text summary reports the seed too.
    run --random 50
    check_ok "text unseeded"
    seed=$(sed -n 's/^Seed: //p' "$W/out")
    mv "$W/out" "$W/first.txt"
    run --random 50 --seed "$seed"
    check_ok "text reseeded"
    check_same_file "text summary" "$W/first.txt" "$W/out"
}

# Settings at the ends of the 32-bit range must neither crash nor wrap: the
# balances below were computed with unbounded integers.
extreme_settings_do_not_overflow() {
    run --random 100000 --seed 1 --ignore-stops --json --risk 10 --base-stake 2147483647 \
        --stake-cap 2147483647 --stop-loss -2147483648 --stop-win 2147483647
    check_ok "auto, highest stakes"
    check_json "auto, highest stakes" balance=-51990579085161 max_balance=64424509347 \
        min_balance=-52132313005845 max_stake=2147483647 attacks=100000
    run --method manual --random 100000 --seed 1 --ignore-stops --json --base-stake 2147483647 \
        --stake-cap 2147483647
    check_ok "manual, highest stakes"
    check_json "manual, highest stakes" balance=-12491912372709 max_balance=38654705637 \
        min_balance=-12659416097139 max_stake=2147483647 attacks=21877

    local args method
    for args in "--seed 9 --risk -2147483648" "--seed 9 --risk 2147483647" "--seed 9 --base-stake -2147483648" \
        "--seed 9 --stake-cap -2147483648" "--seed 9 --base-stake 0" "--seed 4294967295" "--seed 0"; do
        for method in auto manual; do
            # shellcheck disable=SC2086
            run --method "$method" --random 20000 --ignore-stops $args --json
            check_ok "$method $args"
        done
    done
    # The lowest risk level never attacks; the highest attacks every spin.
    run --random 1000 --seed 9 --ignore-stops --risk -2147483648 --json
    check_json "lowest risk" attacks=0 balance=0
    run --random 1000 --seed 9 --ignore-stops --risk 2147483647 --json
    check_json "highest risk" attacks=1000
    # A base stake of 0 plays every spin for nothing.
    run --random 1000 --seed 9 --ignore-stops --risk 10 --base-stake 0 --json
    check_json "base stake 0" attacks=1000 balance=0 max_balance=0 min_balance=0 max_stake=0
}

# ---------------------------------------------------------------------------
# Every output goes through one save path.

# only_names FOLDER NAME...: FOLDER holds exactly these names (no temporary file).
check_folder_holds() {
    local folder=$1 listed expected
    shift
    listed=$(ls -A "$folder" | sort | tr '\n' ' ')
    expected=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
    check "$folder holds" "$expected" "$listed"
}

study_csv_to_standard_output_and_report_to_standard_error() {
    run study --games 30 --seed 5 --quiet --json --csv "$W/games.csv"
    check "study to a file: exit status" 0 "$RC"
    mv "$W/out" "$W/report.json"
    run study --games 30 --seed 5 --quiet --json --csv -
    check "study --csv -: exit status" 0 "$RC"
    check_same_file "rows on standard output" "$W/games.csv" "$W/out"
    # The report on standard error is the report of the file run.
    sed 's/"performance":{[^}]*}//' "$W/report.json" >"$W/a"
    sed 's/"performance":{[^}]*}//' "$W/err" >"$W/b"
    check_same_file "report on standard error" "$W/a" "$W/b"
    [[ -e "$W/-" ]] && fail "a file named - was written"
    return 0
}

# without_performance FILE: the JSON report without its timing figures.
without_performance() {
    sed 's/,"performance":{[^}]*}//' "$1"
}

study_shards_merge_to_the_whole_study() {
    local k study=(study --games 50 --seed 4294967290 --max-spins 3000 --risk 7 --quiet)
    run "${study[@]}" --json --csv "$W/whole.csv"
    check_ok "the whole study"
    without_performance "$W/out" >"$W/whole.json"
    run "${study[@]}"
    grep -v '^Elapsed' "$W/out" >"$W/whole.txt"
    # Each shard on another thread count: the figures depend on neither.
    for k in 0 1 2; do
        run "${study[@]}" --threads $((k + 1)) --shard "$k/3" --partial "$W/shard$k.part"
        check_ok "shard $k/3"
        check "shard $k/3 prints no report" 0 "$(wc -c <"$W/out")"
    done
    run merge --json --csv "$W/merged.csv" "$W/shard2.part" "$W/shard0.part" "$W/shard1.part"
    check_ok "merge --json --csv"
    without_performance "$W/out" >"$W/merged.json"
    check_same_file "merge --json" "$W/whole.json" "$W/merged.json"
    check_same_file "merge --csv" "$W/whole.csv" "$W/merged.csv"
    run merge "$W/shard1.part" "$W/shard2.part" "$W/shard0.part"
    check_ok "merge"
    grep -v '^Elapsed' "$W/out" >"$W/merged.txt"
    check_same_file "merge as text" "$W/whole.txt" "$W/merged.txt"
    run merge --json --csv - "$W/shard0.part" "$W/shard1.part" "$W/shard2.part"
    check "merge --csv -: exit status" 0 "$RC"
    check_same_file "merge --csv -" "$W/whole.csv" "$W/out"
    without_performance "$W/err" >"$W/merged.json"
    check_same_file "merge report on standard error" "$W/whole.json" "$W/merged.json"

    # Alone, --shard reports its own games: here 16 to 32, as the whole study plays them.
    run "${study[@]}" --shard 1/3 --json --csv "$W/shard1.csv"
    check_ok "shard 1/3 with a report"
    check_json "shard 1/3 with a report" first_game=16 end_game=33
    check "shard 1/3 with a report: games" '{"games":17,"games_requested":17,' "$(head -c 33 "$W/out")"
    sed -n '18,34p' "$W/whole.csv" >"$W/rows16to32"
    tail -n +2 "$W/shard1.csv" >"$W/shard1.rows"
    check_same_file "rows of shard 1/3" "$W/rows16to32" "$W/shard1.rows"

    # A shard missing: one line, status 2, nothing written.
    run merge --json --csv "$W/refused.csv" "$W/shard0.part" "$W/shard2.part"
    check "a shard missing: exit status" 2 "$RC"
    check "a shard missing: message" "terzine-sim: merge: shard 1/3 is missing" "$(cat "$W/err")"
    check "a shard missing: report" 0 "$(wc -c <"$W/out")"
    [[ -e "$W/refused.csv" ]] && fail "a refused merge wrote its CSV"
    return 0
}

# Game G of a study replays alone with --game: the study's row for game G,
# and a trace that ends on that row's figures, the same run after run.
replayed_game_gives_its_row_and_trace() {
    local method game row end spins balance low high stake attacks staked spin
    local seed=18446744073709551557
    for method in auto manual; do
        run study --games 12 --seed "$seed" --max-spins 3000 --method "$method" --quiet --csv "$W/games.csv"
        check_ok "$method study"
        for game in 0 7 11; do
            row=$(sed -n "$((game + 2))p" "$W/games.csv")
            IFS=, read -r _ end spins balance low high stake attacks staked <<<"$row"
            run --random 3000 --seed "$seed" --game "$game" --method "$method" --trace "$W/first.csv" --json
            check_ok "$method game $game"
            [[ "$end" == unfinished ]] && end=done
            check_json "$method game $game" game="$game" seed="$seed" end="$end" spins="$spins" balance="$balance" \
                min_balance="$low" max_balance="$high" max_stake="$stake" attacks="$attacks" staked="$staked"
            IFS=, read -r spin _ _ balance_traced _ <<<"$(tail -n 1 "$W/first.csv")"
            check "$method game $game: last traced spin" "$spins" "$spin"
            check "$method game $game: last traced balance" "$balance" "$balance_traced"
            check_trace_rules "$method game $game" "$method" "$W/first.csv"
            run --random 3000 --seed "$seed" --game "$game" --method "$method" --trace "$W/again.csv"
            check_ok "$method game $game again"
            check_same_file "$method game $game: trace again" "$W/first.csv" "$W/again.csv"
        done
    done
}

# Merging reads the rows one at a time: a study of many games costs no more
# memory than a small one.
merge_memory_stays_bounded() {
    local base k
    : >"$W/in"
    # AddressSanitizer keeps freed blocks aside for a while, which would count
    # every row read as held.
    export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0
    for k in 0 1; do "$SIM" study --games 2000 --max-spins 4 --seed 1 --quiet --shard "$k/2" --partial "$W/small$k.part"; done
    measure_peak "$SIM" merge --csv "$W/small.csv" "$W/small0.part" "$W/small1.part"
    check_ok "merge of 2000 games"
    base=$PEAK
    for k in 0 1; do "$SIM" study --games 300000 --max-spins 4 --seed 1 --quiet --shard "$k/2" --partial "$W/big$k.part"; done
    measure_peak "$SIM" merge --csv "$W/big.csv" "$W/big0.part" "$W/big1.part"
    check_ok "merge of 300000 games"
    check "rows merged" 300001 "$(wc -l <"$W/big.csv")"
    ((PEAK - base < 8192)) || fail "merging 300000 games rather than 2000 raised peak memory from $base to $PEAK KiB"
    echo "partial file size per game: $(($(stat -c %s "$W/big0.part") / 150000)) bytes" >&2
}

shards_run_by_gnu_parallel_merge_into_the_single_run() {
    # 3001 games: the four shards cannot all be the same size.
    local games=3001 seed=77 shard
    command -v parallel >/dev/null || {
        fail "GNU parallel is not installed (bash scripts/install-deps.sh installs it)"
        return
    }
    run study --games $games --seed $seed --quiet --json --csv "$W/whole.csv"
    check_ok "single run"
    mv "$W/out" "$W/whole.json"
    # --will-cite keeps parallel's citation notice off standard error; HOME
    # keeps its ~/.parallel folder out of the user's home.
    HOME=$W parallel --will-cite --halt now,fail=1 \
        "$SIM" study --games $games --seed $seed --quiet --threads 1 \
        --shard {}/4 --partial "$W/part-{}.json" ::: 0 1 2 3 </dev/null >"$W/out" 2>"$W/err"
    RC=$?
    check_ok "four shards through parallel"
    check "shards: nothing on standard output" "" "$(cat "$W/out")"
    for shard in 0 1 2 3; do
        [[ -s "$W/part-$shard.json" ]] || fail "shard $shard wrote no partial"
    done
    run merge --json --csv "$W/merged.csv" "$W"/part-{0..3}.json
    check_ok "merge"
    without_performance "$W/whole.json" >"$W/a"
    without_performance "$W/out" >"$W/b"
    check_same_file "merged report without performance" "$W/a" "$W/b"
    check_same_file "merged rows" "$W/whole.csv" "$W/merged.csv"
}

outputs_follow_links_and_write_pipes_in_place() {
    local what
    mkdir -p "$W/dotfiles/deep" "$W/work"
    # The trace and the CSV through a chain of relative links into another folder.
    for what in trace csv; do
        echo old >"$W/dotfiles/deep/$what.real"
        ln -s ../dotfiles/middle.$what "$W/work/$what.link"
        ln -s deep/$what.real "$W/dotfiles/middle.$what"
    done
    run --random 50 --seed 3 --trace "$W/work/trace.link"
    check_ok "trace through links"
    run study --games 5 --seed 3 --quiet --csv "$W/work/csv.link"
    check_ok "csv through links"
    for what in trace csv; do
        [[ -L "$W/work/$what.link" && -L "$W/dotfiles/middle.$what" ]] || fail "$what: a link was replaced"
        grep -q old "$W/dotfiles/deep/$what.real" && fail "$what: the link's target was not written"
    done
    check "trace rows through links" 51 "$(wc -l <"$W/dotfiles/deep/trace.real")"
    check "csv rows through links" 6 "$(wc -l <"$W/dotfiles/deep/csv.real")"
    check_folder_holds "$W/dotfiles/deep" trace.real csv.real

    # A dangling link creates its target.
    ln -s ../made.csv "$W/work/dangling.csv"
    run study --games 3 --seed 3 --quiet --csv "$W/work/dangling.csv"
    check_ok "dangling link"
    [[ -L "$W/work/dangling.csv" && -f "$W/made.csv" ]] || fail "dangling link: target not created"

    # A FIFO stays a FIFO and receives the rows.
    mkfifo "$W/rows.fifo"
    cat "$W/rows.fifo" >"$W/from-fifo" &
    run study --games 7 --seed 3 --quiet --csv "$W/rows.fifo"
    wait
    check_ok "csv into a FIFO"
    [[ -p "$W/rows.fifo" ]] || fail "the FIFO was replaced"
    check "rows through the FIFO" 8 "$(wc -l <"$W/from-fifo")"
    run --random 10 --trace /dev/null
    check_ok "trace into /dev/null"
    [[ -c /dev/null ]] || fail "/dev/null is no longer a device"
}

failed_outputs_exit_1_and_keep_the_old_file() {
    local args
    echo "old trace" >"$W/work.csv"
    cp "$W/work.csv" "$W/before"
    for args in "--random 200000 --seed 1 --trace $W/work.csv" "study --games 3000 --seed 1 --quiet --csv $W/work.csv"; do
        # A file-size limit of 8 KiB: the write fails with EFBIG halfway.
        # shellcheck disable=SC2086
        (ulimit -f 8 && exec "$SIM" $args </dev/null >"$W/out" 2>"$W/err")
        check "$args over a size limit: exit status" 1 "$?"
        check "$args over a size limit: standard error lines" 1 "$(wc -l <"$W/err")"
        grep -qF "$W/work.csv: File too large" "$W/err" || fail "$args over a size limit: $(cat "$W/err")"
        check_same_file "$args over a size limit: old file" "$W/before" "$W/work.csv"
    done
    run study --games 3 --seed 1 --quiet --csv /dev/full
    check "csv to /dev/full: exit status" 1 "$RC"
    grep -qF "/dev/full: No space left on device" "$W/err" || fail "csv to /dev/full: $(cat "$W/err")"
    check_folder_holds "$W" config before err out work.csv
}

# A full file system and a read-only one, in a mount namespace of their own;
# without root, inside a user namespace too, where a mount can be made read-only
# (remount,bind) but its file system cannot.
full_and_read_only_file_systems() {
    local script namespace=(unshare -m --propagation private)
    ((EUID == 0)) || namespace=(unshare --map-root-user -m --propagation private)
    if ! "${namespace[@]}" true 2>"$W/err"; then
        skip "no private mounts here: $(cat "$W/err")"
        return
    fi
    script='
        mount -t tmpfs -o size=64k tmpfs "$1" || { echo "cannot mount a tmpfs" >"$1.skip"; exit; }
        echo old >"$1/games.csv"
        "$2" study --games 20000 --seed 1 --quiet --csv "$1/games.csv" >/dev/null 2>"$1.full-err"
        echo "full $?" >"$1.rc"
        mount -o remount,bind,ro "$1" || { echo "cannot make the tmpfs read-only" >"$1.skip"; exit; }
        "$2" study --games 3 --seed 1 --quiet --csv "$1/games.csv" >/dev/null 2>"$1.ro-err"
        echo "ro $?" >>"$1.rc"
        cat "$1/games.csv" >"$1.kept"; ls -A "$1" >"$1.list"'
    mkdir "$W/fs"
    "${namespace[@]}" sh -c "$script" sh "$W/fs" "$SIM"
    if [[ -e "$W/fs.skip" ]]; then
        skip "$(cat "$W/fs.skip")"
        return
    fi
    check "exit statuses" "full 1 ro 1" "$(tr '\n' ' ' <"$W/fs.rc" | sed 's/ $//')"
    grep -qF "$W/fs/games.csv: No space left on device" "$W/fs.full-err" || fail "full: $(cat "$W/fs.full-err")"
    grep -qF "$W/fs/games.csv: Read-only file system" "$W/fs.ro-err" || fail "read-only: $(cat "$W/fs.ro-err")"
    check "old file kept" old "$(cat "$W/fs.kept")"
    check "nothing left beside it" games.csv "$(cat "$W/fs.list")"
}

closed_pipe_ends_quietly() {
    "$SIM" --random 5000000 --seed 1 --ignore-stops --trace - 2>"$W/err" </dev/null | head -n 1 >"$W/out"
    check "first line" "$HEADER" "$(cat "$W/out")"
    [[ -s "$W/err" ]] && fail "closed pipe: $(cat "$W/err")"
    "$SIM" study --games 200000 --seed 1 --quiet --csv - 2>"$W/err" </dev/null | head -n 1 >"$W/out"
    [[ -s "$W/err" ]] && fail "closed pipe under the CSV: $(cat "$W/err")"
    return 0
}

# measure_peak COMMAND...: runs it with standard input from $W/in; sets RC and
# PEAK, its peak memory in KiB.
measure_peak() {
    /usr/bin/time -f %M -o "$W/peak" "$@" <"$W/in" >"$W/out" 2>"$W/err"
    RC=$?
    PEAK=$(cat "$W/peak")
}

long_lines_cost_no_memory() {
    local base
    printf '7\r\n' >"$W/in"
    measure_peak "$SIM" --spins - --json
    base=$PEAK
    { head -c 300000000 /dev/zero | tr '\0' ' '; printf '7\r\n'; } >"$W/in"
    measure_peak "$SIM" --spins - --json
    check_ok "a 300 MB spin line"
    check_json "a 300 MB spin line" spins=1 skipped_lines=0
    ((PEAK - base < 16384)) || fail "a 300 MB spin line raised peak memory from $base to $PEAK KiB"

    { printf 'REVISIONE = 1\r\nSTOP WIN = '; head -c 100000000 /dev/zero; printf '77\r\n'; } >"$W/long.ini"
    printf '7\r\n' >"$W/in"
    measure_peak "$SIM" --spins - --json --settings "$W/long.ini"
    check_ok "a 100 MB settings line"
    check "a 100 MB settings line: stop win" '"stop_win":77' "$(grep -o '"stop_win":[0-9]*' "$W/out")"
    ((PEAK - base < 16384)) || fail "a 100 MB settings line raised peak memory from $base to $PEAK KiB"
    rm -f "$W/in" "$W/long.ini"
}

if ! declare -F "$CASE" >/dev/null; then
    echo "unknown case: $CASE" >&2
    exit 2
fi
"$CASE"
if ((FAILURES > 0)); then
    echo "$CASE: $FAILURES failed check(s)" >&2
    exit 1
fi
if [[ -n "$SKIPPED" ]]; then
    echo "$CASE: skipped: $SKIPPED"
    exit 77
fi
echo "$CASE: passed"
