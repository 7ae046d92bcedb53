#!/usr/bin/env python3
"""The status monitor of a UART wired to a device: a pseudo-terminal, whose
modem lines and error counters a small LD_PRELOAD library of the tests
answers from a file (tools/fake_modem_lines.cpp). With the monitor running,
carrier detect comes on ("r" turns into "R") and a framing error is counted
("F" shows); a key typed then ends it with its line. A recall drives DTR,
RTS and a break from the registers it writes back.

    uart_wiring_test.py PARVEN FAKE_MODEM_LIBRARY   (PARVEN linked dynamically)
"""
import os
import select
import subprocess
import sys
import tempfile
import time

TIOCM_CTS, TIOCM_CAR, TIOCM_DSR = 0x020, 0x040, 0x100


def set_fake(path, **values):
    with open(path + ".new", "w") as f:
        f.write(" ".join(f"{name}={value}" for name, value in values.items()))
    os.replace(path + ".new", path)


def read_until(monitor, output, predicate, seconds=3):
    """Reads the monitor's output until a whole status line satisfies predicate; that line or None. Into a pipe
    the monitor writes a line, ended, each time it changes."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        ready, _, _ = select.select([monitor.stdout], [], [], 0.05)
        if ready:
            output += os.read(monitor.stdout.fileno(), 65536)
        lines = output.replace(b"\r", b"\n").split(b"\n")
        for line in lines[:-1]:
            if predicate(line.decode()):
                return line.decode(), output
    return None, output


def main():
    parven, library = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    failures = []
    master, slave = os.openpty()
    with tempfile.TemporaryDirectory(prefix="batkit-wiring-") as machine:
        with open(os.path.join(machine, "machine.ini"), "w") as f:
            f.write(f"[serial]\n2F8 = 16550 {os.ttyname(slave)}\n")
        fake = os.path.join(machine, "modem")
        set_fake(fake, modem=TIOCM_CTS | TIOCM_DSR, frame=0)
        env = dict(os.environ, BATKIT_MACHINE=machine, LD_PRELOAD=library, BATKIT_FAKE_MODEM=fake)
        monitor = subprocess.Popen([parven, "2"], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        output = b""
        steps = [
            ("CTS and DSR on", {"modem": TIOCM_CTS | TIOCM_DSR, "frame": 0}, lambda line: "  CDrr " in line),
            ("carrier detect comes on", {"modem": TIOCM_CTS | TIOCM_DSR | TIOCM_CAR, "frame": 0},
             lambda line: "  CDrR " in line),
            ("a framing error is counted", {"modem": TIOCM_CTS | TIOCM_DSR | TIOCM_CAR, "frame": 1},
             lambda line: line.rstrip().endswith("dopFbTT")),
        ]
        for name, values, shows in steps:
            set_fake(fake, **values)
            line, output = read_until(monitor, output, shows)
            print(f"{'ok  ' if line else 'FAIL'} {name}: {line!r}")
            if not line:
                failures.append(name)
        monitor.stdin.write(b"x")
        monitor.stdin.flush()
        try:
            monitor.wait(timeout=5)
        except subprocess.TimeoutExpired:
            monitor.kill()
            failures.append("the key did not end the monitor")
        output += monitor.stdout.read()
        monitor.stdin.close()
        ended = monitor.returncode == 0 and output.endswith(b"   \n")
        print(f"{'ok  ' if ended else 'FAIL'} a key ends the monitor with its line: exit {monitor.returncode}, "
              f"{output[-40:]!r}")
        if not ended:
            failures.append("the end")

        # Port 2's record: 9600 baud, LCR 43h (8N1 and a break), MCR 03h (DTR and RTS).
        record = bytes([0x00, 0x0C, 0x43, 0x03, 0x08, 0x00, 0x60, 0x10, 0x00, 0xF0])
        drive_c = os.path.join(machine, "C")
        with open(os.path.join(drive_c, "PARVEN.$$$"), "wb") as f:
            f.write(bytes(10) + record + bytes(20))
        subprocess.run([parven, "/R"], env=env, cwd=drive_c, stdin=subprocess.DEVNULL, check=True)
        with open(fake + ".out") as f:
            driven = f.read()
        print(f"{'ok  ' if driven == 'dtr=1 rts=1 break=1' else 'FAIL'} a recall drives DTR, RTS and a break: {driven!r}")
        if driven != "dtr=1 rts=1 break=1":
            failures.append("the lines driven")
    os.close(master)
    os.close(slave)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
