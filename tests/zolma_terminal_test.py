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
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HEAD_LINES = {"/B": 7, "/7": 6, "/8": 6}


class Pane:
    """A tmux server of its own, with one window that runs a command (in UTF-8, the machine the work
    directory's unless one is named)."""

    def __init__(self, name, command, work, size=(90, 30), machine="machine", **environment):
        self.server = ["tmux", "-L", f"batkit-zolma-{os.getpid()}-{name}", "-f", "/dev/null"]
        env = dict(os.environ, BATKIT_MACHINE=os.path.join(work, machine), LC_ALL="C.UTF-8", **environment)
        # No status line: the pane is the whole window.
        subprocess.run(self.server + ["start-server", ";", "set-option", "-g", "status", "off", ";", "new-session",
                                      "-d", "-x", str(size[0]), "-y", str(size[1]), command], env=env, check=True)

    def keys(self, *keys):
        for key in keys:
            subprocess.run(self.server + ["send-keys", key], check=True)
            time.sleep(0.1)

    def bytes(self, data):
        """Sends bytes as a terminal's key sequence, in one piece."""
        subprocess.run(self.server + ["send-keys", "-H"] + [f"{b:02x}" for b in data], check=True)
        time.sleep(0.1)

    def text(self, escapes=False):
        # With the colours, the blanks at a row's end too (a coloured blank is a cell of the picture).
        return subprocess.run(self.server + ["capture-pane", "-p"] + (["-e", "-N"] if escapes else []),
                              capture_output=True, text=True).stdout

    def rows(self):
        return self.text().split("\n")[:-1]

    def shown(self, name):
        """A tmux format of the pane: cursor_flag, pane_tty, pane_pid."""
        return subprocess.run(self.server + ["display-message", "-p", f"#{{{name}}}"], capture_output=True,
                              text=True).stdout.strip()

    def settings(self):
        """The pane's terminal settings as stty shows them, seen from outside."""
        return subprocess.run(["stty", "-F", self.shown("pane_tty"), "-a"], capture_output=True, text=True).stdout

    def program(self, name, seconds=5):
        """The process id of the program the pane's shell runs."""
        end = time.monotonic() + seconds
        shell = self.shown("pane_pid")
        while time.monotonic() < end:
            with open(f"/proc/{shell}/task/{shell}/children") as f:
                for child in f.read().split():
                    with open(f"/proc/{child}/comm") as comm:
                        if comm.read().strip() == name:
                            return int(child)
            time.sleep(0.05)
        raise RuntimeError(f"no {name} in the pane")

    def wait_for(self, part, seconds=5, escapes=False):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if part in self.text(escapes):
                return True
            time.sleep(0.05)
        return False

    def wait_until(self, condition, seconds=5):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if condition():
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
        for key in keys:
            if isinstance(key, bytes):
                pane.bytes(key)
            else:
                pane.keys(key)
        finished = pane.wait_for(f"exit={exit_code}")
        check(results, f"{name}: zolma {option} ends with exit code {exit_code}", finished, pane.text())
        shown = pane.text().splitlines()[HEAD_LINES[option]:HEAD_LINES[option] + len(expected)]
        check(results, f"{name}: the key lines", shown == expected, f"lines were {shown}")
        with open(before) as b, open(after) as a:
            check(results, f"{name}: the terminal's settings are put back (echo, canonical mode)", b.read() == a.read())


def screen_write(bindir, work, results):
    probe = os.path.join(os.path.dirname(bindir), "test-bin", "screen_probe")
    with Pane("screen", f"{probe}; exec sleep 60", work) as pane:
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


def through_pty(command, machine, environment=None, key_after=None, seconds=10):
    """What a command sends to its controlling terminal, a pseudo-terminal of the test's own (its line
    ends as sent, CR LF for LF); a key is typed once `key_after` was sent. A command still running
    after the time allowed is killed."""
    pid, descriptor = pty.fork()
    if pid == 0:
        os.environ.update(environment or {}, BATKIT_MACHINE=machine)
        os.execvp(command[0], command)
    sent = b""
    end = time.monotonic() + seconds
    while True:
        ready, _, _ = select.select([descriptor], [], [], max(end - time.monotonic(), 0))
        if not ready:
            os.kill(pid, signal.SIGKILL)
            break
        try:
            chunk = os.read(descriptor, 65536)
        except OSError:
            break
        if not chunk:
            break
        sent += chunk
        if key_after and key_after in sent:
            os.write(descriptor, b"x")
            key_after = None
    os.waitpid(pid, 0)
    os.close(descriptor)
    return sent.replace(b"\r\r\n", b"\r\n")


def cursor_shapes(bindir, work, results):
    machine = os.path.join(work, "shapes")
    for value, sequence, look in (("$07", b"\x1b[2 q\x1b[?25h", "block"), ("$67", b"\x1b[4 q\x1b[?25h", "underline"),
                                  ("$76", b"\x1b[?25l", "hidden (start below end)"),
                                  ("$76", b"\x1b[?25l", "hidden again, the PC holding that shape already")):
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


REPORT = "Current cursor style register value is: $67"

# What a run draws in panes of common sizes: the shell's lines before it, its arguments, what it shows
# while it waits for the keys typed, and what holds of the pane's rows once the shell's prompt (here
# "exit=0") follows.
SCREEN_CASES = [
    ("shape", (100, 30), "seq 1 25", "'$07'", None, [],
     "only the cursor's shape changes, the shell's lines stay",
     lambda rows: rows[:26] == [str(n) for n in range(1, 26)] + ["exit=0"]),
    ("report", (100, 30), "seq 1 3", "'$FF'", None, [],
     "the report where the cursor is, the prompt below it",
     lambda rows: rows[:5] == ["1", "2", "3", REPORT, "exit=0"]),
    ("hidden-report", (100, 30), "seq 1 3; zolma '$20'", "'$FF'; zolma '$67'", None, [],
     "with the cursor hidden the prompt still comes below the report (the cursor shown again after it)",
     lambda rows: rows[:5] == ["1", "2", "3", REPORT.replace("$67", "$20"), "exit=0"]),
    ("report-bottom", (100, 30), "seq 1 40", "'$FF'", None, [],
     "at the bottom the report scrolls the terminal",
     lambda rows: rows[-3:] == ["40", REPORT, "exit=0"]),
    ("table", (80, 24), "true", "/A", "PRESS ANY KEY", ["x", "x"],
     "the second page stays, the prompt below it",
     lambda rows: rows[0].startswith(" 84 54 T") and rows[16].endswith("254 FE \u25a0") and rows[23] == "exit=0"),
    ("grid", (80, 24), "true", "/G", "\u255d", ["x"],
     "the grid stays, the prompt below it",
     lambda rows: rows[22].startswith("\u255a") and rows[22].endswith("\u255d") and rows[23] == "exit=0"),
    ("small", (40, 10), "true", "/A", "PRESS ANY KEY", ["x", "x"],
     "the prompt on the last row, the table above it",
     lambda rows: rows[9] == "exit=0" and rows[7].startswith("105 69 i")),
]


def screen_cases(bindir, work, results):
    for name, size, before, option, waiting, keys, what, holds in SCREEN_CASES:
        # The prompt stands where the cursor is left, with no line end of its own.
        command = f"{before}; {bindir}/zolma {option}; printf exit=$?; exec sleep 60"
        with Pane(name, command, work, size=size, machine=name, PATH=f"{bindir}:{os.environ['PATH']}") as pane:
            if waiting:
                check(results, f"{name}: {waiting} in view while zolma {option} waits", pane.wait_for(waiting),
                      pane.text())
            pane.keys(*keys)
            finished = pane.wait_for("exit=0")
            rows = pane.rows()
            check(results, f"{name}: {what}", finished and holds(rows), "\n".join(rows))
            check(results, f"{name}: the terminal's cursor shown afterwards", pane.shown("cursor_flag") == "1")


def text_terminals(bindir, work, results):
    """The alignment grid on a terminal without cursor addressing, and in a locale that is not UTF-8."""
    top = "+" + ("=" * 9 + "+") * 7 + "=" * 8 + "+"
    for what, environment, holds in (
            ("TERM=dumb, LC_ALL=C: lines of ASCII text, no escape sequence", {"TERM": "dumb", "LC_ALL": "C"},
             lambda sent: sent.startswith(top.encode() + b"\r\n") and b"\x1b" not in sent and max(sent) < 0x80
             and sent.endswith(b"\r\n")),
            ("TERM=xterm, LC_ALL=C: drawn with escape sequences in ASCII glyphs", {"TERM": "xterm", "LC_ALL": "C"},
             lambda sent: top.encode() in sent and b"\x1b[" in sent and max(sent) < 0x80),
            ("TERM=xterm, LC_ALL=C.UTF-8: the box glyphs in UTF-8", {"TERM": "xterm", "LC_ALL": "C.UTF-8"},
             lambda sent: "\u255a\u2550".encode() in sent)):
        machine = os.path.join(work, "text-" + environment["TERM"] + environment["LC_ALL"])
        # The grid is drawn before the key is read, the terminal raw already.
        first_row = "\u2551".encode() if environment["LC_ALL"] != "C" else b"+="
        sent = through_pty([f"{bindir}/zolma", "/G"], machine, environment, key_after=first_row)
        check(results, f"/G with {what}", holds(sent), repr(sent[:200]))


def exit_status(signal_number):
    return 128 + signal_number


def below(picture_row, rows, line):
    """Whether the line comes on a row of its own below the picture's row."""
    return picture_row in rows and line in rows and rows.index(picture_row) < rows.index(line)


# Signals that end a run while it holds the terminal: the settings before it and after it are one,
# the cursor is shown, and below a full-screen picture the prompt follows it.
SIGNAL_CASES = [
    ("zolma /B", "Press  <ESC>  to terminate.", signal.SIGUSR1, None),
    ("zolma /B", "Press  <ESC>  to terminate.", signal.SIGALRM, None),
    ("zolma /A", "PRESS ANY KEY", signal.SIGTERM, lambda rows: below("*****  PRESS ANY KEY  *****", rows,
                                                                   f"exit={exit_status(signal.SIGTERM)}")),
]


def signal_cases(bindir, work, results, cases):
    for number, (command, ready, signal_number, holds) in enumerate(cases):
        name = f"signal-{number}"
        program = command.split()[0]
        before, after = os.path.join(work, name + ".before"), os.path.join(work, name + ".after")
        script = f"stty -g > {before}; {bindir}/{command}; echo exit=$?; stty -g > {after}; exec sleep 60"
        with Pane(name, script, work, size=(80, 24), machine=name) as pane:
            pane.wait_for(ready)
            os.kill(pane.program(program), signal_number)
            what = f"{command} ended by {signal.Signals(signal_number).name}"
            check(results, f"{what}: the shell sees it", pane.wait_for(f"exit={exit_status(signal_number)}"),
                  pane.text())
            pane.wait_until(lambda: os.path.exists(after))
            with open(before) as b, open(after) as a:
                check(results, f"{what}: the terminal's settings are put back", b.read() == a.read())
            check(results, f"{what}: the terminal's cursor shown", pane.shown("cursor_flag") == "1")
            if holds:
                check(results, f"{what}: the prompt below the picture", holds(pane.rows()), pane.text())


def raw_without_echo(pane):
    """The run's raw mode: no line editing, no echo, no signals from keys (the shell's line editor
    leaves those)."""
    flags = pane.settings().split()
    return "-icanon" in flags and "-echo" in flags and "-isig" in flags


# A run stopped by job control and brought back with fg: the program, what it shows when it is ready
# (and again after fg), the keys that show it reads raw again (what they show at once, before any
# Enter, or a test of the pane), the keys that end it.
STOP_CASES = [
    ("zolma /B", "Press  <ESC>  to terminate.", ["a"], "30 : 97  (hex 1E : 61)", ["Escape"]),
    ("zolma /8", "Press  <ESC>  to terminate.", ["b"], "0 : 98  (hex 00 : 62)", ["Escape"]),
    # A full-screen picture is drawn again over the shell's lines.
    ("zolma /A", "PRESS ANY KEY", ["x"], "254 FE", ["x"]),
]


def stop_and_go(bindir, work, results, cases):
    for number, (command, ready, keys, shown, finish) in enumerate(cases):
        name = f"stop-{number}"
        saved = {when: os.path.join(work, f"{name}.{when}") for when in ("before", "stopped", "after")}

        def settings_saved(when):
            pane.keys(f"stty -g > {saved[when]}", "Enter")
            return pane.wait_until(lambda: os.path.exists(saved[when]) and os.path.getsize(saved[when]) > 0)

        with Pane(name, "bash --norc --noprofile -i", work, machine=name, PS1="$ ") as pane:
            pane.wait_for("$ ")
            settings_saved("before")
            pane.keys(f"{bindir}/{command}", "Enter")
            pane.wait_for(ready)
            os.kill(pane.program(command.split()[0]), signal.SIGTSTP)
            check(results, f"{command}: stopped by SIGTSTP", pane.wait_for("Stopped"), pane.text())
            settings_saved("stopped")
            check(results, f"{command}: the cursor shown while it is stopped", pane.shown("cursor_flag") == "1")
            pane.keys("fg", "Enter")
            check(results, f"{command}: raw and without echo again after fg", pane.wait_until(lambda: raw_without_echo(pane)),
                  pane.settings())
            check(results, f"{command}: shown again after fg", pane.wait_for(ready), pane.text())
            pane.keys(*keys)
            check(results, f"{command}: a key read at once after fg",
                  pane.wait_for(shown) if isinstance(shown, str) else shown(pane), pane.text())
            pane.keys(*finish)
            pane.wait_until(lambda: not raw_without_echo(pane))
            settings_saved("after")
            with open(saved["before"]) as b, open(saved["stopped"]) as s, open(saved["after"]) as a:
                first = b.read()
                check(results, f"{command}: the terminal's settings put back when stopped and at the end",
                      first == s.read() == a.read())


def main():
    bindir = os.path.abspath(sys.argv[1])
    results = []
    with tempfile.TemporaryDirectory(prefix="batkit-tmux-") as work:
        key_viewer(bindir, work, results, "bios", "/B",
                   ["a", "Z", "Up", "C-Left", "F1", "S-F2", "F11", "M-x", "C-a", "C-c", "Home", "M-Space", "M-Enter",
                    "Escape"], [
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
                       "57 : 32  (hex 39 : 20)",  # Alt+Space (Alt+Enter is skipped, as Alt+Backspace is)
                       "1 : 27  (hex 01 : 1B)",   # ESC
                   ], 0)
        key_viewer(bindir, work, results, "dos", "/8", ["b", "F1", "C-c"], [
            "0 : 98  (hex 00 : 62)",
            "59 : 0  (hex 3B : 00)",
            "exit=130",  # Ctrl-C ended the display by SIGINT, without its closing empty line
        ], 130)
        # rxvt's and the Linux console's own sequences, as their terminfo entries name them.
        key_viewer(bindir, work, results, "rxvt", "/B",
                   [b"\x1b[a", b"\x1bOd", b"\x1b[7$", b"\x1b[7^", b"\x1b[25~", b"\x1b[11^", "Escape"], [
                       "72 : 0  (hex 48 : 00)",   # Shift+Up
                       "115 : 0  (hex 73 : 00)",  # Ctrl+Left
                       "71 : 0  (hex 47 : 00)",   # Shift+Home
                       "119 : 0  (hex 77 : 00)",  # Ctrl+Home
                       "86 : 0  (hex 56 : 00)",   # Shift+F3
                       "94 : 0  (hex 5E : 00)",   # Ctrl+F1
                       "1 : 27  (hex 01 : 1B)",
                   ], 0, environment="env TERM=rxvt-unicode-256color ")
        key_viewer(bindir, work, results, "linux", "/B", [b"\x1b[[A", b"\x1b[25~", b"\x1b[1~", "Escape"], [
            "59 : 0  (hex 3B : 00)",   # F1
            "86 : 0  (hex 56 : 00)",   # Shift+F3
            "71 : 0  (hex 47 : 00)",   # Home
            "1 : 27  (hex 01 : 1B)",
        ], 0, environment="env TERM=linux ")
        # Keys typed ahead come first for DOS's console input too.
        key_viewer(bindir, work, results, "typed-ahead", "/7", ["Escape"], [
            "0 : 97  (hex 00 : 61)",
            "0 : 27  (hex 00 : 1B)",
        ], 0, environment=f"{bindir}/batkit keys a; ")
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
        screen_cases(bindir, work, results)
        text_terminals(bindir, work, results)
        signal_cases(bindir, work, results, SIGNAL_CASES)
        stop_and_go(bindir, work, results, STOP_CASES)
    print(f"{sum(results)} passed, {len(results) - sum(results)} failed")
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
