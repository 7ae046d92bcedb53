#!/usr/bin/env python3
"""hardware_words_test.py BINDIR: the front panel knows every hardware word the case runners use.

`batkit uart ADDR` shows the registers of tests/hardware_words.py in their
order, sets each but the one shown only, and sets each far-end line; each
line form the runners read is a command the panel does, and its showing
command shows the value the line set.
"""
import os
import sys
import tempfile

import hardware_words
import host_pc

LINES = ("uart 3F8 LCR=1B", "pic E8", "bda 04 E8", "vector 0C 1234:5678")


def problems(bindir, env):
    found = []

    def panel(*words):
        code, out, err = host_pc.panel(bindir, env, *words)
        if code != 0:
            found.append(f"batkit {' '.join(words)}: {err.strip()!r}, exit code {code}")
        return out

    shown = [word.partition("=")[0] for word in panel("uart", "3F8").split()]
    if shown != list(hardware_words.REGISTERS):
        found.append(f"batkit uart shows {shown}, the runners name {list(hardware_words.REGISTERS)}")
    for name in hardware_words.REGISTERS:
        code, _, _ = host_pc.panel(bindir, env, "uart", "3F8", f"{name}=00")
        if (code == 0) == (name in hardware_words.SHOWN_ONLY):
            found.append(f"batkit uart 3F8 {name}=00: exit code {code}")
    for name in hardware_words.FAR_END_LINES:
        panel("uart", "3F8", f"{name}=1")
    for line in LINES:
        panel(*line.split())
        device, address, pairs = hardware_words.parse_line(line)
        values = hardware_words.shown_values(device, pairs, panel(*hardware_words.showing_command(device, address)))
        if any(values.get(name) != want for name, want in pairs):
            found.append(f"{line}: shown as {values}")
    return found


def main():
    with tempfile.TemporaryDirectory(prefix="batkit-words-") as machine:
        env = dict(os.environ, BATKIT_MACHINE=machine)
        found = problems(sys.argv[1], env)
    for problem in found:
        print(problem)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
