#!/bin/sh
# build_deb.sh BUILD OUTPUT: the Debian package of what the build directory
# BUILD holds (make deb), written to the file OUTPUT: the programs, their
# manual pages and the DOS programs, installed under /usr, with the control
# file, copyright and changelog of this directory. The host programs are
# linked statically, so the package depends on no library; Built-Using names
# the sources of the libraries linked in.
set -eu
here=$(dirname "$0")
build=$1
output=$2
umask 022

[ -d "$build/dos" ] || { echo "make deb: no DOS programs in $build/dos (the compiler makes no 16-bit code)" >&2; exit 1; }
root=$build/deb/batkit
rm -rf "$root"
mkdir -p "$root/DEBIAN"
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null

# The programs are links to one binary, batkit, which is stripped once.
find "$root/usr/bin" -type f -exec strip --strip-unneeded --remove-section=.comment --remove-section=.note {} +
gzip -9n "$root"/usr/share/man/man*/*
doc=$root/usr/share/doc/batkit
mkdir -p "$doc" "$root/usr/share/lintian/overrides"
cp "$here/copyright" "$doc/copyright"
gzip -9nc "$here/changelog" >"$doc/changelog.gz"
cp "$here/lintian-overrides" "$root/usr/share/lintian/overrides/batkit"
chmod 644 "$doc"/* "$root"/usr/share/lintian/overrides/batkit "$root"/usr/share/batkit/dos/*

sed -e "s/@VERSION@/$(dpkg-parsechangelog -l "$here/changelog" -S Version)/" \
    -e "s/@ARCHITECTURE@/$(dpkg --print-architecture)/" \
    -e "s/@INSTALLED_SIZE@/$(du -sk "$root/usr" | cut -f1)/" \
    -e "s/@BUILT_USING@/$(dpkg-query -W -f='${source:Package} (= ${source:Version}), ' \
                          libc6-dev libtermkey-dev libunibilium-dev | sed 's/, $//')/" \
    "$here/control" >"$root/DEBIAN/control"
(cd "$root" && find usr -type f -exec md5sum {} + | sort -k 2) >"$root/DEBIAN/md5sums"
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
dpkg-deb --root-owner-group --build "$root" "$output" >/dev/null
echo "Debian package: $output"
