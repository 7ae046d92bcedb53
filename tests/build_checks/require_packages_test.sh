#!/bin/sh
# require_packages_test.sh SCRIPT: on a machine without cmake or ninja, make
# names the missing Debian packages in one line when it cannot install them
# (run as an unprivileged user, with a PATH that has neither).
script=$1
if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
    echo "skipped: needs root and setpriv to run as another user"
    exit 0
fi
path=$(mktemp -d)
trap 'rm -rf "$path"' EXIT
for tool in id dpkg dpkg-query; do ln -s "$(command -v $tool)" "$path/$tool"; done
# The checkout may lie in a directory only root can enter (root's home): the
# other user runs a copy.
cp "$script" "$path/require_packages.sh"
chmod 755 "$path" "$path/require_packages.sh"
message=$(setpriv --reuid=65534 --regid=65534 --clear-groups env PATH="$path" /bin/sh "$path/require_packages.sh" make \
          cmake:cmake ninja:ninja-build id:coreutils dpkg 2>&1)
status=$?
want="make needs these Debian packages: cmake ninja-build"
if [ $status -ne 0 ] && [ "$message" = "$want" ]; then
    echo "ok: $message"
else
    echo "FAIL: exit $status, message: $message"
    exit 1
fi
