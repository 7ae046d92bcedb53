#!/usr/bin/env python3
"""What only a real BIOS shows, on FreeDOS under QEMU: ZOLMA's key viewer fed real scan codes through
QEMU's keyboard (the monitor's sendkey, through the i8042 into SeaBIOS's INT 9), TOVRIN on drive A: after
its diskette is taken out and its free memory against the kernel's MCB chain, KELVO's pause timed by the
real PIT's ticks and its date keeper across a boot, and PARVEN's monitor following a UART's modem lines as
they change.

freedos_machine_test.py COMDIR TOOLS QEMU, the boot diskette named by
BATKIT_FREEDOS_IMAGE (skipped without it).
"""
import os
import re
import sys
import tempfile
import time

import dos_fixture
import dos_freedos
import run_cases
from dos_emulators import CONTROL_DRIVE

READY = b"R"
# The BIOS tick count, 0040:006C to 006F.
TICK_BYTES = range(0x6C, 0x70)
TICKS_PER_SECOND = 18.2065


def f_keys(first_words):
    """F1 to F12 as QEMU names them, with the words SeaBIOS's INT 16h 00h returns: F1-F10 from
    `first_words`' scan code up, F11 and F12 as the enhanced keyboard stores them, which SeaBIOS passes."""
    return [(f"f{n}", (first_words[0] + n - 1) << 8) for n in range(1, 11)] + \
        [("f11", first_words[1] << 8), ("f12", first_words[1] + 1 << 8)]


# (sendkey's name, the word the key viewer shows), in the order typed. Num Lock starts off (the fixture
# clears it), the last Esc ends the display.
KEYS = [("a", 0x1E61), ("shift-a", 0x1E41), ("ctrl-a", 0x1E01), ("alt-a", 0x1E00), ("shift-z", 0x2C5A),
        ("alt-x", 0x2D00)]
KEYS += [(name, word) for name, word in f_keys((0x3B, 0x85))]
KEYS += [(f"shift-{name}", word) for name, word in f_keys((0x54, 0x87))]
KEYS += [(f"ctrl-{name}", word) for name, word in f_keys((0x5E, 0x89))]
KEYS += [(f"alt-{name}", word) for name, word in f_keys((0x68, 0x8B))]
KEYS += [("ctrl-alt-f1", 0x6800),
         ("kp_1", 0x4F00), ("kp_5", 0x4C00), ("kp_8", 0x4800), ("num_lock", None),
         ("kp_1", 0x4F31), ("kp_5", 0x4C35), ("kp_8", 0x4838), ("num_lock", None),
         ("kp_enter", 0x1C0D), ("kp_divide", 0x352F), ("kp_multiply", 0x372A), ("kp_add", 0x4E2B),
         ("kp_subtract", 0x4A2D), ("ctrl-c", 0x2E03), ("esc", 0x011B)]


class Machine:
    """A scratch directory for one session: the runner's drive C: with the programs and the tools."""

    def __init__(self, freedos, comdir, tools, work):
        self.freedos, self.work = freedos, work
        self.control = os.path.join(work, CONTROL_DRIVE)
        os.makedirs(self.control)
        for directory in (comdir, tools):
            for name in os.listdir(directory):
                if name.endswith(".COM"):
                    with open(os.path.join(directory, name), "rb") as source, \
                            open(os.path.join(self.control, name), "wb") as target:
                        target.write(source.read())

    def put(self, name, data):
        with open(os.path.join(self.control, name), "wb") as f:
            f.write(data)

    def get(self, name):
        try:
            with open(os.path.join(self.control, name), "rb") as f:
                return f.read()
        except OSError:
            return None

    def run(self, lines, alongside=None, seconds=60, clock="utc"):
        self.put("RUN.BAT", ("\r\n".join(["@ECHO OFF"] + lines) + "\r\n").encode())
        return self.freedos.session(self.work, [], "C", seconds, (0x3F8, 0x2F8, 0, 0), alongside, clock)


def mark_steps(mark):
    """Writes the mark to port E9h, where the test waits for it."""
    return b"".join(dos_fixture.out_port(0xE9, byte) for byte in mark)


def ticks_steps(name):
    return b"".join(dos_fixture.read_data_area(offset) for offset in TICK_BYTES) + \
        dos_fixture.write_dump(f"C:\\{name}") + dos_fixture.END_STEPS


def key_viewer(machine):
    """ZOLMA /B on keys typed on QEMU's keyboard: each BIOS word as keys.md and SeaBIOS give it."""
    num_lock_off = dos_fixture.write_data_area(0x17, 0x00)
    machine.put("KEYS.FIX", num_lock_off + mark_steps(READY) + dos_fixture.END_STEPS)

    def type_keys(monitor):
        monitor.wait_for_mark(READY)
        time.sleep(0.3)  # ZOLMA loads and shows its header
        for name, _ in KEYS:
            monitor.command(f"sendkey {name}")
            time.sleep(0.05)

    problem = machine.run(["C:\\FIXTURE.COM C:\\KEYS.FIX", "C:\\ZOLMA.COM /B > C:\\KEYS.TXT",
                           "ECHO %ERRORLEVEL% > C:\\KEYS.LVL"], type_keys)
    shown = (machine.get("KEYS.TXT") or b"").decode("latin-1")
    words = [int(high + low, 16) for high, low in re.findall(r"\(hex ([0-9A-F]{2}) : ([0-9A-F]{2})\)", shown)]
    expected = [word for _, word in KEYS if word is not None]
    problems = [problem] if problem else []
    for (name, word), got in zip([k for k in KEYS if k[1] is not None], words):
        if got != word:
            problems.append(f"{name}: the viewer showed {got:04X}, expected {word:04X}")
    if len(words) != len(expected):
        problems.append(f"{len(words)} words shown for {len(expected)} keys: {shown!r}")
    level = (machine.get("KEYS.LVL") or b"").split()
    if level[:1] != [b"0"]:
        problems.append(f"exit code {level!r}, expected 0")
    return problems


def drive_a_taken_out(machine):
    """TOVRIN A after the diskette is taken out: "not ready" at once, with no Abort/Retry prompt (which would
    wait for a key until the session's time runs out)."""
    machine.put("EJECT.FIX", mark_steps(b"E") + dos_fixture.END_STEPS)
    for name in ("BEFORE", "AFTER", "LOADB", "LOADA"):
        machine.put(f"{name}.FIX", ticks_steps(f"{name}.DAT"))

    def eject(monitor):
        monitor.wait_for_mark(b"E")
        monitor.command("eject -f floppy0")

    # The kernel answers from its cache for about two seconds after the diskette goes (no change line), so
    # the batch file waits three.
    # A run of TOVRIN that touches no drive gives the ticks of loading and ending it, which are taken off:
    # on a busy host they are several.
    problem = machine.run(["C:\\FIXTURE.COM C:\\EJECT.FIX", "C:\\KELVO.COM /P 3 > NUL",
                           "C:\\FIXTURE.COM C:\\LOADB.FIX", "C:\\TOVRIN.COM /M 1 > NUL",
                           "C:\\FIXTURE.COM C:\\LOADA.FIX",
                           "C:\\FIXTURE.COM C:\\BEFORE.FIX", "C:\\TOVRIN.COM A > C:\\TOVRIN.TXT",
                           "ECHO %ERRORLEVEL% > C:\\TOVRIN.LVL", "C:\\FIXTURE.COM C:\\AFTER.FIX"], eject, 30)
    problems = [problem] if problem else []
    if machine.get("TOVRIN.TXT") != b"Disk drive A is not ready.\r\n":
        problems.append(f"TOVRIN said {machine.get('TOVRIN.TXT')!r}")
    if (machine.get("TOVRIN.LVL") or b"").split()[:1] != [b"1"]:
        problems.append(f"exit code {machine.get('TOVRIN.LVL')!r}, expected 1")
    counts = [machine.get(f"{name}.DAT") for name in ("BEFORE", "AFTER", "LOADB", "LOADA")]
    if all(count and len(count) == 4 for count in counts):
        before, after, load_before, load_after = (int.from_bytes(count, "little") for count in counts)
        ticks = (after - before) - (load_after - load_before)
        print(f"     TOVRIN A without a diskette: {after - before} ticks, {load_after - load_before} of them loading and ending")
        # "At once": well within the second that a BIOS's retries of a drive without a diskette take.
        if ticks > 12:
            problems.append(f"TOVRIN took {ticks} ticks beyond its loading to find drive A not ready")
    else:
        problems.append("the tick counts were not read")
    return problems


def pause_ticks(machine):
    """KELVO /P 2 on the real PIT: its first step lasts to the same tenth of the next second (0.9 to 1 s),
    the second a whole second, 34.6 to 36.4 ticks of 18.2 a second, a tick either way for where the count
    starts and ends. The ticks a run of KELVO that does not pause takes (loading, ending) are taken off."""
    for name in ("B1", "A1", "B2", "A2"):
        machine.put(f"{name}.FIX", ticks_steps(f"{name}.DAT"))
    problem = machine.run(["C:\\FIXTURE.COM C:\\B1.FIX", "C:\\KELVO.COM 910405 > NUL", "C:\\FIXTURE.COM C:\\A1.FIX",
                           "C:\\FIXTURE.COM C:\\B2.FIX", "C:\\KELVO.COM /P 2 > C:\\PAUSE.TXT",
                           "C:\\FIXTURE.COM C:\\A2.FIX"])
    problems = [problem] if problem else []
    if machine.get("PAUSE.TXT") != b"\rPausing for 2 seconds. \rPausing for 1 seconds. \r\n":
        problems.append(f"KELVO said {machine.get('PAUSE.TXT')!r}")
    counts = [machine.get(f"{name}.DAT") for name in ("B1", "A1", "B2", "A2")]
    if not all(count and len(count) == 4 for count in counts):
        return problems + ["the tick counts were not read"]
    b1, a1, b2, a2 = (int.from_bytes(count, "little") for count in counts)
    ticks = (a2 - b2) - (a1 - b1)
    print(f"     KELVO /P 2: {a2 - b2} ticks, {a1 - b1} of them loading and ending")
    # On a busy host two loadings of KELVO differ by a few ticks, so a pause may seem that much longer;
    # never shorter.
    if not 1.9 * TICKS_PER_SECOND - 1 <= ticks <= 2 * TICKS_PER_SECOND + 4:
        problems.append(f"the pause took {ticks} ticks")
    return problems


def live_modem_lines(machine):
    """PARVEN's status monitor on COM1 while the test changes the UART's modem control register through
    QEMU's monitor (port writes), in loop-back, where the outputs come back as the modem inputs: each new
    state shows on the line as it comes, the monitor ended by Enter."""
    modem_control = 0x3FC
    states = [(0x10, "cdrr"), (0x1F, "CDRR"), (0x13, "CDrr"), (0x1C, "cdRR")]  # loop-back and the outputs
    machine.put("MON.FIX", mark_steps(READY) + dos_fixture.END_STEPS)

    def change_lines(monitor):
        monitor.wait_for_mark(READY)
        for value, _ in states:
            time.sleep(0.5)
            monitor.command(f"o /b {modem_control:#x} {value:#x}")
        time.sleep(0.5)
        monitor.command("sendkey ret")

    problem = machine.run(["C:\\FIXTURE.COM C:\\MON.FIX", "C:\\PARVEN.COM 1 > C:\\MON.TXT",
                           "ECHO %ERRORLEVEL% > C:\\MON.LVL"], change_lines)
    problems = [problem] if problem else []
    shown = (machine.get("MON.TXT") or b"").decode("latin-1")
    seen = [letters for letters in re.findall(r"  ([cC][dD][rR][rR]) ", shown)]
    order = [letters for _, letters in states]
    # Each state once, in turn, after whatever the line showed before the first change.
    if [letters for n, letters in enumerate(seen) if n == 0 or letters != seen[n - 1]][-len(order):] != order:
        problems.append(f"the monitor showed {seen}, expected {order} in turn: {shown!r}")
    if (machine.get("MON.LVL") or b"").split()[:1] != [b"0"]:
        problems.append(f"exit code {machine.get('MON.LVL')!r}, expected 0")
    return problems


def largest_free_block(memory):
    """The largest free block of the kernel's MCB chain in the first 640 KB, in bytes: the chain is the
    first run of 'M' blocks, each ahead of the next by its size, that ends in a 'Z' block at the top of
    conventional memory."""
    top = int.from_bytes(memory[0x413:0x415], "little") * 64  # INT 12h's kilobytes, in paragraphs
    for first in range(0x40, top):
        blocks, segment = [], first
        while segment < top and memory[segment * 16] in b"MZ":
            size = int.from_bytes(memory[segment * 16 + 3:segment * 16 + 5], "little")
            blocks.append((int.from_bytes(memory[segment * 16 + 1:segment * 16 + 3], "little"), size))
            if memory[segment * 16] == ord("Z"):
                if segment + size + 1 == top and len(blocks) > 2:
                    return max(size for owner, size in blocks if owner == 0) * 16
                break
            segment += size + 1
    return None


def free_memory(machine):
    """TOVRIN /M against the kernel's MCB chain, read from the machine's memory while FreeCOM waits at a
    PAUSE after each run: the figure follows the largest free block (the run's own block, less its code,
    data and stack, plus 30096), before and after a resident program takes some of it."""
    for number in (1, 2):
        machine.put(f"M{number}.FIX", mark_steps(str(number).encode()) + dos_fixture.END_STEPS)
    machine.put("NOKEYS.KEY", dos_fixture.word(18))
    dumps = []

    def read_memory(monitor):
        for number in (1, 2):
            monitor.wait_for_mark(str(number).encode())
            time.sleep(0.5)
            dumps.append(os.path.join(machine.work, f"memory{number}"))
            monitor.command(f"pmemsave 0 655360 \"{dumps[-1]}\"")
            monitor.command("sendkey ret")

    problem = machine.run(["C:\\TOVRIN.COM /M > C:\\M1.TXT", "C:\\FIXTURE.COM C:\\M1.FIX", "PAUSE > NUL",
                           "C:\\LATEKEYS.COM C:\\NOKEYS.KEY", "C:\\TOVRIN.COM /M > C:\\M2.TXT",
                           "C:\\FIXTURE.COM C:\\M2.FIX", "PAUSE > NUL"], read_memory)
    problems = [problem] if problem else []
    figures, blocks = [], []
    for number, dump in zip((1, 2), dumps):
        shown = re.fullmatch(rb"(\d+) memory bytes available\.\r\n", machine.get(f"M{number}.TXT") or b"")
        with open(dump, "rb") as f:
            block = largest_free_block(f.read())
        if not shown or block is None:
            return problems + [f"run {number}: TOVRIN said {machine.get(f'M{number}.TXT')!r}, the largest block "
                               f"{block}"]
        figures.append(int(shown.group(1)))
        blocks.append(block)
    print(f"     TOVRIN /M: {figures[0]} and {figures[1]} bytes; the largest free block {blocks[0]} and "
          f"{blocks[1]} bytes")
    if not blocks[1] < blocks[0] or figures[0] - blocks[0] != figures[1] - blocks[1]:
        problems.append("the figures do not follow the largest free block")
    return problems + ([f"{len(dumps)} memory dumps"] if len(dumps) != 2 else [])


def date_keeper(machine):
    """KELVO /S across a boot: a PC with a clock leaves its date and time in \\KELVO.$$$; booted again without
    a clock (1 January 1980, 08:00, before the time in the file), KELVO /S takes the date from the file and
    moves it on a day, and KELVO shows it."""
    first = machine.run(["C:\\KELVO.COM /S > NUL"], clock="1991-04-05T13:23:07")
    kept = machine.get("KELVO.$$$")
    problem = machine.run(["C:\\KELVO.COM /S > NUL", "C:\\KELVO.COM > C:\\NOW.TXT"], clock="1980-01-01T08:00:00")
    problems = [p for p in (first, problem) if p]
    if not re.fullmatch(rb"91/04/05\r\n13:23:0\d\r\n", kept or b""):
        problems.append(f"the first boot left {kept!r} in KELVO.$$$")
    if not re.fullmatch(rb"The time is 8:00am on Saturday, April 6th, 1991\r\n", machine.get("NOW.TXT") or b""):
        problems.append(f"the second boot: KELVO said {machine.get('NOW.TXT')!r}")
    if not re.fullmatch(rb"91/04/06\r\n08:00:\d\d\r\n", machine.get("KELVO.$$$") or b""):
        problems.append(f"the second boot left {machine.get('KELVO.$$$')!r} in KELVO.$$$")
    return problems


# The checks, each with how many times it is tried. The guest's PIT follows the host's clock, so a busy host
# stretches a program's loading by a tick or several: a measurement of ticks is taken again when it is out of
# bounds, where a fault of the program is out of bounds every time.
CHECKS = [("ZOLMA /B on keys typed on QEMU's keyboard", key_viewer, 1),
          ("TOVRIN A with the diskette taken out", drive_a_taken_out, 3),
          ("KELVO /P 2 on the PIT", pause_ticks, 3),
          ("PARVEN's monitor following the modem lines through loop-back", live_modem_lines, 1),
          ("TOVRIN /M against the MCB chain", free_memory, 1),
          ("KELVO /S across a boot", date_keeper, 1)]


def tried(freedos, comdir, tools, check, attempts):
    """The problems of the check's last attempt: none as soon as one attempt has none."""
    for _ in range(attempts):
        with tempfile.TemporaryDirectory(prefix="batkit-freedos-machine-") as work:
            problems = check(Machine(freedos, comdir, tools, work))
        if not problems:
            break
    return problems


def main():
    comdir, tools, qemu = sys.argv[1:4]
    image = os.environ.get(dos_freedos.IMAGE_VARIABLE, "")
    reason = dos_freedos.image_skip_reason(image)
    if reason:
        print(f"skipped: {reason} (see README.md, The first five minutes)")
        return run_cases.SKIPPED
    freedos = dos_freedos.FreeDOS(qemu, image, tools)
    failed = 0
    for label, check, attempts in CHECKS:
        failed += not run_cases.print_result(label, tried(freedos, comdir, tools, check, attempts))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
