#!/usr/bin/env python3
"""PARVEN's status monitor on a real terminal, through tmux: a change made by
another process shows in the running line, a function key or a lone ESC
ends it (nothing echoed, the prompt on the next line), Ctrl-C ends it by
SIGINT, and the terminal's settings are put back either way; ended by other
signals, or stopped by job control and brought back with fg, it leaves and
takes the terminal as the ZOLMA test's cases say.

    parven_terminal_test.py BINDIR
"""
import os
import signal
import sys
import subprocess
import tempfile
import time

from zolma_terminal_test import Pane, check, raw_without_echo, signal_cases, stop_and_go

STATUS = "Com1: 3F8h  9600N81 IG00  cdrr drool dopfbTT"


def ended_unechoed(pane):
    """The monitor ended at the key, which was not echoed after its line."""
    return pane.wait_until(lambda: not raw_without_echo(pane)) and not any(
        row.startswith(STATUS) and row != STATUS for row in pane.rows())


def monitor(bindir, work, results, name, keys, exit_code, last_lines):
    before, after = os.path.join(work, name + ".before"), os.path.join(work, name + ".after")
    pane = Pane(name, f"stty -g > {before}; {bindir}/parven 1; echo exit=$?; stty -g > {after}; exec sleep 60", work)
    try:
        check(results, f"{name}: the status line", pane.wait_for(STATUS),
              pane.text())
        env = dict(os.environ, BATKIT_MACHINE=os.path.join(work, "machine"))
        subprocess.run([os.path.join(bindir, "batkit"), "uart", "3F8", "CTS=1"], env=env, check=True)
        check(results, f"{name}: CTS set by another process shows", pane.wait_for("  Cdrr drool"), pane.text())
        pane.keys(*keys)
        finished = pane.wait_for(f"exit={exit_code}")
        check(results, f"{name}: ends with exit code {exit_code}", finished, pane.text())
        shown = [line for line in pane.text().splitlines() if line][-len(last_lines):]
        check(results, f"{name}: the last lines", shown == last_lines, f"lines were {shown}")
        with open(before) as b, open(after) as a:
            check(results, f"{name}: the terminal's settings are put back", b.read() == a.read())
    finally:
        pane.close()
        subprocess.run([os.path.join(bindir, "batkit"), "uart", "3F8", "CTS=0"],
                       env=dict(os.environ, BATKIT_MACHINE=os.path.join(work, "machine")), check=True)


def narrow_terminal(bindir, work, results):
    """In a terminal narrower than the status line each pass rewrites the one row, cut at the width."""
    with Pane("narrow", f"{bindir}/parven 1; echo exit=$?; exec sleep 60", work, size=(40, 10)) as pane:
        check(results, "40 columns: the status line", pane.wait_for("Com1: 3F8h"), pane.text())
        time.sleep(1)
        history = subprocess.run(pane.server + ["capture-pane", "-p", "-S", "-"], capture_output=True,
                                 text=True).stdout
        rows = [row for row in history.splitlines() if row]
        check(results, "40 columns: a second of passes on one row, within the width",
              rows == [STATUS[:39]], history)
        pane.keys("Enter")
        check(results, "40 columns: ended by a key", pane.wait_for("exit=0"), pane.text())


def through_pager(bindir, work, results, rounds=3):
    """The monitor piped into less, ended by q, q and Enter (whichever of the two reads each): its
    output is not the terminal, so it leaves the terminal's settings to less, which saves and restores
    them."""
    for round_number in range(rounds):
        name = f"pager-{round_number}"
        before, after = os.path.join(work, name + ".before"), os.path.join(work, name + ".after")
        script = (f"stty -g > {before}; {bindir}/parven 1 | less; echo exit=$?; stty -g > {after}; "
                  "exec sleep 60")
        with Pane(name, script, work, LESS="", LESSHISTFILE="-") as pane:
            check(results, f"{name}: parven 1 | less shows the status line", pane.wait_for("Com1: 3F8h"),
                  pane.text())
            pane.keys("q", "q", "Enter")
            check(results, f"{name}: q, q and Enter end the pipeline", pane.wait_for("exit=0"), pane.text())
            pane.wait_until(lambda: os.path.exists(after) and os.path.getsize(after) > 0)
            with open(before) as b, open(after) as a:
                check(results, f"{name}: the terminal's settings are as before", b.read() == a.read())


def main():
    bindir = os.path.abspath(sys.argv[1])
    results = []
    with tempfile.TemporaryDirectory(prefix="batkit-tmux-") as work:
        line = "Com1: 3F8h  9600N81 IG00  Cdrr drool dopfbTT"
        monitor(bindir, work, results, "key", ["F1"], 0, [line, "exit=0"])
        monitor(bindir, work, results, "escape", ["Escape"], 0, [line, "exit=0"])
        # Ctrl-C ends the run at once, without the closing line end: the shell's line follows on the same row.
        monitor(bindir, work, results, "break", ["C-c"], 130, [line + "   exit=130"])
        signal_cases(bindir, work, results, [("parven 1", STATUS, signal.SIGUSR1, None),
                                             ("parven 1", STATUS, signal.SIGALRM, None)])
        stop_and_go(bindir, work, results, [("parven 1", STATUS, ["x"], ended_unechoed, [])])
        narrow_terminal(bindir, work, results)
        through_pager(bindir, work, results)
    print(f"{sum(results)} passed, {len(results) - sum(results)} failed")
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
