#!/usr/bin/env python3
"""ZOLMA on a real terminal, through tmux: the key lines of what the
terminal sends, the terminal's settings put back afterwards, and a screen
library write drawn at its cell.

    zolma_terminal_test.py BINDIR
"""
import os
import subprocess
import sys
import tempfile
import time

HEAD_LINES = {"/B": 7, "/8": 6}


class Pane:
    """A tmux server of its own, with one window that runs a command."""

    def __init__(self, name, command, work):
        self.server = ["tmux", "-L", f"batkit-zolma-{os.getpid()}-{name}", "-f", "/dev/null"]
        env = dict(os.environ, BATKIT_MACHINE=os.path.join(work, "machine"))
        subprocess.run(self.server + ["new-session", "-d", "-x", "90", "-y", "30", command], env=env, check=True)

    def keys(self, *keys):
        for key in keys:
            subprocess.run(self.server + ["send-keys", key], check=True)
            time.sleep(0.1)

    def text(self):
        return subprocess.run(self.server + ["capture-pane", "-p"], capture_output=True, text=True).stdout

    def wait_for(self, part, seconds=5):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if part in self.text():
                return True
            time.sleep(0.05)
        return False

    def close(self):
        subprocess.run(self.server + ["kill-server"], capture_output=True)


def check(results, what, ok, detail=""):
    print(f"{'ok  ' if ok else 'FAIL'} {what}" + ("" if ok else f"\n      {detail}"), flush=True)
    results.append(ok)


def key_viewer(bindir, work, results, name, option, keys, expected, exit_code, environment=""):
    """Runs `zolma OPTION` in a pane, types the keys and compares the key lines and the exit code."""
    before, after = os.path.join(work, name + ".before"), os.path.join(work, name + ".after")
    pane = Pane(name, f"stty -g > {before}; {environment}{bindir}/zolma {option}; echo exit=$?; stty -g > {after}; "
                "exec sleep 60", work)
    try:
        pane.wait_for("Press  <ESC>  to terminate.")
        pane.keys(*keys)
        finished = pane.wait_for(f"exit={exit_code}")
        check(results, f"{name}: zolma {option} ends with exit code {exit_code}", finished, pane.text())
        shown = pane.text().splitlines()[HEAD_LINES[option]:HEAD_LINES[option] + len(expected)]
        check(results, f"{name}: the key lines", shown == expected, f"lines were {shown}")
        with open(before) as b, open(after) as a:
            check(results, f"{name}: the terminal's settings are put back (echo, canonical mode)", b.read() == a.read())
    finally:
        pane.close()


def screen_write(bindir, work, results):
    pane = Pane("screen", f"{bindir}/screen_probe; exec sleep 60", work)
    try:
        shown = pane.wait_for("probe")
        rows = pane.text().splitlines()
        check(results, "a screen library write is drawn at its cell (column 10, row 5)",
              shown and len(rows) > 4 and rows[4].find("probe") == 9, "\n".join(rows[:6]))
        pane.keys("x")
    finally:
        pane.close()


def main():
    bindir = os.path.abspath(sys.argv[1])
    results = []
    with tempfile.TemporaryDirectory(prefix="batkit-tmux-") as work:
        key_viewer(bindir, work, results, "bios", "/B",
                   ["a", "Z", "Up", "C-Left", "F1", "S-F2", "F11", "M-x", "C-a", "C-c", "Home", "Escape"], [
                       "30 : 97  (hex 1E : 61)",  # a
                       "44 : 90  (hex 2C : 5A)",  # Z
                       "72 : 0  (hex 48 : 00)",   # Up
                       "115 : 0  (hex 73 : 00)",  # Ctrl+Left
                       "59 : 0  (hex 3B : 00)",   # F1
                       "85 : 0  (hex 55 : 00)",   # Shift+F2
                       "45 : 0  (hex 2D : 00)",   # Alt+x (F11 is no key of a standard keyboard)
                       "30 : 1  (hex 1E : 01)",   # Ctrl+A
                       "46 : 3  (hex 2E : 03)",   # Ctrl+C is a key here
                       "71 : 0  (hex 47 : 00)",   # Home
                       "1 : 27  (hex 01 : 1B)",   # ESC
                   ], 0)
        key_viewer(bindir, work, results, "dos", "/8", ["b", "F1", "C-c"], [
            "0 : 98  (hex 00 : 62)",
            "59 : 0  (hex 3B : 00)",
            "exit=130",  # Ctrl-C ended the display by SIGINT, without its closing empty line
        ], 130)
        # With no TERM the decoder knows the ANSI sequences alone.
        key_viewer(bindir, work, results, "no-term", "/B", ["a", "Up", "Escape"], [
            "30 : 97  (hex 1E : 61)",
            "72 : 0  (hex 48 : 00)",
            "1 : 27  (hex 01 : 1B)",
        ], 0, environment="env -u TERM ")
        screen_write(bindir, work, results)
    print(f"{sum(results)} passed, {len(results) - sum(results)} failed")
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
