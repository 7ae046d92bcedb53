#!/usr/bin/env bash
# A pause in a real terminal (a tmux pane): typed keys are not echoed over the
# countdown, the terminal is as it was after the pause ends or a signal ends
# it (SIGTERM, SIGUSR1, SIGALRM: the shell sees the signal), and Ctrl-C stops
# the shell script that ran it, as it stops `sleep`.
set -u
bin=$1
failures=0
passed=0
check() {  # check DESCRIPTION CONDITION...
    local what=$1
    shift
    if "$@"; then echo "ok   $what"; passed=$((passed + 1)); else echo "FAIL $what"; failures=$((failures + 1)); fi
}
dir=$(mktemp -d /tmp/batkit-terminal-XXXXXX)
tmux=(tmux -L "batkit-test-$$" -f /dev/null)
trap '"${tmux[@]}" kill-server 2>/dev/null; rm -rf "$dir"' EXIT

# Waits up to five seconds for a command to succeed.
wait_for() {
    for _ in $(seq 50); do "$@" && return 0; sleep 0.1; done
    return 1
}
pane() { "${tmux[@]}" capture-pane -p -t pause; }
pane_shows() { pane | grep -q -- "$1"; }

ended_by=(TERM USR1 ALRM)
cat >"$dir/script.sh" <<SCRIPT
"$bin/kelvo" /P 1
stty -a >"$dir/after_end"
for signal in ${ended_by[*]}; do
    "$bin/kelvo" /P 5 &
    pause=\$!
    # Once the pause has turned the echo off.
    for _ in \$(seq 50); do stty -a | grep -Eq '(^| )-echo( |$)' && break; sleep 0.1; done
    kill -\$signal \$pause
    wait \$pause
    echo \$? >"$dir/status_\$signal"
    stty -a >"$dir/after_\$signal"
done
echo BEFORE >>"$dir/log"
"$bin/kelvo" /P 10
echo "AFTER rc=\$?" >>"$dir/log"
SCRIPT
# The pane's own shell survives the Ctrl-C (a handler, not an ignored signal,
# so the script and KELVO start with SIGINT as usual) and records the rest.
"${tmux[@]}" new-session -d -s pause -x 80 -y 25 \
    "trap : INT; BATKIT_MACHINE='$dir/machine' bash '$dir/script.sh'; echo \$? >'$dir/status'; stty -a >'$dir/after_break'; sleep 60"

wait_for pane_shows "Pausing for 10 seconds"
sleep 0.3
"${tmux[@]}" send-keys -t pause xyz
sleep 0.3
check "the countdown is shown" pane_shows "Pausing for"
check "typed keys are not echoed over the countdown" bash -c "! grep -q xyz <<<'$(pane)'"
"${tmux[@]}" send-keys -t pause C-c
wait_for test -s "$dir/after_break"

check "the terminal echoes again after a pause ends" grep -Eq '(^| )echo( |$)' "$dir/after_end"
for signal in "${ended_by[@]}"; do
    check "the terminal echoes again after SIG$signal" grep -Eq '(^| )echo( |$)' "$dir/after_$signal"
    check "the shell saw the pause ended by SIG$signal" \
        bash -c "[ \"\$(cat '$dir/status_$signal')\" = $((128 + $(kill -l "$signal"))) ]"
done
check "the terminal echoes again after Ctrl-C" grep -Eq '(^| )echo( |$)' "$dir/after_break"
check "the script stopped after the Ctrl-C" bash -c "[ \"\$(cat '$dir/log')\" = BEFORE ]"
check "the shell saw a death by SIGINT (130)" bash -c "[ \"\$(cat '$dir/status')\" = 130 ]"
echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
