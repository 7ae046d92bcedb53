#!/usr/bin/env bash
# Standard output that cannot be written (a full disk, a closed pipe) must
# neither end a program early nor change its exit code.
set -u
bin=$1
failures=0
expect() {  # expect CODE DESCRIPTION -- COMMAND...
    local want=$1 what=$2
    shift 3
    "$@"
    local got=$?
    if [ "$got" -eq "$want" ]; then echo "ok   $what"; else echo "FAIL $what: exit code $got, expected $want"; failures=$((failures + 1)); fi
}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
touch -d '2020-01-01 00:00:02' "$dir/NEW"
touch -d '2020-01-01 00:00:00' "$dir/OLD"

expect 1 "help screen to /dev/full" -- sh -c "'$bin/falmer' >/dev/full"
expect 0 "verdict to /dev/full" -- sh -c "'$bin/falmer' '$dir/NEW' '$dir/OLD' >/dev/full"
expect 1 "help screen into a closed pipe" -- sh -c "(sleep 0.2; '$bin/falmer'; echo \$? >'$dir/code') | true; exit \$(cat '$dir/code')"
expect 0 "verdict into a closed pipe" -- sh -c "(sleep 0.2; '$bin/falmer' '$dir/NEW' '$dir/OLD'; echo \$? >'$dir/code') | true; exit \$(cat '$dir/code')"
echo "$(( 4 - failures )) passed, $failures failed"
[ "$failures" -eq 0 ]
