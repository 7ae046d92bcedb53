"""The DOS mode of run_cases.py: the same case tables, run on the .COM programs under DOSBox.

Every case gets a directory of its own, laid out as for the host, whose C
subdirectory is mounted as drive C: for that case. One batch file on drive
D: (which also holds the programs) runs every step of every case: it
remounts C:, changes to the case's working directory, runs the program with
its standard output redirected to a file and records the errorlevel, so
that one DOSBox start serves a whole table. DOSBox runs headless with a
configuration of its own and TZ=UTC, so that file times come out as the
case gives them.

Expected output is compared byte for byte with CR LF line ends: `stdout`
has each LF turned into CR LF; for `stdout_regex` the output must end every
line with CR LF and is matched with CR LF read as LF. State files are the
same bytes on both builds and are compared as they are.

A case that runs only on DOS says `only = "dos"`; the host mode skips it.
"""
import os
import re
import shutil
import subprocess
import tempfile

import run_cases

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
serial1=dummy
serial2=dummy
serial3=disabled
serial4=disabled
[dos]
xms=true
ems=true
umb=true
keyboardlayout=none
[autoexec]
mount d "{control}"
d:
call RUN.BAT
exit
"""

# Characters that the DOS command line takes for redirection or pipes.
UNTYPABLE = set("<>|")


def level_batch():
    """LEVEL.BAT file: writes the errorlevel, 0 to 255, into the file named by %1."""
    lines = ["@ECHO OFF"]
    lines += [f"IF ERRORLEVEL {n} GOTO L{n}" for n in range(255, 0, -1)]
    lines += ["ECHO 0 > %1", "GOTO END"]
    for n in range(255, 0, -1):
        lines += [f":L{n}", f"ECHO {n} > %1", "GOTO END"]
    lines.append(":END")
    return "\r\n".join(lines) + "\r\n"


def dos_command_line(step):
    """The step's command line as the DOS tail, or None when DOS cannot take it."""
    line = " ".join(step["argv"]) if "argv" in step else step.get("command", "")
    if UNTYPABLE & set(line) or len(line) > 126:
        return None
    return line.replace("%", "%%")


def result_name(case_number, step_number):
    return f"{case_number:04d}{step_number:02d}"


def case_batch(number, case, directory):
    """The batch lines that run one case's steps on a fresh drive C:."""
    program = case["program"].upper()
    lines = ["MOUNT -U C > NUL", f'MOUNT C "{os.path.join(directory, "C")}" > NUL', "C:",
             "CD \\" + case.get("cwd", "").replace("/", "\\")]
    for step_number, step in enumerate(case["steps"], 1):
        name = result_name(number, step_number)
        lines += [f"D:\\{program}.COM {dos_command_line(step)} > D:\\OUT\\{name}.TXT",
                  f"CALL D:\\LEVEL.BAT D:\\OUT\\{name}.LVL"]
    lines.append("D:")
    return lines


def dos_step(step):
    """The step's expectations in DOS form: CR LF line ends in the exact output."""
    if "stdout" not in step:
        return step
    return dict(step, stdout=step["stdout"].replace("\n", "\r\n"))


def check_dos_output(step, out, code):
    problems = []
    if "stdout_regex" in step:
        if re.search(rb"(?<!\r)\n", out):
            problems.append(f"stdout has a line end without CR: {out.decode('latin-1')!r}")
        regex_step = {"stdout_regex": step["stdout_regex"]}
        problems += run_cases.check_output(regex_step, out.replace(b"\r\n", b"\n"), code)
    exact_step = {k: v for k, v in dos_step(step).items() if k != "stdout_regex"}
    return problems + run_cases.check_output(exact_step, out, code)


def run_dosbox(control, dosbox, seconds):
    """Runs the batch file in DOSBox; False when it did not end in time."""
    with open(os.path.join(control, "DOSBOX.CNF"), "w") as f:
        f.write(DOSBOX_CONFIG.format(control=control))
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", TZ="UTC", HOME=control)
    with open(os.path.join(control, "dosbox.log"), "wb") as log:
        try:
            subprocess.run([dosbox, "-conf", os.path.join(control, "DOSBOX.CNF"), "-exit"], env=env,
                           stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT, timeout=seconds)
        except subprocess.TimeoutExpired:
            return False
    return True


def read_result(control, name):
    """The output bytes and exit code of a step, or None when the step never ended."""
    try:
        with open(os.path.join(control, "OUT", name + ".LVL"), "rb") as f:
            code = int(f.read().split()[0])
        with open(os.path.join(control, "OUT", name + ".TXT"), "rb") as f:
            return f.read(), code
    except (OSError, ValueError, IndexError):
        return None


def run_cases_in_dosbox(cases, comdir, dosbox, work):
    """Runs the cases, as few DOSBox starts as possible; the problems of each case."""
    control = os.path.join(work, "D")
    os.makedirs(os.path.join(control, "OUT"))
    for name in os.listdir(comdir):
        if name.endswith(".COM"):
            shutil.copy(os.path.join(comdir, name), control)
    with open(os.path.join(control, "LEVEL.BAT"), "w", newline="") as f:
        f.write(level_batch())

    problems = {}
    runnable = []
    for number, case in enumerate(cases, 1):
        directory = os.path.join(work, f"{number:04d}")
        os.makedirs(os.path.join(directory, "C"))
        run_cases.lay_out(case, directory, os.path.join(directory, "C"))
        untypable = [s for s in case["steps"] if dos_command_line(s) is None]
        if untypable:
            problems[number] = ["the command line holds < > | or is longer than 126 characters, which DOS "
                                "cannot take: mark the case only = \"host\""]
        else:
            runnable.append((number, case, directory))

    # A step that hangs or brings DOSBox down ends the run there; the cases
    # after it run again in a new DOSBox.
    while runnable:
        lines = ["@ECHO OFF"]
        for number, case, directory in runnable:
            lines += case_batch(number, case, directory)
        with open(os.path.join(control, "RUN.BAT"), "w", newline="") as f:
            f.write("\r\n".join(lines) + "\r\n")
        seconds = 30 + 3 * sum(len(case["steps"]) for _, case, _ in runnable)
        finished = run_dosbox(control, dosbox, seconds)
        remaining = []
        for index, (number, case, directory) in enumerate(runnable):
            problems[number], ended = check_case(control, number, case, directory)
            if not ended:
                if finished:
                    with open(os.path.join(control, "dosbox.log"), errors="replace") as log:
                        problems[number].append("DOSBox said: " + " | ".join(log.read().splitlines()[-5:]))
                else:
                    problems[number].append(f"DOSBox was stopped after {seconds} s")
                remaining = runnable[index + 1:]
                break
        runnable = remaining
    return [problems.get(number, []) for number in range(1, len(cases) + 1)]


def check_case(control, number, case, directory):
    """The problems of a case that DOSBox ran, and whether all its steps ended."""
    drive_c = os.path.join(directory, "C")
    problems = []
    several = len(case["steps"]) > 1
    for step_number, step in enumerate(case["steps"], 1):
        result = read_result(control, result_name(number, step_number))
        found = ["did not end"] if result is None else \
            check_dos_output(step, *result) + run_cases.check_after(step, drive_c, directory)
        problems += [f"step {step_number}: {p}" if several else p for p in found]
        if result is None:
            return problems, False
    return problems, True


def run_tables(tables, comdir, dosbox):
    """Runs every DOS case of the tables and prints one line per case; the exit status."""
    selected = []
    skipped = 0
    for table in tables:
        for case in run_cases.load_cases(table):
            if case.get("only", "dos") != "dos":
                skipped += 1
            else:
                selected.append((table, case))
    with tempfile.TemporaryDirectory(prefix="batkit-dos-") as work:
        results = run_cases_in_dosbox([case for _, case in selected], os.path.abspath(comdir), dosbox, work)
        # Let the directory be removed even where a case made parts of it read-only.
        for root, dirs, _ in os.walk(work):
            for d in dirs:
                os.chmod(os.path.join(root, d), 0o755)
    passed = failed = 0
    for (table, case), problems in zip(selected, results):
        label = f"{os.path.basename(table)}: {case['name']} (DOS)"
        if problems:
            failed += 1
            print(f"FAIL {label}")
            for p in problems:
                print(f"      {p}")
        else:
            passed += 1
            print(f"ok   {label}")
    print(f"{passed} passed, {failed} failed, {skipped} skipped")
    return 1 if failed or not passed else 0
