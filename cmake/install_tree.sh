#!/bin/sh
# install_tree.sh install BUILD PREFIX | uninstall PREFIX: make install and
# make uninstall, below $DESTDIR as usual. The install leaves its manifest in
# PREFIX/share/batkit: the files it put down, then, each ending in "/", the
# directories it created, deepest first (kept from an earlier install over
# which it went). The uninstall removes the files and the manifest, then each
# of those directories that is left empty; one that was there before, such as
# /usr/local/bin, stays.
set -eu
destdir=${DESTDIR:-}

manifest_of() { echo "$destdir$1/share/batkit/install_manifest.txt"; }

case $1 in
install)
    build=$2 prefix=$3
    manifest=$(manifest_of "$prefix")
    earlier=$(grep '/$' "$manifest" 2>/dev/null || true)
    # The directories the install needs, from an install into a scratch directory.
    stage=$(mktemp -d)
    trap 'rm -rf "$stage"' EXIT
    DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >/dev/null
    mkdir -p "$stage$prefix/share/batkit"
    created=$(cd "$stage" && find . -mindepth 1 -type d | cut -c 2- |
              while read -r directory; do [ -d "$destdir$directory" ] || echo "$directory/"; done)
    DESTDIR=$destdir cmake --install "$build" --prefix "$prefix"
    mkdir -p "$destdir$prefix/share/batkit"
    { awk 1 "$build/install_manifest.txt"; printf '%s\n%s\n' "$created" "$earlier" | grep . | sort -ru; } >"$manifest"
    chmod 644 "$manifest"
    ;;
uninstall)
    prefix=$2
    manifest=$(manifest_of "$prefix")
    if [ ! -f "$manifest" ]; then
        echo "make uninstall: no $manifest: nothing installed there" >&2
        exit 1
    fi
    directories=$(grep '/$' "$manifest" || true)
    grep -v -e '/$' -e '^$' "$manifest" | while read -r file; do rm -fv "$destdir$file"; done
    rm -f "$manifest"
    echo "$directories" | while read -r directory; do
        [ -z "$directory" ] || rmdir -v "$destdir$directory" 2>/dev/null || true
    done
    ;;
esac
