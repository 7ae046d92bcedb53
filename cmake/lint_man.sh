#!/bin/sh
# lint_man.sh PAGE...: mandoc -T lint on the manual pages, every message
# counted, style included. The pages refer to each other, so they are first
# put into a manual tree of their own with its database, where mandoc finds
# them as it would after make install.
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
for page in "$@"; do
    mkdir -p "$tree/man${page##*.}"
    cp "$page" "$tree/man${page##*.}/"
done
makewhatis "$tree" || exit 1
MANPATH=$tree mandoc -T lint -W style "$@"
