#!/usr/bin/env bash
# The emulated PC's state seen from outside: a run reads it once and writes
# it only when it changed; concurrent runs never lose a date set, and no file
# planted where a lock file might be keeps them from storing it.
set -u
bin=$1
failures=0 passed=0
check() {  # check DESCRIPTION EXPECTED ACTUAL
    if [ "$2" = "$3" ]; then echo "ok   $1"; passed=$((passed + 1)); else echo "FAIL $1: got '$3', expected '$2'"; failures=$((failures + 1)); fi
}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export BATKIT_MACHINE=$dir/machine TZ=UTC
mkdir -p "$BATKIT_MACHINE"
printf '[clock]\npower_on = 1991-04-05 13:23:07\n' >"$BATKIT_MACHINE/machine.ini"
today() { "$bin/kelvo" '"$YR$MO$DA"'; }

check "the first run starts the clock at power_on" 910405 "$(today)"
count_calls() {  # count_calls CALLS NAME COMMAND...: how many of the run's CALLS name NAME in the machine directory
    local calls=$1 name=$2
    shift 2
    strace -f -qq -e trace="$calls" -o "$dir/trace" "$@" >/dev/null
    grep -cE "\"($BATKIT_MACHINE/)?$name\"" "$dir/trace"
}
count_matching() {  # count_matching CALLS PATTERN COMMAND...: how many of the run's CALLS match PATTERN
    local calls=$1 pattern=$2
    shift 2
    strace -f -qq -e trace="$calls" -o "$dir/trace" "$@" >/dev/null
    grep -cE "$pattern" "$dir/trace"
}
if command -v strace >/dev/null && strace -qq -o /dev/null true 2>/dev/null; then
    reads=open,openat writes=rename,renameat,renameat2
    check "a run reads the state once" 1 "$(count_calls $reads state "$bin/kelvo" '"$DW $DA $MN $YR $HR:$MI:$SC"')"
    check "a pause reads the state once" 1 "$(count_calls $reads state "$bin/kelvo" /P 1)"
    check "a run that changes nothing writes nothing" 0 "$(count_calls $writes state "$bin/kelvo" /P 1)"
    check "a change is one read and one write" "1 1" \
        "$(count_calls $reads state "$bin/kelvo" /S 920102) $(count_calls $writes state "$bin/kelvo" /S 920103)"
    # The run's own lock covers its replacement of the state: taken once, never waited on.
    for change in "zolma C" "batkit pic FC" "kelvo /S 920104"; do
        check "$change: no lock retried, no sleep" 0 \
            "$(count_matching flock,nanosleep,clock_nanosleep 'EAGAIN|sleep' "$bin"/$change)"
    done
    check "a change takes the machine directory's lock once" 1 "$(count_matching flock LOCK_EX "$bin/zolma" C)"
    # Each handler set in one call, none read back first: 20 handlers, SIGPIPE and SIGXFSZ ignored, while
    # the signals are blocked (a sanitizer's own handlers come outside that).
    strace -qq -e trace=rt_sigaction,rt_sigprocmask -o "$dir/trace" "$bin/kelvo" >/dev/null 2>&1
    check "a look sets each signal's handler once" 22 \
        "$(sed -n '/SIG_BLOCK, \[HUP/,/SIG_SETMASK/p' "$dir/trace" | grep -c rt_sigaction)"
else
    echo "skip the counted reads: strace cannot trace here"
fi

concurrent_set_dates() {
    for i in $(seq 60); do "$bin/kelvo" /S 920101 >/dev/null & done
    wait
}
concurrent_set_dates
check "60 concurrent date sets keep the date" 920101 "$(today)"

"$bin/kelvo" /S 910405 >/dev/null
mkdir "$BATKIT_MACHINE/state.lock"
concurrent_set_dates
check "a directory planted as state.lock stops nobody" 920101 "$(today)"
check "no temporary file is left" "" "$(ls -A "$BATKIT_MACHINE" | grep -v -x -e C -e machine.ini -e state -e state.lock)"
echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
