#!/bin/sh
# installed_size_test.sh BUILD_DIR LIMIT: the programs make install puts in
# bin, stripped as the Debian package strips them, take at most LIMIT bytes
# together (a link costs nothing: the programs are names of one binary).
build=$1
limit=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null || exit 1
find "$stage/usr/bin" -type f -exec strip --strip-unneeded --remove-section=.comment --remove-section=.note {} +
total=$(find "$stage/usr/bin" -type f -printf '%s\n' | awk '{ sum += $1 } END { print sum + 0 }')
programs=$(ls "$stage/usr/bin" | wc -l)
if [ "$total" -le "$limit" ]; then
    echo "ok: $programs programs installed, $total bytes stripped (at most $limit)"
else
    echo "FAIL: $programs programs installed, $total bytes stripped, over $limit"
    exit 1
fi
