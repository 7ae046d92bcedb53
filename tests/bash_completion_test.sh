#!/usr/bin/env bash
# bash_completion_test.sh FILE: bash's completion of batkit's programs, driven
# as bash drives it: the file sourced, COMP_WORDS and COMP_CWORD set for a
# command line whose last word is being completed, the function that
# `complete` names for the program called, and COMPREPLY compared.
set -u
source "$1" || exit 1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src/lib" "$work/pc"
touch "$work/src/main.c" "$work/src/util.c"
printf '[drives]\nD = ~/floppy\ne = /srv read-only\n' >"$work/pc/machine.ini"
export BATKIT_MACHINE=$work/pc
cd "$work" || exit 1

failures=0 passed=0
# completes LINE EXPECTED: what completing the last word of LINE offers ("" for a line ending in a blank).
completes() {
    read -r -a COMP_WORDS <<<"$1"
    [[ $1 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    local function
    function=$(complete -p "${COMP_WORDS[0]}" | sed 's/.*-F \([^ ]*\).*/\1/')
    "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local got="${COMPREPLY[*]}"
    if [ "$got" = "$2" ]; then
        passed=$((passed + 1))
    else
        echo "FAIL '$1': offered '$got', expected '$2'"
        failures=$((failures + 1))
    fi
}

completes "batkit " "reset pic vector bda uart keys screen video --help --version"
completes "batkit v" "vector video"
completes "batkit uart " "3F8 2F8 3E8 2E8 --help"
completes "batkit uart 3F8 M" "MCR= MSR="
completes "batkit uart 3F8 DLL=0C D" "DLL= DLM= DSR= DCD="
completes "batkit keys P" "PgUp PgDn"
completes "batkit keys Ctrl-F1" "Ctrl-F1 Ctrl-F10 Ctrl-F11 Ctrl-F12"
completes "batkit screen --" "--attributes --raw --help"
completes "batkit video " "03 07 --help"
completes "batkit reset " "--help"
completes "kelvo /" "/P /S"
completes "kelvo A" "Apr Aug"
completes "kelvo 910405 " ""
completes "parven " "1 2 3 4 /F /W /R COM1= COM2= COM3= COM4= '?' --help --version"
completes "parven 2 " "/C"
completes "zolma /" "/B /7 /8 /A /C /G"
completes "zolma '" "'\$FF' '\$07' '\$67' '?'"
completes "tovrin " "C D E Z /M '?' --help --version"
completes "tovrin z sr" "src"
completes "tovrin /M " ""
completes "falmer src/m" "src/main.c"
completes "falmer src/main.c src/u" "src/util.c"
completes "falmer src/main.c src/util.c " "/S"
echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
