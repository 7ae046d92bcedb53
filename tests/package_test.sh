#!/bin/sh
# package_test.sh BUILD DEB: the Debian package holds every file it should
# (each program built, BUILD/programs.txt, with its manual page, bash
# completion and DOS program, and the front panel's; a program may be a link
# to batkit), and lintian finds it clean.
build=$1 deb=$2
contents=$(dpkg-deb --contents "$deb") || exit 1
expected="usr/bin/batkit usr/share/man/man1/batkit.1.gz usr/share/man/man5/batkit-machine.5.gz
          usr/share/doc/batkit/copyright usr/share/doc/batkit/changelog.gz
          usr/share/bash-completion/completions/batkit"
for program in $(cat "$build/programs.txt"); do
    expected="$expected usr/bin/$program usr/share/man/man1/$program.1.gz
              usr/share/bash-completion/completions/$program usr/share/batkit/dos/$(echo "$program" | tr a-z A-Z).COM"
done
for file in $expected; do
    echo "$contents" | grep -Eq " \./$file( -> batkit)?\$" || { echo "$deb lacks $file"; exit 1; }
done
lintian --fail-on error,warning $([ "$(id -u)" = 0 ] && echo --allow-root) "$deb" && echo "make deb: $deb holds every file; lintian: clean"
