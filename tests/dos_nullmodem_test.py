#!/usr/bin/env python3
"""PARVEN.COM's status monitor on a DOSBox UART whose far end is a TCP peer
of the test's own (DOSBox's nullmodem): the peer raises CTS and DSR and
sends a byte, and the one status line that a key typed ahead lets through
shows both lines on and data ready.

    dos_nullmodem_test.py COMDIR TOOLS DOSBOX

TOOLS holds the runner's DOS tools: WAITPEER.COM waits for the peer's lines
and byte, FIXTURE.COM types the key that ends the monitor.
"""
import os
import shutil
import socket
import sys
import tempfile
import threading

import dos_cases
import dos_emulators
import dos_fixture

ENTER = 0x1C0D

def peer(server):
    """Sets CTS and DSR (FF 03: bit 0 CTS, bit 1 DSR) and sends "A", then holds the line until DOSBox leaves."""
    connection, _ = server.accept()
    with connection:
        connection.sendall(b"\xFF\x03A")
        while connection.recv(256):
            pass


def main():
    comdir, tools, dosbox = sys.argv[1:4]
    server = socket.create_server(("127.0.0.1", 0))
    threading.Thread(target=peer, args=(server,), daemon=True).start()
    with tempfile.TemporaryDirectory(prefix="batkit-nullmodem-") as control:
        shutil.copy(os.path.join(comdir, "PARVEN.COM"), control)
        for tool in ("WAITPEER.COM", "FIXTURE.COM"):
            shutil.copy(os.path.join(tools, tool), control)
        with open(os.path.join(control, "KEY.FIX"), "wb") as f:
            f.write(dos_fixture.keys_steps([ENTER]) + dos_fixture.END_STEPS)
        drive = dos_emulators.CONTROL_DRIVE
        with open(os.path.join(control, "RUN.BAT"), "w", newline="") as f:
            f.write(f"@ECHO OFF\r\n{drive}:\\WAITPEER.COM\r\n{dos_cases.fixture_line(drive, 'KEY')}\r\n"
                    f"> {drive}:\\OUT.TXT {drive}:\\PARVEN.COM 1\r\n")
        serial = f"serial1=nullmodem server:127.0.0.1 port:{server.getsockname()[1]}\nserial2=disabled"
        ended = dos_emulators.run_dosbox(control, dosbox, 60, serial)
        try:
            with open(os.path.join(control, "OUT.TXT"), "rb") as f:
                shown = f.read()
        except OSError:
            shown = None
    expected = b"\rCom1: 3F8h  9600N81 IG00  CDrr drool DopfbTT   \r\n"
    ok = ended and shown == expected
    print(f"{'ok  ' if ok else 'FAIL'} the monitor shows the peer's CTS, DSR and byte: {shown!r}"
          + ("" if ok else f"\n      expected {expected!r}"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
