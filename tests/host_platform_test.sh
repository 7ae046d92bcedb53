#!/usr/bin/env bash
# The host's side of a run: standard output that cannot be written (a full
# disk, a closed pipe) and a file size limit neither end a program early nor
# change its exit code (the front panel reports standard output it cannot
# write; a change to the emulated PC that cannot be stored is refused, exit
# code 1),
# and Ctrl-C (SIGINT) ends a run by SIGINT, as the shell expects, after its
# output so far.
set -u
bin=$1
failures=0
checks=0
expect() {  # expect CODE DESCRIPTION -- COMMAND...
    local want=$1 what=$2
    shift 3
    "$@"
    local got=$?
    checks=$((checks + 1))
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
# A monitor whose input never ends stops watching once its output goes nowhere.
expect 0 "a port monitor into a closed pipe ends" -- sh -c "mkfifo '$dir/keys'; exec 7<>'$dir/keys'; (sleep 0.2; BATKIT_MACHINE='$dir/watched' timeout 10 '$bin/parven' 1 <'$dir/keys'; echo \$? >'$dir/code') | true; exit \$(cat '$dir/code')"
# Endless keys end a monitor: what was waiting when it stopped is taken once.
expect 0 "a port monitor on endless input ends" -- sh -c "BATKIT_MACHINE='$dir/watched' timeout 10 '$bin/parven' 1 </dev/zero >/dev/null"
expect 0 "a port monitor on an endless pipe ends" -- sh -c "yes | BATKIT_MACHINE='$dir/watched' timeout 10 '$bin/parven' 1 >/dev/null"
# To a file a monitor writes its line when the line changes, not at every pass.
records() { tr '\r' '\n' <"$1" | grep -c .; }
sleep 1 | BATKIT_MACHINE="$dir/watched" "$bin/parven" 1 >"$dir/monitor"
expect 0 "a port monitor to a file writes an unchanged line once" -- test "$(records "$dir/monitor")" = 1
(sleep 0.5; BATKIT_MACHINE="$dir/watched" "$bin/batkit" uart 3F8 DSR=1; sleep 0.5) |
    BATKIT_MACHINE="$dir/watched" "$bin/parven" 1 >"$dir/monitor"
expect 0 "and a changed line again" -- test "$(records "$dir/monitor")" = 2
# A pipe takes the message, which a file under the limit would not.
said=$(sh -c "ulimit -f 0; BATKIT_MACHINE='$dir/limited' exec '$bin/kelvo' /S 910405" 2>&1 >/dev/null)
code=$?
expect 1 "a file size limit keeps a date set from being stored" -- sh -c "exit $code"
expect 0 "and the run says so" -- test "$said" = "kelvo: $dir/limited/state: the change to the emulated PC cannot be stored (File too large)"
expect 1 "a file size limit refuses a change on the front panel" -- sh -c "ulimit -f 0; BATKIT_MACHINE='$dir/limited' '$bin/batkit' pic 00 2>/dev/null"
# A help screen needs no PC: a home without a machine directory stays so.
untouched="HOME='$dir/home' BATKIT_MACHINE= XDG_STATE_HOME="
expect 0 "--help, -h and --version make no machine directory" -- sh -c "
    for program in kelvo parven zolma tovrin falmer; do
        for word in --help -h --version; do $untouched '$bin/'\$program \$word >/dev/null || exit 1; done
    done
    for words in --help 'pic --help' 'uart -h' 'keys --help'; do $untouched '$bin/batkit' \$words >/dev/null || exit 1; done
    [ ! -e '$dir/home' ]"

# The front panel, a Unix tool of its own, reports standard output it cannot write.
for words in "" "screen --raw" "--help"; do
    BATKIT_MACHINE=$dir/panel "$bin/batkit" $words >/dev/full 2>"$dir/panel_error"
    code=$?
    checks=$((checks + 1))
    if [ "$code" -eq 1 ] && [ "$(cat "$dir/panel_error")" = "batkit: write error on standard output (No space left on device)" ]; then
        echo "ok   batkit $words to /dev/full: exit 1, one line"
    else
        echo "FAIL batkit $words to /dev/full: exit code $code, standard error $(cat "$dir/panel_error")"
        failures=$((failures + 1))
    fi
done
expect 0 "batkit pic E8 to /dev/full: nothing to write" -- sh -c "BATKIT_MACHINE='$dir/panel' '$bin/batkit' pic E8 >/dev/full"

# Job control on, so that a background run does not start with SIGINT ignored.
checks=$((checks + 1))
set -m
BATKIT_MACHINE=$dir/machine "$bin/kelvo" /P 5 >"$dir/pause" &
pause=$!
sleep 1.5
kill -INT $pause
wait $pause
code=$?
if [ "$code" -eq 130 ] && [ "$(head -c 24 "$dir/pause")" = $'\rPausing for 5 seconds. ' ]; then
    echo "ok   Ctrl-C ends a pause by SIGINT and keeps its output"
else
    echo "FAIL Ctrl-C ends a pause: exit code $code, output $(od -c "$dir/pause" | head -3)"
    failures=$((failures + 1))
fi
# A run the shell started with SIGINT ignored keeps it ignored.
checks=$((checks + 1))
(trap '' INT; BATKIT_MACHINE=$dir/machine "$bin/kelvo" /P 1 >"$dir/ignored" & pause=$!; sleep 0.3; kill -INT $pause; wait $pause)
code=$?
if [ "$code" -eq 0 ] && [ "$(cat "$dir/ignored")" = $'\rPausing for 1 seconds. ' ]; then
    echo "ok   a run started with SIGINT ignored keeps it ignored"
else
    echo "FAIL a run started with SIGINT ignored: exit code $code"
    failures=$((failures + 1))
fi

# Helper threads are a speed-up: a scan of more than one batch (4096 entries)
# that cannot start them, or any more memory, gives the verdict on one thread
# or says it is out of memory: never an exception's abort (exit code 134).
mkdir -p "$dir/many"
(cd "$dir/many" && seq -f 'f%g.c' 5000 | xargs touch -d '2020-01-01 00:00:04')
mkdir "$dir/nobody"
chmod -R a+rX "$dir" && chown 65534:65534 "$dir/nobody"
# LeakSanitizer's check at the end starts a task of its own.
export ASAN_OPTIONS=detect_leaks=0
expect 0 "no helper thread can start (ulimit -u 1, as nobody)" -- \
    setpriv --reuid=65534 --regid=65534 --clear-groups env BATKIT_MACHINE="$dir/nobody" sh -c "ulimit -u 1; '$bin/falmer' '$dir/many/*.c' '$dir/OLD' >/dev/null"
# The sanitizers reserve more address space than any of these limits.
if ! ldd "$bin/falmer" >/dev/null 2>&1; then
    for limit in 8000 20000; do
        expect 0 "no helper thread's stack fits (ulimit -v $limit)" -- \
            sh -c "ulimit -v $limit; '$bin/falmer' '$dir/many/*.c' '$dir/OLD' >/dev/null"
    done
    for run in "falmer $dir/many/*.c $dir/OLD" "batkit"; do
        program=${run%% *}
        checks=$((checks + 1))
        # shellcheck disable=SC2086 # the words of the run
        out=$( (ulimit -v 3000; set -f; BATKIT_MACHINE=$dir/machine "$bin/"$run) 2>&1 >/dev/null)
        code=$?
        if [ "$code" -le 1 ] && { [ -z "$out" ] || [ "$out" = "$program: not enough memory" ]; }; then
            echo "ok   $program out of memory (ulimit -v 3000): exit code $code"
        else
            echo "FAIL $program out of memory (ulimit -v 3000): exit code $code, $out"
            failures=$((failures + 1))
        fi
    done
fi
echo "$(( checks - failures )) passed, $failures failed"
[ "$failures" -eq 0 ]
