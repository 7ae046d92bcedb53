"""The DOS mode of run_cases.py: the same case tables, run on the .COM programs under DOSBox.

Every case gets a directory of its own, laid out as for the host. Its C
subdirectory is mounted as drive C:, and the `[drives]` of its machine.ini
are mounted as on the host: a letter mapped to a directory (relative to the
case's directory) is mounted there, an empty one is left out, `current`
picks the drive the programs start on. Drive Y: holds the programs, the
batch files and the results; Z: is DOSBox's own.

One batch file runs every step of every case: it mounts the case's drives,
changes to its working directory, runs the program with standard output
redirected to a file and records the errorlevel, then unmounts the drives,
so that one DOSBox start serves a whole table. A case whose machine.ini
sets `[clock] power_on` starts with a small program of the runner's own that
sets the DOS date and the BIOS tick count to that time, from which the
clock runs on; such cases run after the others, so that no case meets a
clock or date that another one set. DOSBox runs headless, with a
configuration of its own and TZ=UTC, so that file times come out as the
case gives them.

A case's keyboard and screen: `video_mode` is set by a small program before
the first step (INT 10h 00h), a step's `keys` are typed ahead into the BIOS
buffer by another (INT 16h 05h), its `keys_later` about a second after the
program has started by a resident one (an INT 1Ch hook), for a second
prompt; `stdin` becomes a file the program reads with `<`, and for `screen`
a third program dumps the video mode, the cursor and the 4000 bytes of
video memory after the step.

Expected output is compared byte for byte with CR LF line ends: `stdout`
(followed by `stderr`, since DOS writes refusals on standard output) has
each LF turned into CR LF; for `stdout_regex` the output must end every
line with CR LF and is matched with CR LF read as LF. State files are the
same bytes on both builds and are compared as they are.
"""
import datetime
import os
import re
import shutil
import subprocess
import tempfile

import dos_hardware
from dos_hardware import END_PROGRAM, word
import host_pc
import run_cases

CONTROL_DRIVE = "Y"

DOSBOX_CONFIG = """\
[sdl]
fullscreen=false
output=surface
[dosbox]
machine=svga_s3
memsize=16
[render]
frameskip=10
[cpu]
core=normal
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
tandy=off
disney=false
[joystick]
joysticktype=none
[serial]
{serial}
[dos]
xms=true
ems=true
umb=true
keyboardlayout=none
[autoexec]
mount {drive} "{control}"
{drive}:
call RUN.BAT
exit
"""

# Characters that the DOS command line takes for redirection or pipes.
UNTYPABLE = set("<>|")


def level_batch():
    """LEVEL.BAT: writes the errorlevel, 0 to 255, into the file named by %1."""
    lines = ["@ECHO OFF"]
    lines += [f"IF ERRORLEVEL {n} GOTO L{n}" for n in range(255, 0, -1)]
    lines += ["ECHO 0 > %1", "GOTO END"]
    for n in range(255, 0, -1):
        lines += [f":L{n}", f"ECHO {n} > %1", "GOTO END"]
    lines.append(":END")
    return "\r\n".join(lines) + "\r\n"


def dosbox_time_of_day(ticks):
    """The second of the day that DOSBox's INT 21h 2Ch shows for a BIOS tick count."""
    ticks *= 5
    hundredths = ((ticks // 59659) << 16) + (((ticks % 59659) << 16) // 59659)
    return hundredths // 100


def clock_program(power_on):
    """A .COM program that sets the DOS date (21h/2Bh) and the BIOS tick count (1Ah/01h) to a time."""
    when = datetime.datetime.fromisoformat(power_on)
    second = when.hour * 3600 + when.minute * 60 + when.second
    # The first tick of that second, so that the hundredths start near 0.
    ticks = second * 0x1800B0 // 86400
    while dosbox_time_of_day(ticks) < second:
        ticks += 1
    while ticks > 0 and dosbox_time_of_day(ticks - 1) >= second:
        ticks -= 1
    return (b"\xB9" + word(when.year) + b"\xBA" + bytes([when.day, when.month]) + b"\xB4\x2B\xCD\x21"
            + b"\xB9" + word(ticks >> 16) + b"\xBA" + word(ticks & 0xFFFF) + b"\xB4\x01\xCD\x1A"
            + END_PROGRAM)


def keys_program(words):
    """A .COM program that puts BIOS words into the type-ahead buffer (INT 16h 05h)."""
    return b"".join(b"\xB9" + word(w) + b"\xB4\x05\xCD\x16" for w in words) + END_PROGRAM


LATE_KEY_TICKS = 18  # about a second of the timer's 18.2 ticks


def late_keys_program(words):
    """A resident .COM program whose INT 1Ch hook puts BIOS words into the type-ahead buffer
    LATE_KEY_TICKS timer ticks after it was started, for a prompt that must see a key only after the
    program under test has started waiting; then it does nothing more."""
    old_vector, count, table = 0x103, 0x107, 0x109
    handler = table + 2 * len(words)
    body = (b"\x50\x53\x56\x51\x1E"                          # push ax, bx, si, cx, ds
            + b"\x2E\x83\x3E" + word(count) + b"\x00"        # cmp word [cs:count], 0
            + b"\x74\x31"                                      # je done
            + b"\x2E\xFF\x0E" + word(count)                   # dec word [cs:count]
            + b"\x75\x2A"                                      # jnz done
            + b"\xB8\x40\x00\x8E\xD8"                          # mov ax, 40h; mov ds, ax
            + b"\xB9" + word(len(words)) + b"\xBE" + word(table)  # mov cx, count; mov si, table
            + b"\x8B\x1E\x1C\x00"                              # next: mov bx, [1Ch] (the tail)
            + b"\x2E\x8B\x04\x89\x07"                          # mov ax, [cs:si]; mov [bx], ax
            + b"\x83\xC3\x02\x3B\x1E\x82\x00"                  # add bx, 2; cmp bx, [82h] (the end)
            + b"\x72\x04\x8B\x1E\x80\x00"                      # jb in; mov bx, [80h] (the start)
            + b"\x89\x1E\x1C\x00\x83\xC6\x02"                  # in: mov [1Ch], bx; add si, 2
            + b"\xE2\xE1"                                      # loop next
            + b"\x1F\x59\x5E\x5B\x58"                          # done: pop ds, cx, si, bx, ax
            + b"\x2E\xFF\x2E" + word(old_vector))             # jmp far [cs:old_vector]
    install = handler + len(body)
    head = b"\xE9" + word(install - 0x103) + b"\0\0\0\0" + word(LATE_KEY_TICKS) + b"".join(word(w) for w in words)
    return (head + body
            + b"\xB8\x1C\x35\xCD\x21\x89\x1E" + word(old_vector) + b"\x8C\x06" + word(old_vector + 2)
            + b"\xB8\x1C\x25\xBA" + word(handler) + b"\xCD\x21"   # INT 21h 25h: the hook
            + b"\xBA" + word((install + 15) // 16) + b"\xB8\x00\x31\xCD\x21")  # 31h: stay resident


def mode_program(mode):
    """A .COM program that sets a video mode (INT 10h 00h)."""
    return b"\xB8" + word(mode) + b"\xCD\x10" + END_PROGRAM


SCREEN_DUMP_HEADER = 5  # mode, cursor column and row, cursor end and start lines


def screen_dump_program(path):
    """A .COM program that writes the video mode, the cursor and the text video memory to a file."""
    def code(name_at, header_at):
        return (b"\xB4\x0F\xCD\x10\xA2" + word(header_at)                     # mode
                + b"\xB4\x03\xB7\x00\xCD\x10\x89\x16" + word(header_at + 1)   # cursor position
                + b"\x89\x0E" + word(header_at + 3)                               # cursor shape
                + b"\xB4\x3C\x31\xC9\xBA" + word(name_at) + b"\xCD\x21\x89\xC3"  # create, handle in BX
                + b"\xB4\x40\xB9" + word(SCREEN_DUMP_HEADER) + b"\xBA" + word(header_at) + b"\xCD\x21"
                + b"\xA0" + word(header_at) + b"\x3C\x07\xBA\x00\xB8\x75\x03\xBA\x00\xB0"  # B000h in mode 7
                + b"\x1E\x8E\xDA\x31\xD2\xB9\xA0\x0F\xB4\x40\xCD\x21\x1F"    # 4000 bytes from DS:0
                + b"\xB4\x3E\xCD\x21" + END_PROGRAM)
    length = len(code(0, 0))
    name = path.encode("ascii") + b"\0"
    return code(0x100 + length, 0x100 + length + len(name)) + name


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


def refusal(case, drives, uarts):
    """Why DOSBox cannot run the case as it stands, or None."""
    if dos_hardware.serial_slots(uarts) is None or set(uarts.values()) - {"16550"}:
        return "DOSBox has 16550 UARTs at 3F8, 2F8, 3E8 and 2E8 only"
    setup = case.get("setup", []) + [line for step in case["steps"] for line in step.get("setup", [])]
    hardware = dos_hardware.refusal(setup, case.get("hardware", []))
    if hardware:
        return hardware
    for step in case["steps"]:
        line = command_line(step)
        if UNTYPABLE & set(line) or len(line) > 126:
            return "the command line holds < > | or is longer than 126 characters, which DOS cannot take"
    if CONTROL_DRIVE in drives or "Z" in drives:
        return f"drives {CONTROL_DRIVE} and Z are the runner's and DOSBox's own"
    return None


def result_name(case_number, step_number):
    return f"{case_number:04d}{step_number:02d}"


def clock_name(case_number):
    return f"CLK{case_number:04d}"


def fixture_name(kind, case_number, step_number=0):
    """The name of a case's small program or file: SET (setup lines), HW (hardware dump, and the dump it
    writes), MOD (video mode), KEY (keys), LAT (keys later), DMP (screen dump), SC (the screen dump it
    writes), IN (stdin)."""
    return f"{kind}{case_number:03d}{step_number:02d}"


def write_fixtures(control, number, case, settings):
    """Writes the small programs and input files a case and its steps need."""
    def put(name, data):
        with open(os.path.join(control, name), "wb") as f:
            f.write(data)
    if settings[2]:
        put(clock_name(number) + ".COM", clock_program(settings[2]))
    put(fixture_name("SET", number) + ".COM",
        dos_hardware.setup_program(dos_hardware.serial_slots(settings[3]), case.get("setup", [])))
    if case.get("hardware"):
        dump = f"{CONTROL_DRIVE}:\\OUT\\{fixture_name('HW', number)}.DAT"
        put(fixture_name("HW", number) + ".COM", dos_hardware.dump_program(case["hardware"], dump))
    if "video_mode" in case:
        put(fixture_name("MOD", number) + ".COM", mode_program(case["video_mode"]))
    for step_number, step in enumerate(case["steps"], 1):
        if step.get("setup"):
            put(fixture_name("SET", number, step_number) + ".COM", dos_hardware.setup_program(None, step["setup"]))
        if "keys" in step:
            put(fixture_name("KEY", number, step_number) + ".COM", keys_program(step["keys"]))
        if "keys_later" in step:
            put(fixture_name("LAT", number, step_number) + ".COM", late_keys_program(step["keys_later"]))
        if "stdin" in step:
            put(fixture_name("IN", number, step_number) + ".TXT", step["stdin"].encode("latin-1"))
        if "screen" in step:
            dump = f"{CONTROL_DRIVE}:\\OUT\\{fixture_name('SC', number, step_number)}.BIN"
            put(fixture_name("DMP", number, step_number) + ".COM", screen_dump_program(dump))


def case_batch(number, case, settings):
    """The batch lines that run one case's steps on its own drives."""
    drives, current = settings[0], settings[1]
    program = case["program"].upper()
    lines = [f'MOUNT {letter} "{path}" > NUL' for letter, path in sorted(drives.items()) if os.path.isdir(path)]
    if "C" in drives:
        lines += ["C:", "CD \\" + case.get("cwd", "").replace("/", "\\")]
    lines.append(f"{current}:")
    if settings[2]:
        lines.append(f"{CONTROL_DRIVE}:\\{clock_name(number)}.COM")
    if "video_mode" in case:
        lines.append(f"{CONTROL_DRIVE}:\\{fixture_name('MOD', number)}.COM")
    lines.append(f"{CONTROL_DRIVE}:\\{fixture_name('SET', number)}.COM")
    for step_number, step in enumerate(case["steps"], 1):
        name = result_name(number, step_number)
        if step.get("setup"):
            lines.append(f"{CONTROL_DRIVE}:\\{fixture_name('SET', number, step_number)}.COM")
        if "keys" in step:
            lines.append(f"{CONTROL_DRIVE}:\\{fixture_name('KEY', number, step_number)}.COM")
        if "keys_later" in step:
            lines.append(f"{CONTROL_DRIVE}:\\{fixture_name('LAT', number, step_number)}.COM")
        # The redirections first: an open quote on the command line would take them in.
        typed = command_line(step).replace("%", "%%")
        redirect = f"> {CONTROL_DRIVE}:\\OUT\\{name}.TXT"
        if "stdin" in step:
            redirect += f" < {CONTROL_DRIVE}:\\{fixture_name('IN', number, step_number)}.TXT"
        lines += [f"{redirect} {CONTROL_DRIVE}:\\{program}.COM {typed}",
                  f"CALL {CONTROL_DRIVE}:\\LEVEL.BAT {CONTROL_DRIVE}:\\OUT\\{name}.LVL"]
        if "screen" in step:
            lines.append(f"{CONTROL_DRIVE}:\\{fixture_name('DMP', number, step_number)}.COM")
    if case.get("hardware"):
        lines.append(f"{CONTROL_DRIVE}:\\{fixture_name('HW', number)}.COM")
    lines.append(f"{CONTROL_DRIVE}:")
    lines += [f"MOUNT -U {letter} > NUL" for letter in sorted(drives)]
    return lines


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


def check_case(control, number, case, directory):
    """The problems of a case that DOSBox ran, and whether all its steps ended."""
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
        problems += dos_hardware.check_dump(case["hardware"], dump)
    return problems, True


def run_dosbox(control, dosbox, seconds, serial_lines):
    """Runs RUN.BAT in DOSBox with the [serial] lines given; False when it did not end in time."""
    with open(os.path.join(control, "DOSBOX.CNF"), "w") as f:
        f.write(DOSBOX_CONFIG.format(drive=CONTROL_DRIVE, control=control, serial=serial_lines))
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", TZ="UTC", HOME=control)
    command = [dosbox, "-conf", os.path.join(control, "DOSBOX.CNF"), "-exit"]
    with open(os.path.join(control, "dosbox.log"), "wb") as log:
        try:
            subprocess.run(command, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                           timeout=seconds)
        except subprocess.TimeoutExpired:
            return False
    return True


def run_in_one_dosbox(control, dosbox, cases, problems, slots):
    """Runs (number, case, directory, settings) entries in one DOSBox, or again after one that hangs."""
    while cases:
        lines = ["@ECHO OFF"]
        for number, case, _, settings in cases:
            lines += case_batch(number, case, settings)
        with open(os.path.join(control, "RUN.BAT"), "w", newline="") as f:
            f.write("\r\n".join(lines) + "\r\n")
        seconds = 30 + 3 * sum(len(case["steps"]) for _, case, _, _ in cases)
        finished = run_dosbox(control, dosbox, seconds, dos_hardware.dosbox_serial_lines(slots))
        remaining = []
        for index, (number, case, directory, _) in enumerate(cases):
            problems[number], ended = check_case(control, number, case, directory)
            if not ended:
                # A step that hangs or brings DOSBox down ends the run there.
                if finished:
                    with open(os.path.join(control, "dosbox.log"), errors="replace") as log:
                        problems[number].append("DOSBox said: " + " | ".join(log.read().splitlines()[-5:]))
                else:
                    problems[number].append(f"DOSBox was stopped after {seconds} s")
                remaining = cases[index + 1:]
                break
        cases = remaining


def run_cases_in_dosbox(cases, comdir, dosbox, work):
    """Runs the cases in one DOSBox start (more where one hangs); the problems of each case."""
    control = os.path.join(work, CONTROL_DRIVE)
    os.makedirs(os.path.join(control, "OUT"))
    for name in os.listdir(comdir):
        if name.endswith(".COM"):
            shutil.copy(os.path.join(comdir, name), control)
    with open(os.path.join(control, "LEVEL.BAT"), "w", newline="") as f:
        f.write(level_batch())

    problems = {}
    unclocked, clocked = [], []
    for number, case in enumerate(cases, 1):
        directory = os.path.join(work, f"{number:04d}")
        os.makedirs(os.path.join(directory, "C"))
        run_cases.lay_out(case, directory, os.path.join(directory, "C"))
        settings = machine_settings(case, directory)
        why_not = refusal(case, settings[0], settings[3])
        if why_not:
            problems[number] = [why_not + ': mark the case only = "host"']
            continue
        write_fixtures(control, number, case, settings)
        if settings[2]:
            clocked.append((number, case, directory, settings))
        else:
            unclocked.append((number, case, directory, settings))
    # One DOSBox start for each set of serial slots, since they are fixed when DOSBox starts.
    for slots in sorted({dos_hardware.serial_slots(entry[3][3]) for entry in unclocked + clocked}):
        run_in_one_dosbox(control, dosbox, [entry for entry in unclocked + clocked
                                            if dos_hardware.serial_slots(entry[3][3]) == slots], problems, slots)
    return [problems.get(number, []) for number in range(1, len(cases) + 1)]


def run_tables(tables, comdir, dosbox):
    """Runs every DOS case of the tables and prints one line per case; the exit status."""
    selected, skipped = run_cases.cases_for("dos", tables)
    with tempfile.TemporaryDirectory(prefix="batkit-dos-") as work:
        results = run_cases_in_dosbox([case for _, case in selected], os.path.abspath(comdir), dosbox, work)
        run_cases.make_removable(work)
    passed = sum(run_cases.print_result(f"{os.path.basename(table)}: {case['name']} (DOS)", problems)
                 for (table, case), problems in zip(selected, results))
    return run_cases.summary(passed, len(selected) - passed, skipped)
