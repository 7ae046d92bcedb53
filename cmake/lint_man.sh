#!/bin/sh
# lint_man.sh PAGE...: mandoc -T lint on the manual pages, every message
# counted, style included, and no line of a page wider than an 80-column
# terminal. The pages refer to each other, so they are first put into a
# manual tree of their own with its database, where mandoc finds them as it
# would after make install.
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
for page in "$@"; do
    mkdir -p "$tree/man${page##*.}"
    cp "$page" "$tree/man${page##*.}/"
done
makewhatis "$tree" || exit 1
MANPATH=$tree mandoc -T lint -W style "$@" || exit 1
status=0
for page in "$@"; do
    mandoc -T ascii -O width=80 "$page" | col -bx | awk -v page="$page" \
        'length > 80 { print page ": a line of " length " columns: " $0; wide = 1 } END { exit wide }' || status=1
done
exit $status
