#!/bin/sh
# check_includes.sh ROOM FILE...: fails when a file includes (#include "...",
# resolved from the file's own folder) anything outside the folder ROOM, and
# names each such include with its file and line.
given=$1
room=$(realpath -m "$1")
shift
status=0
for file in "$@"; do
    includes=$(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
               sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1 \2/')
    while read -r line included; do
        [ -n "$included" ] || continue
        case $(realpath -m "$(dirname "$file")/$included") in
        "$room"/*) ;;
        *)
            echo "$file:$line: includes \"$included\", outside $given" >&2
            status=1
            ;;
        esac
    done <<EOF
$includes
EOF
done
exit $status
