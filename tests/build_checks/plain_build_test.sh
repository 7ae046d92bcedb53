#!/bin/sh
# plain_build_test.sh SOURCE_DIR BUILD_DIR: the build that `make` runs works
# on a machine without GoogleTest: it configures and builds a program, and
# leaves the unit tests out.
source=$1
build=$2
rm -rf "$build"
cmake -S "$source" -B "$build" -G Ninja -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DBATKIT_PROGRAMS=falmer >"$build.log" 2>&1 &&
    cmake --build "$build" >>"$build.log" 2>&1 || { cat "$build.log"; exit 1; }
status=0
[ -x "$build/bin/falmer" ] || { echo "FAIL: no falmer built"; status=1; }
[ ! -e "$build/test-bin/unit_tests" ] || { echo "FAIL: unit tests built without GoogleTest"; status=1; }
grep -q "No GoogleTest: the unit tests are not built" "$build.log" || { echo "FAIL: no word about the unit tests"; status=1; }
[ $status -eq 0 ] && echo "ok: built without GoogleTest"
rm -rf "$build" "$build.log"
exit $status
