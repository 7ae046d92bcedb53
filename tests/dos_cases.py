"""The DOS mode of run_cases.py: the same case tables, run on the .COM programs under DOSBox 0.74, DOSBox-X
or FreeDOS.

Every case gets a directory of its own, laid out as for the host. Its C
subdirectory is mounted as drive C:, and the `[drives]` of its machine.ini
are mounted as on the host: a letter mapped to a directory (relative to the
case's directory) is mounted there, an empty one is left out, `current`
picks the drive the programs start on. Drive Y: holds the programs, the
runner's tools (tests/dos_tools/), their files, the batch files and the
results; Z: is the emulator's own.

One batch file runs every step of the cases of a session: it mounts a
case's drives, changes to its working directory, runs the program with
standard output redirected to a file and records the errorlevel, then
unmounts the drives. A case whose machine.ini sets `[clock] power_on` starts
by setting the DOS date and the BIOS tick count to that time, from which
the clock runs on; such cases run after the others, so that no case meets a
clock or date that another one set. The emulator runs headless, with a
configuration of its own and TZ=UTC, so that file times come out as the
case gives them.

The machine around a step is set up and read back by FIXTURE.COM, one file
of steps before each step (the clock, the video mode, the serial hardware
at power-on and the case's `setup` lines, the step's own `setup` and its
`keys` typed ahead into the BIOS buffer) and one after it (the screen:
video mode, cursor and the 4000 bytes of video memory; after the last step
the `hardware` lines' values). A
step's `keys_later` are typed about a second after the program has started,
by LATEKEYS.COM (resident, an INT 1Ch hook), for a second prompt; `stdin`
becomes a file the program reads with `<`.

Expected output is compared byte for byte with CR LF line ends: `stdout`
(followed by `stderr`, since DOS writes refusals on standard output) has
each LF turned into CR LF; for `stdout_regex` the output must end every
line with CR LF and is matched with CR LF read as LF. State files are the
same bytes on both builds and are compared as they are.

The machines (dos_emulators.py, dos_freedos.py) differ in where the drives
live and how a session starts and ends: FreeDOS under QEMU runs a case a
session, its drives hard disks given at boot, the runner's drive the one
after them, and a case's lines that name DOSBox's vector or mask values get
the machine's own; tests/README.md has the measured differences.
"""
import os
import re
import shutil
import tempfile

import dos_emulators
import dos_fixture
import dos_hardware
from dos_fixture import word
import host_pc
import run_cases

CONTROL_DRIVE = dos_emulators.CONTROL_DRIVE

# Characters that the DOS command line takes for redirection or pipes.
UNTYPABLE = set("<>|")

SCREEN_DUMP_HEADER = 5  # mode, cursor column and row, cursor end and start lines
LATE_KEY_TICKS = 18  # about a second of the timer's 18.2 ticks


def level_batch():
    """LEVEL.BAT: writes the errorlevel, 0 to 255, into the file named by %1."""
    lines = ["@ECHO OFF"]
    lines += [f"IF ERRORLEVEL {n} GOTO L{n}" for n in range(255, 0, -1)]
    lines += ["ECHO 0 > %1", "GOTO END"]
    for n in range(255, 0, -1):
        lines += [f":L{n}", f"ECHO {n} > %1", "GOTO END"]
    lines.append(":END")
    return "\r\n".join(lines) + "\r\n"


def late_keys_file(words):
    """LATEKEYS.COM's file: the ticks to wait, then the words."""
    return word(LATE_KEY_TICKS) + b"".join(word(w) for w in words)


def check_screen_dump(expected, dump):
    """Problems of a screen dump against a step's `screen`."""
    if len(dump) != SCREEN_DUMP_HEADER + 4000:
        return ["no screen dump"]
    problems = []
    if "mode" in expected and dump[0] != expected["mode"]:
        problems.append(f"video mode was {dump[0]:02X}, expected {expected['mode']:02X}")
    return problems + host_pc.cell_problems(expected, dump[SCREEN_DUMP_HEADER:])


def machine_settings(case, directory):
    """The drives to mount (letter: host directory), the current drive, the clock and the UARTs (type by
    base address) of a case's machine.ini."""
    drives = {"C": os.path.join(directory, "C")}
    current, clock, section = "C", None, ""
    uarts = {0x3F8: "16550", 0x2F8: "16550"}
    for raw in case.get("ini", "").splitlines():
        text = raw.split(";")[0].strip()
        if not text or text.startswith("#"):
            continue
        if text.startswith("["):
            section = text.strip("[]").strip().upper()
            continue
        key, _, value = (part.strip() for part in text.partition("="))
        key = key.upper()
        if section == "DRIVES" and key == "CURRENT":
            current = value.rstrip(":").upper()
        elif section == "DRIVES" and len(key) == 1 and "A" <= key <= "Z":
            if value:
                drives[key] = os.path.join(directory, os.path.expanduser(value))
            else:
                drives.pop(key, None)
        elif section == "CLOCK" and key == "POWER_ON":
            clock = value
        elif section == "SERIAL":
            if value:
                uarts[int(key, 16)] = value.split()[0]
            else:
                uarts.pop(int(key, 16), None)
    return drives, current, clock, uarts


def command_line(step):
    return " ".join(step["argv"]) if "argv" in step else step.get("command", "")


def refusal(case, drives, uarts, emulator):
    """Why the emulator cannot run the case as it stands, or None."""
    if dos_hardware.serial_slots(uarts) is None or set(uarts.values()) - {"16550"}:
        return "the emulators have 16550 UARTs at 3F8, 2F8, 3E8 and 2E8 only"
    setup = case.get("setup", []) + [line for step in case["steps"] for line in step.get("setup", [])]
    hardware = dos_hardware.refusal(setup, case.get("hardware", []))
    if hardware:
        return hardware
    for step in case["steps"]:
        line = command_line(step)
        if UNTYPABLE & set(line) or len(line) > 126:
            return "the command line holds < > | or is longer than 126 characters, which DOS cannot take"
    drives_refused = emulator.drive_refusal(drives)
    if drives_refused:
        return drives_refused
    if case.get("processor", "") not in emulator.processors:
        return f"{emulator.name} cannot be a {case['processor']}"
    return None


def result_name(case_number, step_number):
    return f"{case_number:04d}{step_number:02d}"


def fixture_name(kind, case_number, step_number=0):
    """The name of a case's file on drive Y: B (FIXTURE.COM's steps before a step), A (after a step: the
    screen), H (after the last step: the hardware), HW and SC (the dumps those write), L (LATEKEYS.COM's
    keys), IN (stdin)."""
    return f"{kind}{case_number:03d}{step_number:02d}"


def fixture_line(control, name):
    return f"{control}:\\FIXTURE.COM {control}:\\{name}.FIX"


def write_fixtures(work, letter, number, case, settings, emulator):
    """Writes the fixture files a case and its steps need, for drive `letter` of the runner."""
    def put(name, data):
        with open(os.path.join(work, CONTROL_DRIVE, name), "wb") as f:
            f.write(data)
    _, _, clock, uarts = settings
    first = b""
    if clock:
        first += dos_fixture.clock_steps(clock)
    if "video_mode" in case:
        first += dos_fixture.mode_steps(case["video_mode"])
    first += dos_hardware.power_on_steps(dos_hardware.serial_slots(uarts), emulator.machine_line)
    first += dos_hardware.setup_steps([emulator.machine_line(line) for line in case.get("setup", [])])
    for step_number, step in enumerate(case["steps"], 1):
        before = (first if step_number == 1 else b"") + dos_hardware.setup_steps(
            [emulator.machine_line(line) for line in step.get("setup", [])])
        put(fixture_name("B", number, step_number) + ".FIX",
            before + dos_fixture.keys_steps(step.get("keys", [])) + dos_fixture.END_STEPS)
        if "keys_later" in step:
            put(fixture_name("L", number, step_number) + ".KEY", late_keys_file(step["keys_later"]))
        if "stdin" in step:
            put(fixture_name("IN", number, step_number) + ".TXT", step["stdin"].encode("latin-1"))
        if "screen" in step:
            dump = f"{letter}:\\OUT\\{fixture_name('SC', number, step_number)}.BIN"
            put(fixture_name("A", number, step_number) + ".FIX",
                dos_fixture.screen_dump_steps(dump) + dos_fixture.END_STEPS)
    if case.get("hardware"):
        dump = f"{letter}:\\OUT\\{fixture_name('HW', number)}.DAT"
        put(fixture_name("H", number) + ".FIX", dos_hardware.dump_steps(case["hardware"], dump) + dos_fixture.END_STEPS)


def case_batch(number, case, settings, emulator, work, letter):
    """The batch lines that run one case's steps on its own drives, the runner's being drive `letter`."""
    drives, current = settings[0], settings[1]
    lines = emulator.mount_lines(work, drives)
    if "C" in drives:
        lines += ["C:", "CD \\" + case.get("cwd", "").replace("/", "\\")]
    lines.append(f"{current}:")
    for step_number, step in enumerate(case["steps"], 1):
        name = result_name(number, step_number)
        lines.append(fixture_line(letter, fixture_name("B", number, step_number)))
        if "keys_later" in step:
            keys = fixture_name("L", number, step_number)
            lines.append(f"{letter}:\\LATEKEYS.COM {letter}:\\{keys}.KEY")
        # The redirections first: an open quote on the command line would take them in.
        typed = command_line(step).replace("%", "%%")
        redirect = f"> {letter}:\\OUT\\{name}.TXT"
        if "stdin" in step:
            redirect += f" < {letter}:\\{fixture_name('IN', number, step_number)}.TXT"
        program = step.get("program", case["program"]).upper()
        lines += [f"{redirect} {letter}:\\{program}.COM {typed}",
                  emulator.errorlevel_line(f"{letter}:\\OUT\\{name}.LVL")]
        if "screen" in step:
            lines.append(fixture_line(letter, fixture_name("A", number, step_number)))
    if case.get("hardware"):
        lines.append(fixture_line(letter, fixture_name("H", number)))
    lines.append(f"{letter}:")
    return lines + emulator.unmount_lines(drives)


def check_dos_output(step, out, code):
    problems = []
    step = dict(step)
    refusal_text = step.pop("stderr", "")
    if "stdout" in step:
        step["stdout"] += refusal_text
    elif "stdout_regex" in step:
        step["stdout_regex"] += re.escape(refusal_text)
    if "stdout_regex" in step:
        if re.search(rb"(?<!\r)\n", out):
            problems.append(f"stdout has a line end without CR: {out.decode('latin-1')!r}")
        problems += run_cases.check_output({"stdout_regex": step["stdout_regex"]}, out.replace(b"\r\n", b"\n"), code)
    exact = {k: v for k, v in step.items() if k != "stdout_regex"}
    if "stdout" in exact:
        exact["stdout"] = exact["stdout"].replace("\n", "\r\n")
    return problems + run_cases.check_output(exact, out, code)


def read_result(control, name):
    """The output bytes and exit code of a step, or None when the step never ended."""
    try:
        with open(os.path.join(control, "OUT", name + ".LVL"), "rb") as f:
            code = int(f.read().split()[0])
        with open(os.path.join(control, "OUT", name + ".TXT"), "rb") as f:
            return f.read(), code
    except (OSError, ValueError, IndexError):
        return None


def check_case(control, number, case, directory, emulator):
    """The problems of a case that the emulator ran, and whether all its steps ended."""
    drive_c = os.path.join(directory, "C")
    problems = []
    several = len(case["steps"]) > 1
    for step_number, step in enumerate(case["steps"], 1):
        result = read_result(control, result_name(number, step_number))
        found = ["did not end"] if result is None else \
            check_dos_output(step, *result) + run_cases.check_after(step, drive_c, directory)
        if result is not None and "screen" in step:
            try:
                with open(os.path.join(control, "OUT", fixture_name("SC", number, step_number) + ".BIN"), "rb") as f:
                    found += check_screen_dump(step["screen"], f.read())
            except OSError:
                found.append("no screen dump")
        problems += [f"step {step_number}: {p}" if several else p for p in found]
        if result is None:
            return problems, False
    if case.get("hardware"):
        try:
            with open(os.path.join(control, "OUT", fixture_name("HW", number) + ".DAT"), "rb") as f:
                dump = f.read()
        except OSError:
            dump = None
        problems += dos_hardware.check_dump([emulator.machine_line(line) for line in case["hardware"]], dump)
    return problems, True


class Entry:
    """A case as a session runs it: its number, the case, its directory and its machine settings."""

    def __init__(self, number, case, work, emulator):
        self.number, self.case, self.work = number, case, work
        self.directory = os.path.join(work, f"{number:04d}")
        self.lay_out(emulator)

    def lay_out(self, emulator):
        """Lays the case's directory out afresh and writes its fixture files."""
        if os.path.exists(self.directory):
            run_cases.make_removable(self.directory)
            shutil.rmtree(self.directory)
        os.makedirs(os.path.join(self.directory, "C"))
        run_cases.lay_out(self.case, self.directory, os.path.join(self.directory, "C"))
        self.settings = machine_settings(self.case, self.directory)
        self.refusal = refusal(self.case, self.settings[0], self.settings[3], emulator)
        self.letter = emulator.control_letter(self.settings[0])
        control = os.path.join(self.work, CONTROL_DRIVE)
        # What an earlier session left of the case's results.
        for name in os.listdir(os.path.join(control, "OUT")):
            if name.startswith((f"{self.number:04d}", f"SC{self.number:03d}", f"HW{self.number:03d}")):
                os.remove(os.path.join(control, "OUT", name))
        if not self.refusal:
            write_fixtures(self.work, self.letter, self.number, self.case, self.settings, emulator)

    def steps(self):
        return len(self.case["steps"])


def run_sessions(emulator, work, entries, problems, slots, processor):
    """Runs the entries in as few sessions as the emulator takes, in another from the next case on where one
    hangs."""
    control = os.path.join(work, CONTROL_DRIVE)
    while entries:
        size = emulator.cases_per_session or len(entries)
        session, entries = entries[:size], entries[size:]
        lines = ["@ECHO OFF"]
        for entry in session:
            lines += case_batch(entry.number, entry.case, entry.settings, emulator, work, entry.letter)
        with open(os.path.join(control, "RUN.BAT"), "w", newline="") as f:
            f.write("\r\n".join(lines) + "\r\n")
        seconds = 30 + 3 * sum(entry.steps() for entry in session)
        outcome = emulator.run(work, session, seconds, slots, processor)
        for index, entry in enumerate(session):
            problems[entry.number], ended = check_case(control, entry.number, entry.case, entry.directory,
                                                        emulator)
            if not ended:
                # A step that hangs or brings the emulator down ends the session there. The cases after it
                # start from their own files again (DOSBox-X hands back copies, with the times of the copy).
                problems[entry.number].append(outcome)
                cut_off = session[index + 1:]
                for later in cut_off:
                    later.lay_out(emulator)
                entries = cut_off + entries
                break


def run_cases_in_emulator(cases, comdir, tools, emulator, work):
    """Runs the cases in as few emulator sessions as it takes; the problems of each case."""
    control = os.path.join(work, CONTROL_DRIVE)
    os.makedirs(os.path.join(control, "OUT"))
    for directory in (comdir, tools):
        for name in os.listdir(directory):
            if name.endswith(".COM"):
                shutil.copy(os.path.join(directory, name), control)
    with open(os.path.join(control, "LEVEL.BAT"), "w", newline="") as f:
        f.write(level_batch())

    problems = {}
    unclocked, clocked = [], []
    for number, case in enumerate(cases, 1):
        entry = Entry(number, case, work, emulator)
        if entry.refusal:
            problems[number] = [entry.refusal + ': mark the case for the host or the other emulator (`only`)']
            continue
        (clocked if entry.settings[2] else unclocked).append(entry)
    # Sessions for each set of serial slots and each processor, since both are fixed when the emulator starts.
    def session_kind(entry):
        return dos_hardware.serial_slots(entry.settings[3]), entry.case.get("processor", "")
    for kind in sorted({session_kind(entry) for entry in unclocked + clocked}):
        run_sessions(emulator, work, [entry for entry in unclocked + clocked if session_kind(entry) == kind],
                     problems, *kind)
    return [problems.get(number, []) for number in range(1, len(cases) + 1)]


def run_tables(tables, comdir, tools, emulator):
    """Runs every DOS case of the tables on one emulator and prints one line per case; the exit status."""
    selected, skipped = run_cases.cases_for("dos", tables, emulator.name)
    with tempfile.TemporaryDirectory(prefix=f"batkit-{emulator.name}-") as work:
        results = run_cases_in_emulator([case for _, case in selected], os.path.abspath(comdir),
                                        os.path.abspath(tools), emulator, work)
        run_cases.make_removable(work)
    passed = sum(run_cases.print_result(f"{os.path.basename(table)}: {case['name']} ({emulator.name})", problems)
                 for (table, case), problems in zip(selected, results))
    return run_cases.summary(passed, len(selected) - passed, skipped)
