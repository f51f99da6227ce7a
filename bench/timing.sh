# shellcheck shell=bash
# What the benchmark scripts time with. Sourced; from the repository root.

# seconds COMMAND...: the wall time of COMMAND, its output dropped.
seconds() {
    local TIMEFORMAT=%R
    { time "$@" >/dev/null; } 2>&1
}

# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
