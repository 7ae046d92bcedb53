#!/bin/sh
# Runs every fuzz target of a build for SECONDS each, on its seeds. New
# inputs that libFuzzer finds are kept in BUILD/fuzz-corpus/<name>, and an
# input that crashes or hangs a target is written there too.
set -u
build=$(cd "$1" && pwd)
seconds=$2
seeds=$(cd "$(dirname "$0")" && pwd)/corpus
status=0
for target in "$build"/fuzz/*_fuzz; do
    name=$(basename "$target" _fuzz)
    mkdir -p "$build/fuzz-corpus/$name"
    # A target without seeds of its own starts from nothing.
    target_seeds=$seeds/$name
    [ -d "$target_seeds" ] || target_seeds=
    echo "== $name, $seconds s"
    (cd "$build/fuzz-corpus" && "$target" -max_total_time="$seconds" -timeout=10 "$name" $target_seeds) || status=1
done
exit $status
