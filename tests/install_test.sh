#!/bin/sh
# install_test.sh MAKE BUILD PREFIX: two installs into a scratch directory
# whose PREFIX/bin is there already, and the uninstall after them, which must
# leave nothing but that directory. Each program built (BUILD/programs.txt)
# and the front panel: the program, its manual page, its bash completion and
# its DOS program, where the DOS ones were built.
make=$1 build=$2 prefix=$3
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage$prefix/bin"
before=$(find "$stage" | sort)
for pass in 1 2; do
    $make --no-print-directory -s install BUILD="$build" PREFIX="$prefix" DESTDIR="$stage" >/dev/null || exit 1
done
expected="bin/batkit share/man/man1/batkit.1 share/man/man5/batkit-machine.5"
expected="$expected share/bash-completion/completions/batkit"
for program in $(cat "$build/programs.txt"); do
    expected="$expected bin/$program share/man/man1/$program.1 share/bash-completion/completions/$program"
    if [ -d "$build/dos" ]; then expected="$expected share/batkit/dos/$(echo "$program" | tr a-z A-Z).COM"; fi
done
for file in $expected; do
    [ -f "$stage$prefix/$file" ] || { echo "make install did not install $file"; exit 1; }
done
$make --no-print-directory -s uninstall PREFIX="$prefix" DESTDIR="$stage" >/dev/null || exit 1
after=$(find "$stage" | sort)
if [ "$after" != "$before" ]; then
    echo "make uninstall left:" $(echo "$after" | grep -vxF "$before")
    echo "and took:" $(echo "$before" | grep -vxF "$after")
    exit 1
fi
echo "make install and make uninstall: ok"
