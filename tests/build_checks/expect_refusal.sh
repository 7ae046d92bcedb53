#!/bin/sh
# expect_refusal.sh TEXT COMMAND...: passes when COMMAND fails and its
# standard error holds TEXT.
text=$1
shift
if message=$("$@" 2>&1 >/dev/null); then
    echo "FAIL: $* succeeded"
    exit 1
fi
case $message in
*"$text"*) echo "ok: $message" ;;
*) echo "FAIL: no \"$text\" in: $message"; exit 1 ;;
esac
