#!/bin/sh
# check_seam.sh WHAT OBJECT... --backend FILE...: fails when the objects use
# a DOS or BIOS service (a dos:: or bios:: symbol) that the backend's
# objects or libraries do not define, and names each one.
what=$1
shift
objects=""
while [ $# -gt 0 ] && [ "$1" != --backend ]; do
    objects="$objects $1"
    shift
done
shift
# shellcheck disable=SC2086
missing=$( { nm $objects | awk 'NF == 2 && $1 == "U" && $2 ~ /^_ZN(3dos|4bios)/ { print "used", $2 }'
             nm --defined-only "$@" | awk 'NF == 3 && $2 != "U" { print "defined", $3 }'; } |
           awk '$1 == "used" { used[$2] = 1 } $1 == "defined" { defined[$2] = 1 }
                END { for (s in used) if (!(s in defined)) print s }' | sort)
[ -z "$missing" ] && exit 0
echo "$what uses services that its backend does not define:" >&2
echo "$missing" | c++filt | sed 's/^/  /' >&2
exit 1
