#!/usr/bin/env bash
# What a run costs must not grow with a directory: in a drive root of 100,000
# entries an exact name is found and a record replaced without listing the
# directory, and a local drive is asked without a child process (counted
# with strace, never timed).
set -u
bin=$1
failures=0 passed=0
check() {  # check DESCRIPTION EXPECTED ACTUAL
    if [ "$2" = "$3" ]; then echo "ok   $1"; passed=$((passed + 1)); else echo "FAIL $1: got '$3', expected '$2'"; failures=$((failures + 1)); fi
}
if ! command -v strace >/dev/null || ! strace -qq -o /dev/null true 2>/dev/null; then
    echo "skip: strace cannot trace here"
    exit 0
fi
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export BATKIT_MACHINE=$dir/machine
root=$BATKIT_MACHINE/C
mkdir -p "$root"
(cd "$root" && seq -f 'file%06g.txt' 100000 | xargs touch && touch -d 1991-04-05 REF && mkdir -p sub/DEEP)

calls() {  # calls SYSCALLS COMMAND...: how many of those calls the run and its children made
    local syscalls=$1
    shift
    # LeakSanitizer's check at the end of a run cannot work under ptrace (and starts a task of its own).
    ASAN_OPTIONS=detect_leaks=0 strace -f -qq --seccomp-bpf -e trace="$syscalls" -o "$dir/trace" "$@" >"$dir/out"
    grep -c -v -e resumed -e '^+++' "$dir/trace"
}
listings=getdents64,getdents
children=clone,clone3,fork,vfork

check "an exact name, typed in its case, lists no directory" 0 \
    "$(calls $listings "$bin/falmer" "$root/file000001.txt" "$root/REF")"
check "and finds the file" "$root/file000001.txt is newer than $root/REF" "$(cat "$dir/out")"
check "the same in DOS form on the drive" 0 "$(calls $listings "$bin/falmer" 'c:\file000001.txt' 'C:\REF')"
check "a name in capitals finds it in lower case, and one in lower case in capitals, listing no directory" 0 \
    "$(calls $listings "$bin/falmer" 'c:\FILE000001.TXT' 'c:\ref')"
check "and names the files as stored" 'c:\file000001.txt is newer than c:\REF' "$(cat "$dir/out")"
check "a mask lists the directory (so that the counts above mean something)" yes \
    "$( [ "$(calls $listings "$bin/falmer" "$root/*.txt" "$root/REF")" -gt 0 ] && echo yes)"

"$bin/tovrin" c 0 >/dev/null  # the first display writes the record
check "a path typed in capitals, stored in lower case, lists no directory" 0 "$(calls $listings "$bin/tovrin" c '\SUB\DEEP')"
check "tovrin c 0 reads and replaces its record without a listing" 0 "$(calls $listings "$bin/tovrin" c 0)"
check "and shows the change" "Disk drive C is ready." "$(head -1 "$dir/out")"
stats=stat,lstat,newfstatat,statx
check "tovrin c 0 looks at its record once, however many times it opens it" 1 \
    "$(calls $stats "$bin/tovrin" c 0 >/dev/null; grep -c '/TOVRIN\.\$\$\$"' "$dir/trace")"
check "and reads the mount table once" 1 "$(calls open,openat "$bin/tovrin" c 0 >/dev/null; grep -c '"/proc/self/mounts"' "$dir/trace")"
check "tovrin /m reads the process's status once" 1 \
    "$(calls open,openat "$bin/tovrin" /m >/dev/null; grep -c '"/proc/self/status"' "$dir/trace")"
check "tovrin c 0 on a local drive starts no child process" 0 "$(calls $children "$bin/tovrin" c 0)"
check "nothing is left beside the record" "" "$(ls -A "$root" | grep -v -x -e REF -e sub -e 'TOVRIN\.\$\$\$' -e 'file[0-9]*\.txt')"
# In a chroot whose directory is no mount point the mount table names no mount
# at its root, only those below it (here its /proc): the drive is local all the same.
if [ "$(id -u)" = 0 ] && unshare --mount true 2>/dev/null; then
    jail=$dir/jail
    mkdir -p "$jail/bin" "$jail/proc" "$jail/pc/C"
    cp "$bin/tovrin" "$jail/bin/"
    # A build that is not static (the sanitizers') takes its libraries along.
    for library in $(ldd "$bin/tovrin" 2>/dev/null | grep -o '/[^ ]*'); do
        mkdir -p "$jail$(dirname "$library")" && cp "$library" "$jail$library"
    done
    unshare --mount sh -c "mount -t proc proc '$jail/proc' && BATKIT_MACHINE=/pc ASAN_OPTIONS=detect_leaks=0 \
        exec strace -f -qq -e trace=$children -o '$dir/trace' chroot '$jail' /bin/tovrin c 0" >"$dir/out"
    check "in a chroot tovrin c 0 finds the drive ready" "Disk drive C is ready." "$(head -1 "$dir/out")"
    check "and starts no child process" 0 "$(grep -c -v -e resumed -e '^+++' "$dir/trace")"
else
    echo "skip: a chroot needs root and a mount namespace"
fi
# Names planted where a replacement's hidden names go: the record is still
# replaced beside them, and only the run's own name is cleaned up.
touch "$root/.batkit~" && mkdir "$root/.KELVO.\$\$\$.~"
"$bin/kelvo" /S 920101  # the record is there
check "kelvo /S beside planted hidden names lists no directory" 0 "$(calls $listings "$bin/kelvo" /S 910405)"
check "and keeps its record" "91/04/05" "$(head -c 8 "$root/KELVO.\$\$\$")"
check "the planted names stay, nothing else is left" ".KELVO.\$\$\$.~ .batkit~" \
    "$(ls -A "$root" | grep -v -x -e REF -e sub -e 'TOVRIN\.\$\$\$' -e 'KELVO\.\$\$\$' -e 'file[0-9]*\.txt' | LC_ALL=C sort | xargs)"
echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
