#!/usr/bin/env python3
"""PARVEN.COM's status monitor on a DOSBox UART whose far end is a TCP peer
of the test's own (DOSBox's nullmodem): the peer raises CTS and DSR and
sends a byte, and the one status line that a key typed ahead lets through
shows both lines on and data ready.

    dos_nullmodem_test.py COMDIR DOSBOX
"""
import os
import shutil
import socket
import sys
import tempfile
import threading

import dos_cases

ENTER = 0x1C0D

# Waits until COM1's MSR shows CTS and its LSR data ready, at most 55 BIOS
# ticks (3 s), so that the monitor meets the peer's lines and byte already
# there: DOSBox takes them from the connection at its own pace.
WAIT_FOR_PEER = bytes([
    0xB8, 0x40, 0x00, 0x8E, 0xC0,                    # mov ax, 0040h; mov es, ax
    0x26, 0x8B, 0x1E, 0x6C, 0x00, 0x83, 0xC3, 0x37,  # mov bx, es:[006Ch]; add bx, 55
    0xBA, 0xFE, 0x03, 0xEC, 0xA8, 0x10, 0x74, 0x08,  # again: in al, 3FEh; test al, 10h; jz tick
    0xBA, 0xFD, 0x03, 0xEC, 0xA8, 0x01, 0x75, 0x08,  # in al, 3FDh; test al, 01h; jnz done
    0x26, 0xA1, 0x6C, 0x00, 0x39, 0xD8, 0x75, 0xE8,  # tick: mov ax, es:[006Ch]; cmp ax, bx; jne again
    0xB8, 0x00, 0x4C, 0xCD, 0x21,                    # done: mov ax, 4C00h; int 21h
])


def peer(server):
    """Sets CTS and DSR (FF 03: bit 0 CTS, bit 1 DSR) and sends "A", then holds the line until DOSBox leaves."""
    connection, _ = server.accept()
    with connection:
        connection.sendall(b"\xFF\x03A")
        while connection.recv(256):
            pass


def main():
    comdir, dosbox = sys.argv[1], sys.argv[2]
    server = socket.create_server(("127.0.0.1", 0))
    threading.Thread(target=peer, args=(server,), daemon=True).start()
    with tempfile.TemporaryDirectory(prefix="batkit-nullmodem-") as control:
        shutil.copy(os.path.join(comdir, "PARVEN.COM"), control)
        with open(os.path.join(control, "KEY.COM"), "wb") as f:
            f.write(dos_cases.keys_program([ENTER]))
        with open(os.path.join(control, "PEER.COM"), "wb") as f:
            f.write(WAIT_FOR_PEER)
        drive = dos_cases.CONTROL_DRIVE
        with open(os.path.join(control, "RUN.BAT"), "w", newline="") as f:
            f.write(f"@ECHO OFF\r\n{drive}:\\PEER.COM\r\n{drive}:\\KEY.COM\r\n"
                    f"> {drive}:\\OUT.TXT {drive}:\\PARVEN.COM 1\r\n")
        serial = f"serial1=nullmodem server:127.0.0.1 port:{server.getsockname()[1]}\nserial2=disabled"
        ended = dos_cases.run_dosbox(control, dosbox, 60, serial)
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
