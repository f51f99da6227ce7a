#!/usr/bin/env bash
# Runs scripts/check-layers.sh on each small fake tree beside this script (its
# own layers.txt, sources that are never compiled) and compares the exit status
# and the findings with the table below. Each finding the table expects must
# appear as a whole line, and the check may report no other: a finding is an
# output line that is neither indented (the include lines of a circle) nor the
# closing "check-layers:" line.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
check=$here/../../scripts/check-layers.sh

# tree | exit status | a line the output must hold
cases=(
    'clean|0|check-layers: 10 files follow layers.txt, no include circle'

    'upward|1|core/Table.cpp:3: includes "study/Study.h": core (level 1) may not include study (level 3), which is higher'
    'upward|1|report/Report.cpp:3: includes "report/html/Chart.h": report (level 4) may not include report/html (level 5), which is higher'

    'sibling|1|input/SpinFile.cpp:4: includes "settings/Settings.h": input and settings are siblings (level 2) and may not include each other'

    'unlisted|1|settings/Settings.cpp:3: includes "extra/Helper.h": extra/ is not in layers.txt; give it a place in the order'

    'circle-two|1|include circle: study/Sweep -> study/SweepReport -> study/Sweep'
    'circle-two|1|    study/Sweep.cpp:3: #include "study/SweepReport.h"'
    'circle-two|1|    study/SweepReport.h:3: #include "study/Sweep.h"'

    'circle-three|1|include circle: study/A -> study/B -> study/C -> study/A'
    'circle-three|1|    study/A.h:3: #include "study/B.h"'
    'circle-three|1|    study/B.cpp:3: #include "study/C.h"'
    'circle-three|1|    study/C.h:3: #include "study/A.h"'

    'listed-twice|2|layers.txt:4: core is already listed on line 2'
)

is_finding() { grep -v -e '^ ' -e '^check-layers:' || true; }

failures=0
fail() {
    echo "FAIL $1: $2"
    failures=$((failures + 1))
}

declare -A expected_status expected_findings
trees=()
for row in "${cases[@]}"; do
    IFS='|' read -r tree status line <<<"$row"
    if [[ -z ${expected_status[$tree]+set} ]]; then
        trees+=("$tree")
        expected_findings[$tree]=0
    fi
    expected_status[$tree]=$status
    if [[ -n $(is_finding <<<"$line") ]]; then
        expected_findings[$tree]=$((expected_findings[$tree] + 1))
    fi
done

for tree in "${trees[@]}"; do
    failures_before=$failures
    output=$(bash "$check" "$here/$tree" 2>&1)
    status=$?
    if [[ $status != "${expected_status[$tree]}" ]]; then
        fail "$tree" "exit status $status, expected ${expected_status[$tree]}"
    fi
    for row in "${cases[@]}"; do
        IFS='|' read -r row_tree _ line <<<"$row"
        if [[ $row_tree == "$tree" ]] && ! grep -qxF -- "$line" <<<"$output"; then
            fail "$tree" "missing line: $line"
        fi
    done
    findings=$(is_finding <<<"$output" | grep -c . || true)
    if ((findings != expected_findings[$tree])); then
        fail "$tree" "$findings findings, expected ${expected_findings[$tree]}"
    fi
    if ((failures > failures_before)); then
        printf '%s output:\n%s\n' "$tree" "$output"
    fi
done

if ((failures)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all ${#trees[@]} layer fixtures give the expected findings"
