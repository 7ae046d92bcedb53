#!/bin/sh
# require_packages_test.sh SCRIPT: on a machine without cmake or ninja, make
# names the missing Debian packages in one line when it cannot install them
# (run as an unprivileged user, with a PATH that has neither); as root it
# installs them without debconf's noise.
script=$1
if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
    echo "skipped: needs root and setpriv to run as another user"
    exit 0
fi
path=$(mktemp -d)
trap 'rm -rf "$path"' EXIT
for tool in id dpkg dpkg-query mktemp grep rm; do ln -s "$(command -v $tool)" "$path/$tool"; done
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

# As root the install says what it installs, and nothing of debconf's delay
# (an apt-get here that says only that).
cat >"$path/apt-get" <<'APT'
#!/bin/sh
[ "$1" = update ] || echo "debconf: delaying package configuration, since apt-utils is not installed" >&2
APT
chmod 755 "$path/apt-get"
errors=$(env PATH="$path" /bin/sh "$script" make cmake:cmake 2>&1 >/dev/null)
status=$?
if [ $status -eq 0 ] && [ -z "$errors" ]; then
    echo "ok: installed without a word of debconf's"
else
    echo "FAIL: exit $status, standard error: $errors"
    exit 1
fi
