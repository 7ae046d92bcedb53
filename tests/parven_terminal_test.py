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
    print(f"{sum(results)} passed, {len(results) - sum(results)} failed")
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
