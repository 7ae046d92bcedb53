#!/bin/sh
# check_includes.sh RULES TOP FILE...: fails when a file includes (#include
# "...", resolved from the file's own folder) a file of a room (its folder
# below TOP) that RULES does not let the file's room include, when a file
# lies in a room RULES has no row for, when RULES lets rooms include each
# other in a loop, or when the files include each other in a loop; names
# each include refused with its file and line, and each loop.
rules=$1
top=$(realpath -m "$2")
shift 2
[ $# -gt 0 ] || exit 0
status=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT

# The rules' own order: a room listed as includable where it already is
# below another is a loop, which tsort names.
sed 's/#.*//' "$rules" | awk 'NF { for (i = 2; i <= NF; ++i) print $1, $i }' >"$edges"
if ! tsort "$edges" >/dev/null 2>&1; then
    echo "$rules: its rooms include each other in a loop:" >&2
    tsort "$edges" 2>&1 >/dev/null | sed '1d; s/^tsort: //' >&2
    status=1
fi

# Every include checked against the rules, in one pass over the files; the
# includes between the files go to tsort for loops.
awk -v top="$top" -v here="$PWD" -v rules="$rules" -v edges="$edges" '
function normal(path,    parts, n, i, kept, k, out) {
    n = split(path, parts, "/")
    k = 0
    for (i = 1; i <= n; ++i) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == "..") { if (k > 0) --k; continue }
        kept[++k] = parts[i]
    }
    out = ""
    for (i = 1; i <= k; ++i) out = out "/" kept[i]
    return out
}
function folder(path) { sub("/[^/]*$", "", path); return path }
function room_of(path) {
    path = folder(path)
    return index(path, top "/") == 1 ? substr(path, length(top) + 2) : path
}
BEGIN {
    while ((getline line < rules) > 0) {
        sub("#.*", "", line)
        n = split(line, words, " ")
        if (n == 0) continue
        has_rule[words[1]] = 1
        for (i = 2; i <= n; ++i) may[words[1], words[i]] = 1
    }
    status = 0
}
FNR == 1 {
    file = normal((FILENAME ~ "^/" ? "" : here "/") FILENAME)
    room = room_of(file)
    if (!(room in has_rule)) {
        print FILENAME ": in " room ", a room " rules " has no row for" > "/dev/stderr"
        status = 1
    }
    print file, file > edges
}
/^[ \t]*#[ \t]*include[ \t]*"/ {
    included = $0
    sub("^[^\"]*\"", "", included)
    sub("\".*", "", included)
    target = normal(folder(file) "/" included)
    print file, target > edges
    to = room_of(target)
    if (to != room && !((room, to) in may)) {
        print FILENAME ":" FNR ": includes \"" included "\", of " to ", which " room " may not include (" rules ")" > "/dev/stderr"
        status = 1
    }
}
END { exit status }
' "$@" || status=1

if ! tsort "$edges" >/dev/null 2>&1; then
    echo "files include each other in a loop:" >&2
    tsort "$edges" 2>&1 >/dev/null | sed '1d; s/^tsort: //' | sed "s|^$top/||" >&2
    status=1
fi
exit $status
