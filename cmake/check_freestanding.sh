#!/bin/sh
# check_freestanding.sh WHAT OBJECT...: fails when the objects, taken
# together, need anything but the DOS and BIOS services and the memcpy,
# memset and memmove that the compiler emits, and names what they need.
# The symbols of the objects' machine code (readelf: nm would read the
# link-time optimization's own table of a DOS object, which has no calls
# the compiler adds as it makes the code, such as a libgcc routine's).
what=$1
shift
unwanted=$(readelf -Ws "$@" | awk '$1 ~ /^[0-9]+:$/ && ($5 == "GLOBAL" || $5 == "WEAK") && $8 != "" {
        if ($7 == "UND") used[$8] = 1; else defined[$8] = 1 }
    END { for (s in used) if (!(s in defined)) print s }' |
    grep -Ev '^(_ZN3dos|_ZN4bios|memcpy$|memset$|memmove$)' | sort)
[ -z "$unwanted" ] && exit 0
echo "$what: program code needs symbols from outside the service layer:" >&2
for symbol in $unwanted; do
    case $symbol in
    __cxa_* | __gxx_* | __stack_chk_*) echo "  $(echo "$symbol" | c++filt) (C++ runtime)" >&2 ;;
    __*) echo "  $symbol (a libgcc helper routine, which the DOS programs do not have;" \
             "on a 16-bit target 64-bit division and the like call one)" >&2 ;;
    *) echo "  $(echo "$symbol" | c++filt)" >&2 ;;
    esac
done
exit 1
