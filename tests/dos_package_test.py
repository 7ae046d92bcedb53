#!/usr/bin/env python3
"""make dos-package's batkit.zip: its layout (APPINFO/BATKIT.LSM with every LSM field, the five programs
in BIN/, a manual for each in DOC/BATKIT/ in code page 437 with CR LF, the source archive in
SOURCE/BATKIT/), and the programs unpacked from BIN/ run on FreeDOS under QEMU.

dos_package_test.py BUILD_PACKAGE COMDIR TOOLS QEMU; the FreeDOS part needs BATKIT_FREEDOS_IMAGE (without
it the test is skipped once the layout is checked).
"""
import io
import os
import re
import subprocess
import sys
import tempfile
import zipfile

import dos_freedos
import run_cases
from dos_emulators import CONTROL_DRIVE

PROGRAMS = ["FALMER", "KELVO", "PARVEN", "TOVRIN", "ZOLMA"]
LSM_FIELDS = ["Title", "Version", "Entered-date", "Description", "Keywords", "Author", "Maintained-by",
              "Primary-site", "Copying-policy"]
# A run of each program from BIN\ on FreeDOS: its command line, its output (a full match, CR LF line ends)
# and its exit code.
RUNS = [
    ("KELVO", "910405 910505", r"Starting date: +Friday, April 5th, 1991\r\nEnding date: +Sunday, May 5th, 1991\r\n"
                               r"Days between: +30\r\n", 0),
    ("FALMER", "\\BIN\\KELVO.COM \\BIN\\NONE.COM",
     r"No file matching \\BIN\\NONE\.COM\r\nNo file matching name 2: \\BIN\\NONE\.COM\r\n", 0),
    ("TOVRIN", "C \\BIN", r"Disk drive C is ready\.\r\nPath \\BIN exists\.\r\n", 0),
    ("PARVEN", "1 /C", r"[^\n]*\r\n", 0),
    ("ZOLMA", "?", r"ZOLMA ver .*\r\n", 1),
]


def layout_problems(package):
    names = set(package.namelist())
    expected = {"APPINFO/BATKIT.LSM", "SOURCE/BATKIT/SOURCES.ZIP"} | \
        {f"BIN/{p}.COM" for p in PROGRAMS} | {f"DOC/BATKIT/{p}.TXT" for p in PROGRAMS}
    problems = [f"{name} missing" for name in sorted(expected - names)]
    problems += [f"{name} is not the package's" for name in sorted(names - expected)]
    texts = [n for n in names if n.endswith((".LSM", ".TXT"))]
    for name in texts:
        data = package.read(name)
        if re.search(rb"(?<!\r)\n", data) or not data.endswith(b"\r\n"):
            problems.append(f"{name}: a line not ended by CR LF")
        try:
            data.decode("cp437")
        except UnicodeDecodeError:
            problems.append(f"{name}: not code page 437")
    if "APPINFO/BATKIT.LSM" in names:
        lsm = package.read("APPINFO/BATKIT.LSM").decode("cp437")
        for field in LSM_FIELDS:
            if not re.search(rf"^{field}: +\S", lsm, re.M):
                problems.append(f"BATKIT.LSM has no {field}")
        if not lsm.startswith("Begin3\r\n") or not lsm.endswith("End\r\n"):
            problems.append("BATKIT.LSM is not between Begin3 and End")
    for program in PROGRAMS:
        name = f"DOC/BATKIT/{program}.TXT"
        if name in names and not re.search(rb"Exit codes.*\r\n +0 .*\r\n +1 ", package.read(name), re.S):
            problems.append(f"{name} gives no exit codes")
    if "SOURCE/BATKIT/SOURCES.ZIP" in names:
        with zipfile.ZipFile(io.BytesIO(package.read("SOURCE/BATKIT/SOURCES.ZIP"))) as sources:
            if "batkit/README.md" not in sources.namelist():
                problems.append("SOURCES.ZIP holds no batkit/README.md")
    return problems


def freedos_problems(package, freedos):
    with tempfile.TemporaryDirectory(prefix="batkit-dos-package-") as work:
        control = os.path.join(work, CONTROL_DRIVE)
        os.makedirs(control)
        for name in package.namelist():
            if name.startswith("BIN/"):
                package.extract(name, control)
        lines = ["@ECHO OFF"]
        for number, (program, words, _, _) in enumerate(RUNS):
            lines += [f"C:\\BIN\\{program}.COM {words} > C:\\RUN{number}.TXT", f"ECHO %ERRORLEVEL% > C:\\RUN{number}.LVL"]
        with open(os.path.join(control, "RUN.BAT"), "w", newline="") as f:
            f.write("\r\n".join(lines) + "\r\n")
        problem = freedos.session(work, [], "C", 60, (0x3F8, 0, 0, 0))
        problems = [problem] if problem else []
        for number, (program, words, output, code) in enumerate(RUNS):
            try:
                with open(os.path.join(control, f"RUN{number}.TXT"), "rb") as f:
                    shown = f.read().decode("latin-1")
                with open(os.path.join(control, f"RUN{number}.LVL"), "rb") as f:
                    level = int(f.read().split()[0])
            except (OSError, ValueError, IndexError):
                problems.append(f"BIN\\{program}.COM {words}: did not run")
                continue
            if not re.fullmatch(output, shown, re.S):
                problems.append(f"BIN\\{program}.COM {words} showed {shown!r}")
            if level != code:
                problems.append(f"BIN\\{program}.COM {words}: exit code {level}, expected {code}")
        return problems


def main():
    build_package, comdir, tools, qemu = sys.argv[1:5]
    with tempfile.TemporaryDirectory(prefix="batkit-dos-package-") as scratch:
        target = os.path.join(scratch, "batkit.zip")
        subprocess.run([sys.executable, build_package, comdir, target], check=True, stdout=subprocess.DEVNULL)
        with zipfile.ZipFile(target) as package:
            if not run_cases.print_result("batkit.zip: the layout", layout_problems(package)):
                return 1
            image = os.environ.get(dos_freedos.IMAGE_VARIABLE, "")
            reason = dos_freedos.image_skip_reason(image)
            if reason:
                print(f"skipped: the programs on FreeDOS: {reason} (see README.md, The first five minutes)")
                return run_cases.SKIPPED
            problems = freedos_problems(package, dos_freedos.FreeDOS(qemu, image, tools))
            return 0 if run_cases.print_result("batkit.zip: the programs from BIN\\ on FreeDOS", problems) else 1


if __name__ == "__main__":
    sys.exit(main())
