#!/bin/sh
# check_freestanding.sh OUTPUT OBJECT...: fails when the objects, linked
# together, need anything but the DOS and BIOS services and memcpy/memset/memmove.
out=$1
shift
ld -r -o "$out" "$@" || exit 1
unwanted=$(nm -u "$out" | awk '{print $2}' | grep -Ev '^(_ZN3dos|_ZN4bios|memcpy$|memset$|memmove$)')
if [ -n "$unwanted" ]; then
    echo "program code needs symbols from outside the service layer:" >&2
    echo "$unwanted" | c++filt >&2
    exit 1
fi
