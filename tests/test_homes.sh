#!/bin/sh
# test_homes.sh make HOMES NAME... | check HOMES | run COMMAND...
#   make: HOMES afresh, with an empty home for each test named, and a listing
#         of the real home's machine directories (~/.local/state) as it is;
#   check: fails, naming what changed, when that listing differs now: a test
#         wrote into the real home;
#   run: COMMAND with an empty home of its own, removed afterwards (a unit
#         test, whose names are known only once it is built).
# The tests' homes hold their default emulated PC ($HOME/.local/state/batkit):
# BATKIT_MACHINE and XDG_STATE_HOME are unset for them.
listing() { find "$HOME/.local/state" 2>/dev/null | sort; }
case $1 in
make)
    homes=$2
    shift 2
    rm -rf "$homes" && mkdir -p "$homes" || exit 1
    for name in "$@"; do mkdir -p "$homes/$name"; done
    listing >"$homes/real-home.before"
    ;;
check)
    listing | diff "$2/real-home.before" - >"$2/real-home.changes" && exit 0
    echo "a test wrote into the real home, $HOME/.local/state:"
    cat "$2/real-home.changes"
    exit 1
    ;;
run)
    shift
    home=$(mktemp -d "${TMPDIR:-/tmp}/batkit-test-home-XXXXXX") || exit 1
    unset XDG_STATE_HOME BATKIT_MACHINE
    HOME=$home "$@"
    status=$?
    chmod -R u+rwx "$home" 2>/dev/null
    rm -rf "$home"
    exit $status
    ;;
esac
