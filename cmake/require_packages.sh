#!/bin/sh
# require_packages.sh WHO ENTRY...: makes sure what WHO needs is there. An
# entry is a Debian package, or COMMAND:PACKAGE where the command on PATH
# will do. As root the missing packages are installed with apt-get; anyone
# else is told in one line which packages to install.
who=$1
shift
missing=""
for entry in "$@"; do
    case $entry in
    *:*) command -v "${entry%%:*}" >/dev/null 2>&1 || missing="$missing ${entry#*:}" ;;
    *) dpkg -s "$entry" >/dev/null 2>&1 || missing="$missing $entry" ;;
    esac
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ]; then
    echo "Installing for $who:$missing"
    # Without apt-utils debconf says it delays the packages' configuration,
    # which it then does all the same: that line alone is left out.
    errors=$(mktemp)
    DEBIAN_FRONTEND=noninteractive
    export DEBIAN_FRONTEND
    apt-get update -qq 2>"$errors" && apt-get install -y -qq $missing >/dev/null 2>>"$errors"
    status=$?
    grep -v '^debconf: delaying package configuration' "$errors" >&2
    rm -f "$errors"
    [ $status -eq 0 ] && exit 0
    echo "$who: could not install these Debian packages:$missing" >&2
else
    echo "$who needs these Debian packages:$missing" >&2
fi
exit 1
