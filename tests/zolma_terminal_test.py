#!/usr/bin/env python3
"""ZOLMA on a real terminal, through tmux: the key lines of what the
terminal sends, the terminal's settings put back afterwards, a screen
library write drawn at its cell, the grids as a person sees them (glyphs and
colours), the cursor report on the screen with standard output redirected;
and through a pseudo-terminal of the test's own: the cursor shape sequences
as sent, and no console ioctl where the terminal is no virtual console.

    zolma_terminal_test.py BINDIR
"""
import os
import pty
import re
import shutil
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

    def text(self, escapes=False):
        # With the colours, the blanks at a row's end too (a coloured blank is a cell of the picture).
        return subprocess.run(self.server + ["capture-pane", "-p"] + (["-e", "-N"] if escapes else []),
                              capture_output=True, text=True).stdout

    def wait_for(self, part, seconds=5):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if part in self.text():
                return True
            time.sleep(0.05)
        return False

    def close(self):
        subprocess.run(self.server + ["kill-server"], capture_output=True)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()


def check(results, what, ok, detail=""):
    print(f"{'ok  ' if ok else 'FAIL'} {what}" + ("" if ok else f"\n      {detail}"), flush=True)
    results.append(ok)


def key_viewer(bindir, work, results, name, option, keys, expected, exit_code, environment=""):
    """Runs `zolma OPTION` in a pane, types the keys and compares the key lines and the exit code."""
    before, after = os.path.join(work, name + ".before"), os.path.join(work, name + ".after")
    command = f"stty -g > {before}; {environment}{bindir}/zolma {option}; echo exit=$?; stty -g > {after}; exec sleep 60"
    with Pane(name, command, work) as pane:
        pane.wait_for("Press  <ESC>  to terminate.")
        pane.keys(*keys)
        finished = pane.wait_for(f"exit={exit_code}")
        check(results, f"{name}: zolma {option} ends with exit code {exit_code}", finished, pane.text())
        shown = pane.text().splitlines()[HEAD_LINES[option]:HEAD_LINES[option] + len(expected)]
        check(results, f"{name}: the key lines", shown == expected, f"lines were {shown}")
        with open(before) as b, open(after) as a:
            check(results, f"{name}: the terminal's settings are put back (echo, canonical mode)", b.read() == a.read())


def screen_write(bindir, work, results):
    with Pane("screen", f"{bindir}/screen_probe; exec sleep 60", work) as pane:
        shown = pane.wait_for("probe")
        rows = pane.text().splitlines()
        check(results, "a screen library write is drawn at its cell (column 10, row 5)",
              shown and len(rows) > 4 and rows[4].find("probe") == 9, "\n".join(rows[:6]))
        pane.keys("x")


SGR = re.compile(r"\x1b\[([0-9;]*)m")


def coloured_cells(line):
    """The cells of a `capture-pane -e` line: (glyph, foreground, background) as SGR numbers, the
    terminal's defaults taken as 37 and 40."""
    cells, foreground, background, at = [], 37, 40, 0
    for match in list(SGR.finditer(line)) + [None]:
        end = match.start() if match else len(line)
        cells += [(glyph, foreground, background) for glyph in line[at:end]]
        if not match:
            break
        for code in (int(c) if c else 0 for c in match.group(1).split(";")):
            if code == 0:
                foreground, background = 37, 40
            elif code == 39:
                foreground = 37
            elif code == 49:
                background = 40
            elif 30 <= code <= 37 or 90 <= code <= 97:
                foreground = code
            elif 40 <= code <= 47 or 100 <= code <= 107:
                background = code
        at = match.end()
    return cells


ANSI = (0, 4, 2, 6, 1, 5, 3, 7)  # the PC's colour order in ANSI's


def ascii_table(bindir, work, results):
    with Pane("ascii", f"{bindir}/zolma /A; echo exit=$?; exec sleep 60", work) as pane:
        pane.wait_for("PRESS ANY KEY")
        rows = pane.text().splitlines()
        check(results, "/A: the first page shows control characters as glyphs",
              rows[7] == "  6 06 \u2660 ^F ACK    28 1C \u221f ^\\ FS     50 32 2           72 48 H", rows[7])
        pane.keys("Up")  # an extended key: its scan code is no ESC
        pane.wait_for("254 FE")
        rows = pane.text().splitlines()
        check(results, "/A: the second page ends with 254 at column 71, row 18", rows[17][70:] == "254 FE \u25a0",
              rows[17])
        pane.keys("x")
        check(results, "/A: the second key ends the table", pane.wait_for("exit=0"), pane.text())


def color_grid(bindir, work, results):
    with Pane("colour", f"{bindir}/zolma /C; echo exit=$?; exec sleep 60", work) as pane:
        pane.wait_for("exit=0")
        rows = pane.text(escapes=True).splitlines()
        wrong = []
        for b in range(16):
            cells = coloured_cells(rows[b + 2])
            for f in range(16):
                seen = cells[f * 4:f * 4 + 4]
                want = [(glyph, ANSI[f & 7] + (90 if f & 8 else 30), ANSI[b & 7] + (100 if b & 8 else 40))
                        for glyph in f"{b:X}:{f:X} "]
                if seen != want:
                    wrong.append(f"{b:X}:{f:X} {seen}")
        check(results, "/C: every cell of the grid in its colours (bit 7 a bright background)", not wrong,
              "; ".join(wrong[:4]))
        label = "".join(row[67:68] or " " for row in pane.text().splitlines()[2:18])
        check(results, "/C: the background label down the right", label == "   BACKGROUND   ", repr(label))


def alignment_grid(bindir, work, results):
    with Pane("grid", f"{bindir}/zolma /G; echo exit=$?; exec sleep 60", work) as pane:
        pane.wait_for("\u2557")
        rows = pane.text().splitlines()
        top = "\u2554" + ("\u2550" * 9 + "\u2566") * 7 + "\u2550" * 8 + "\u2557"
        check(results, "/G: the double frame's top row while the grid waits", rows[0] == top, rows[0])
        pane.keys("Enter")
        pane.wait_for("exit=0")
        rows = pane.text().splitlines()
        check(results, "/G: after the key the top row has scrolled away", rows[0].startswith("\u2551         \u2551"),
              rows[0])


def cursor_report(bindir, work, results):
    out = os.path.join(work, "report.txt")
    with Pane("report", f"{bindir}/zolma '$FF' > {out}; echo exit=$?; exec sleep 60", work) as pane:
        pane.wait_for("exit=0")
        check(results, "$FF: the report is on the screen, standard output redirected",
              "Current cursor style register value is: $67" in pane.text() and os.path.getsize(out) == 0,
              pane.text())


def through_pty(command, machine):
    """What a command sends to its controlling terminal, a pseudo-terminal of the test's own."""
    pid, descriptor = pty.fork()
    if pid == 0:
        os.environ["BATKIT_MACHINE"] = machine
        os.execvp(command[0], command)
    sent = b""
    while True:
        try:
            chunk = os.read(descriptor, 65536)
        except OSError:
            break
        if not chunk:
            break
        sent += chunk
    os.waitpid(pid, 0)
    os.close(descriptor)
    return sent


def cursor_shapes(bindir, work, results):
    machine = os.path.join(work, "shapes")
    for value, sequence, look in (("$07", b"\x1b[2 q\x1b[?25h", "block"), ("$67", b"\x1b[4 q\x1b[?25h", "underline"),
                                  ("$76", b"\x1b[?25l", "hidden (start below end)")):
        sent = through_pty([f"{bindir}/zolma", value], machine)
        check(results, f"{value}: the terminal's cursor: {look}", sent.endswith(sequence), repr(sent[-40:]))


def no_console_ioctl(bindir, work, results):
    if not shutil.which("strace"):
        return
    log = os.path.join(work, "ioctl.log")
    sent = through_pty(["strace", "-f", "-o", log, "-e", "trace=ioctl", f"{bindir}/zolma", "Cn"],
                       os.path.join(work, "locks"))
    with open(log) as f:
        calls = f.read()
    check(results, "Cn on a pseudo-terminal: asked which terminal it is, no console ioctl tried",
          "Setting caps lock." in sent.decode(errors="replace") and "TIOCGDEV" in calls and "KDGKBLED" not in calls
          and "KDSKBLED" not in calls, calls)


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
        ascii_table(bindir, work, results)
        color_grid(bindir, work, results)
        alignment_grid(bindir, work, results)
        cursor_report(bindir, work, results)
        cursor_shapes(bindir, work, results)
        no_console_ioctl(bindir, work, results)
    print(f"{sum(results)} passed, {len(results) - sum(results)} failed")
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
