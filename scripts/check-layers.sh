#!/usr/bin/env bash
# Checks the includes of the code against the order of folders in layers.txt:
#
#   bash scripts/check-layers.sh [ROOT]     ROOT: the repository (default: ..)
#
# Reads every quoted include of the *.h and *.cpp files under the folders
# layers.txt lists (build*/ folders and trees holding their own layers.txt are
# left out) and fails on
#   - an include of a higher layer or of a sibling, named by file:line;
#   - an include of a folder layers.txt does not list;
#   - an include circle between units: a unit is a .cpp with the header of the
#     same name, and it depends on every unit whose header it includes.
# A quoted include naming no file under ROOT ("ui_Window.h", "X.moc", a path
# relative to the including file or to a test folder) is not a path from the
# root, and is left alone.
# Exit status: 0 when all is well, 1 on a finding, 2 when layers.txt is missing
# or wrong.
set -euo pipefail
export LC_ALL=C # one sort order, whatever the locale

root=$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}" && pwd)
cd "$root"

if [[ ! -f layers.txt ]]; then
    echo "check-layers: $root/layers.txt not found" >&2
    exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# layers.txt as "level<TAB>folder" lines, lowest first.
awk '
    { sub(/#.*/, "") }
    NF == 0 { next }
    {
        level++
        for (i = 1; i <= NF; i++) {
            f = $i
            if (f !~ /^[A-Za-z0-9_.-]+(\/[A-Za-z0-9_.-]+)*$/ || f ~ /(^|\/)\.\.?(\/|$)/) {
                printf "layers.txt:%d: \"%s\" is not a folder path from the root\n", NR, f
                bad = 1
            } else if (f in line) {
                printf "layers.txt:%d: %s is already listed on line %d\n", NR, f, line[f]
                bad = 1
            } else {
                line[f] = NR
                print level "\t" f > out
            }
        }
    }
    END {
        if (!level) print "layers.txt lists no folder"
        exit bad || !level
    }
' out="$work/levels" layers.txt >&2 || exit 2

# A folder listed before it has any code holds nothing to read yet.
folders=()
while IFS= read -r folder; do
    if [[ -d $folder ]]; then folders+=("$folder"); fi
done < <(cut -f2 "$work/levels")

# The sources: a tree with its own layers.txt (a test fixture) is another
# repository, and build folders hold generated code.
if ((${#folders[@]})); then
    find "${folders[@]}" \
        \( -type d \( -name 'build*' -o -exec test -e '{}/layers.txt' ';' \) -prune \) -o \
        -type f \( -name '*.h' -o -name '*.cpp' \) -print
fi | sort -u >"$work/sources"

# Every quoted include as "file<TAB>line<TAB>header", in file and line order.
# shellcheck disable=SC2016 # awk's own $ fields
xargs -r -d '\n' awk '
    match($0, /^[ \t]*#[ \t]*include[ \t]*"[^"]*"/) {
        header = substr($0, RSTART, RLENGTH)
        sub(/^[^"]*"/, "", header)
        sub(/"$/, "", header)
        print FILENAME "\t" FNR "\t" header
    }
' <"$work/sources" | sort -t $'\t' -k1,1 -k2,2n >"$work/includes"

# The headers that are files under the root, named without "." or "..".
cut -f3 "$work/includes" | sort -u | while IFS= read -r header; do
    if [[ $header != /* && ! $header =~ (^|/)\.\.?(/|$) && -f $header ]]; then
        printf '%s\n' "$header"
    fi
done >"$work/headers"

awk -F '\t' '
    FILENAME == levels { level[$2] = $1 + 0; next }
    FILENAME == headers { in_root[$1] = 1; next }
    FILENAME == sources { source[$1] = 1; nsources++; next }
    { check_include($1, $2, $3) }

    # The longest listed folder holding path, or "" when none does.
    function layer_of(path,   folder, best) {
        best = ""
        for (folder in level)
            if (index(path, folder "/") == 1 && length(folder) > length(best))
                best = folder
        return best
    }

    function unit_of(path) {
        sub(/\.(h|cpp)$/, "", path)
        return path
    }

    function check_include(file, line, header,   from, to, where, folder) {
        if (!(header in in_root)) return
        where = file ":" line ": includes \"" header "\": "
        from = layer_of(file)
        to = layer_of(header)
        if (to == "") {
            folder = index(header, "/") ? substr(header, 1, index(header, "/")) : "the root"
            finding(where folder " is not in layers.txt; give it a place in the order")
        } else if (level[to] > level[from]) {
            finding(where from " (level " level[from] ") may not include " to \
                    " (level " level[to] "), which is higher")
        } else if (level[to] == level[from] && to != from) {
            finding(where from " and " to " are siblings (level " level[from] \
                    ") and may not include each other")
        }
        if (header in source) add_dependency(unit_of(file), unit_of(header), file, line, header)
    }

    function finding(text) {
        print text
        nfindings++
    }

    function add_dependency(a, b, file, line, header) {
        if (a == b) return
        note_unit(a)
        note_unit(b)
        if (!((a, b) in evidence)) {
            succ[a, ++nsucc[a]] = b
            evidence[a, b] = ""
        }
        evidence[a, b] = evidence[a, b] "    " file ":" line ": #include \"" header "\"\n"
    }

    function note_unit(u) {
        if (!(u in is_unit)) {
            is_unit[u] = 1
            units[++nunits] = u
        }
    }

    function sort_units(   i, j, u) {
        for (i = 2; i <= nunits; i++) {
            u = units[i]
            for (j = i - 1; j >= 1 && units[j] > u; j--) units[j + 1] = units[j]
            units[j + 1] = u
        }
    }

    # Tarjan: every unit gets the number of its strongly connected component.
    function connect(v,   i, w, size) {
        order[v] = low[v] = ++counter
        stack[++depth] = v
        on_stack[v] = 1
        for (i = 1; i <= nsucc[v]; i++) {
            w = succ[v, i]
            if (!(w in order)) {
                connect(w)
                if (low[w] < low[v]) low[v] = low[w]
            } else if (on_stack[w] && order[w] < low[v]) {
                low[v] = order[w]
            }
        }
        if (low[v] == order[v]) {
            ncomponents++
            size = 0
            do {
                w = stack[depth--]
                on_stack[w] = 0
                component[w] = ncomponents
                size++
            } while (w != v)
            component_size[ncomponents] = size
        }
    }

    # A shortest circle from v back to v, as units joined by SUBSEP (breadth
    # first, within the component of v).
    function circle_through(v,   queue, head, tail, prev, u, w, i, last, path) {
        queue[tail = 1] = v
        prev[v] = ""
        for (head = 1; head <= tail && last == ""; head++) {
            u = queue[head]
            for (i = 1; i <= nsucc[u]; i++) {
                w = succ[u, i]
                if (component[w] != component[v]) continue
                if (w == v) {
                    last = u
                    break
                }
                if (!(w in prev)) {
                    prev[w] = u
                    queue[++tail] = w
                }
            }
        }
        if (last == "") return ""
        for (path = last; last != v; path = last SUBSEP path) last = prev[last]
        return path
    }

    # The circle starting at its smallest unit, so each is reported once.
    function rotated(path,   n, part, i, first, out) {
        n = split(path, part, SUBSEP)
        first = 1
        for (i = 2; i <= n; i++)
            if (part[i] < part[first]) first = i
        out = part[first]
        for (i = 1; i < n; i++) out = out SUBSEP part[(first + i - 1) % n + 1]
        return out
    }

    function report_circle(path,   n, part, i, a, b, chain, lines) {
        n = split(path, part, SUBSEP)
        chain = part[1]
        lines = ""
        for (i = 1; i <= n; i++) {
            a = part[i]
            b = part[i % n + 1]
            chain = chain " -> " b
            lines = lines evidence[a, b]
        }
        printf "include circle: %s\n%s", chain, lines
        ncircles++
    }

    END {
        sort_units()
        for (i = 1; i <= nunits; i++)
            if (!(units[i] in order)) connect(units[i])
        for (i = 1; i <= nunits; i++) {
            u = units[i]
            if (component_size[component[u]] < 2) continue
            path = rotated(circle_through(u))
            if (path != "" && !(path in reported)) {
                reported[path] = 1
                report_circle(path)
            }
        }
        if (nfindings || ncircles) {
            printf "check-layers: %d include(s) out of order, %d include circle(s); see layers.txt\n",
                   nfindings, ncircles
            exit 1
        }
        printf "check-layers: %d files follow layers.txt, no include circle\n", nsources
    }
' levels="$work/levels" headers="$work/headers" sources="$work/sources" \
    "$work/levels" "$work/headers" "$work/sources" "$work/includes"
