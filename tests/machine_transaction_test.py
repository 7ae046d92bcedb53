#!/usr/bin/env python3
"""Runs as transactions on one emulated PC: many runs started at one moment
keep every change, whole (keys typed ahead, lock bits, the COM table's words,
far pointers), status monitors beside a writer never put a stale register
back, a run that cannot have the lock refuses its change (and still looks),
and a key wait on a terminal takes keys typed ahead from another process.

    machine_transaction_test.py BINDIR
"""
import fcntl
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

from zolma_terminal_test import Pane, check

REPEATS = 10


class Machine:
    def __init__(self, bindir, directory):
        self.bindir, self.directory = bindir, directory
        self.env = dict(os.environ, BATKIT_MACHINE=directory, TZ="UTC")

    def command(self, program, *words):
        return [os.path.join(self.bindir, program)] + list(words)

    def run(self, program, *words):
        return subprocess.run(self.command(program, *words), env=self.env, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True)

    def panel(self, *words):
        return self.run("batkit", *words).stdout.strip()

    def at_once(self, commands):
        """Starts the runs at one moment (a shell for each waits for the end of one pipe, then becomes the run)
        and waits for them; their exit codes and outputs."""
        go_read, go_write = os.pipe()
        runs = [subprocess.Popen(["sh", "-c", 'read _; exec "$@" </dev/null', "sh"] + self.command(*c), env=self.env,
                                 stdin=go_read, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                for c in commands]
        os.close(go_read)
        os.close(go_write)
        return [(run.returncode, out, errors) for run in runs for out, errors in [run.communicate()]]


def keys_in_buffer(machine):
    head, tail = int(machine.panel("bda", "1A"), 16), int(machine.panel("bda", "1C"), 16)
    return (tail - head) % 32 // 2


# Runs started at one moment, REPEATS times: what is done before them, the runs, what is looked at after them,
# and the outcomes allowed (each run must also succeed, saying nothing on standard error).
AT_ONCE = [
    ("12 runs of batkit keys at once: 12 keys in the buffer",
     ("batkit", "reset"), [("batkit", "keys", "a")] * 12, keys_in_buffer, {12}),
    ("zolma C and zolma N at once: both lock bits set",
     ("zolma", "cn"), [("zolma", "C"), ("zolma", "N")], lambda m: m.panel("bda", "17"), {"60"}),
    # Each statement changes one byte of the word.
    ("two PARVEN statements for COM3 at once: one of the two words, never a mix",
     ("parven", "COM3=2E8"), [("parven", "COM3=2F0"), ("parven", "COM3=3E8")],
     lambda m: m.panel("bda", "05") + m.panel("bda", "04"), {"02F0", "03E8"}),
    # The segment of the one and the offset of the other: each run changes one word of the pointer.
    ("two vectors set at once: one of the two far pointers, never a mix",
     ("batkit", "vector", "60", "F000:FF53"), [("batkit", "vector", "60", "F000:1234"), ("batkit", "vector", "60", "1000:FF53")],
     lambda m: m.panel("vector", "60"), {"F000:1234", "1000:FF53"}),
    ("a date, a key, the mask, COM4 and Caps Lock set at once: all kept",
     ("batkit", "reset"),
     [("kelvo", "/S", "920101"), ("batkit", "keys", "b"), ("batkit", "pic", "00"), ("parven", "COM4=2E8"), ("zolma", "C")],
     lambda m: (m.run("kelvo", '"$YR$MO$DA"').stdout.strip(), keys_in_buffer(m), m.panel("pic"), m.panel("bda", "07"),
                m.panel("bda", "17")),
     {("920101", 1, "00", "02", "40")}),
]


def runs_at_once(machine, results):
    for name, before, runs, looked_at, allowed in AT_ONCE:
        outcomes = []
        for _ in range(REPEATS):
            machine.run(*before)
            done = machine.at_once(runs)
            outcomes.append((all(code == 0 and not errors for code, _, errors in done), looked_at(machine)))
        check(results, f"{name}, {REPEATS} times", all(ok and seen in allowed for ok, seen in outcomes),
              f"(all succeeded, outcome) were {outcomes}")


QUEUE_REPEATS = 3


def a_queue_of_256(machine, results):
    """256 changes started at one moment, each to its own interrupt vector: each waits its turn and is stored."""
    outcomes = []
    for repeat in range(QUEUE_REPEATS):
        machine.panel("reset")
        wanted = {f"{n:02X}": f"{repeat + 1:04X}:{n * 0x101:04X}" for n in range(256)}
        done = machine.at_once([("batkit", "vector", n, pointer) for n, pointer in wanted.items()])
        refused = [errors for code, _, errors in done if code != 0 or errors]
        lost = [n for n, pointer in wanted.items() if machine.panel("vector", n) != pointer]
        outcomes.append((len(refused), len(lost), refused[:1]))
    check(results, f"256 vectors set at once, {QUEUE_REPEATS} times: none refused, none lost",
          all(refused == lost == 0 for refused, lost, _ in outcomes), f"(refused, lost, first refusal) {outcomes}")


def monitors_beside_a_writer(machine, results):
    machine.panel("reset")
    monitors = [subprocess.Popen(machine.command("parven", "1"), env=machine.env, stdin=subprocess.PIPE,
                                 stdout=subprocess.DEVNULL) for _ in range(2)]
    try:
        contradictions = []
        for n in range(100):
            level = n % 2
            written = machine.run("batkit", "uart", "3F8", f"DSR={level}")
            registers = dict(pair.split("=") for pair in machine.panel("uart", "3F8").split())
            if written.returncode != 0 or bool(int(registers["MSR"], 16) & 0x20) != bool(level):
                contradictions.append((level, written.returncode, registers["MSR"]))
        check(results, "two monitors running: 100 reads after a DSR write all show it", not contradictions,
              f"contradictions: {contradictions}")
        machine.run("batkit", "uart", "3F8", "MCR=0B", "CTS=1", "DCD=1")
        left = set()
        for _ in range(20):
            machine.run("batkit", "uart", "3F8", "MCR=0B", "DSR=1")
            machine.panel("reset")
            left.add(machine.panel("uart", "3F8"))
        check(results, "two monitors running: 20 resets all leave the UART at power-on",
              left == {"DLL=0C DLM=00 IER=00 IIR=01 LCR=03 MCR=00 LSR=60 MSR=00 SCR=00"}, f"lines left: {left}")
    finally:
        for monitor in monitors:
            monitor.communicate(b"x", timeout=10)


def pc_but_the_time(machine):
    """The front panel's summary, less the time of day, which runs on."""
    return re.sub(r"\d\d:\d\d:\d\d", "", machine.run("batkit").stdout)


REFUSED_CHANGES = [("kelvo", "/S", "910405"), ("parven", "COM3=3E8"), ("parven", "/R"), ("zolma", "Cn"),
                   ("batkit", "pic", "00")]


def held_lock(machine, results):
    """Another run that keeps the lock: after the wait of ten seconds each change is refused, and a look still works."""
    machine.panel("reset")
    machine.run("parven", "COM1=3F8")
    machine.run("parven", "/W")
    machine.panel("uart", "3F8", "MCR=0B")
    before = pc_but_the_time(machine)
    directory = os.open(machine.directory, os.O_RDONLY | os.O_DIRECTORY)
    try:
        fcntl.flock(directory, fcntl.LOCK_EX)
        start = time.monotonic()
        done = machine.at_once(REFUSED_CHANGES + [("batkit", "pic")])
        waited = time.monotonic() - start
    finally:
        os.close(directory)
    message = f": {machine.directory}: the change to the emulated PC cannot be stored " \
              f"(another run has held the machine directory's lock for all of the 10 seconds waited)\n"
    for (program, *words), (code, _, errors) in zip(REFUSED_CHANGES, done):
        check(results, f"the lock held by another run: {program} {' '.join(words)} refused, exit 1",
              code == 1 and errors == program + message, f"exit code {code}, standard error {errors!r}")
    code, out, errors = done[-1]
    check(results, "the lock held by another run: a look still works", (code, out, errors) == (0, "F8\n", ""),
          f"{(code, out, errors)}")
    check(results, "the lock held by another run: each waited about 10 s", 9.9 < waited < 20, f"{waited:.1f} s")
    check(results, "the lock held by another run: the PC is as it was", pc_but_the_time(machine) == before)


def grid_drawn(pane, seconds=5):
    """Waits until the alignment grid's last row is drawn: ZOLMA waits for its key."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        rows = pane.text().splitlines()
        if len(rows) >= 25 and rows[24].strip():
            return True
        time.sleep(0.05)
    return False


def key_wait_takes_keys_typed_meanwhile(machine, results, work):
    machine.panel("reset")
    with Pane("keywait", f"{machine.bindir}/zolma /G; echo exit=$?; exec sleep 60", work) as pane:
        waiting = grid_drawn(pane)
        typed = machine.run("batkit", "keys", "a").returncode == 0
        ended = pane.wait_for("exit=0")
        check(results, "a key wait on a terminal takes a key typed ahead by another process meanwhile",
              waiting and typed and ended, pane.text())
    check(results, "and the key is taken from the buffer", machine.panel("bda", "1A") == machine.panel("bda", "1C"))

    machine.panel("reset")
    blank = machine.run("batkit", "screen").stdout
    with Pane("keysignal", f"{machine.bindir}/zolma /G; echo exit=$?; exec sleep 60", work) as pane:
        grid_drawn(pane)
        shell = int(subprocess.run(pane.server + ["display-message", "-p", "#{pane_pid}"], capture_output=True,
                                   text=True).stdout)
        with open(f"/proc/{shell}/task/{shell}/children") as children:
            os.kill(int(children.read().split()[0]), signal.SIGTERM)
        ended = pane.wait_for("exit=143")
    check(results, "a signal in the key wait loses nothing: the grid drawn before it is stored",
          ended and machine.run("batkit", "screen").stdout != blank)


def main():
    bindir = os.path.abspath(sys.argv[1])
    results = []
    with tempfile.TemporaryDirectory(prefix="batkit-transactions-") as work:
        machine = Machine(bindir, os.path.join(work, "machine"))
        os.makedirs(machine.directory)
        runs_at_once(machine, results)
        a_queue_of_256(machine, results)
        monitors_beside_a_writer(machine, results)
        held_lock(machine, results)
        key_wait_takes_keys_typed_meanwhile(machine, results, work)
    print(f"{sum(results)} passed, {len(results) - sum(results)} failed")
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
