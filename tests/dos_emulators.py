"""The two DOS emulators the case tables run on: DOSBox 0.74 (Debian's dosbox) and DOSBox-X (the npm
package `emulators`, its WebAssembly build run headless in Node.js by tests/dosbox_x/session.js).

A session runs Y:\\RUN.BAT on the directory `work`, whose subdirectory Y is
drive Y: and whose other subdirectories are the cases' drives, and leaves
the results there. DOSBox mounts the host directories themselves; DOSBox-X
gets a copy of them in its own file system and hands back what it holds at
the end, which is written over the host directories it came from.
tests/README.md has what the two do differently. The third machine, FreeDOS
under QEMU, is tests/dos_freedos.py's.
"""
import base64
import datetime
import json
import os
import shutil
import subprocess

import dos_fixture
import run_cases

CONTROL_DRIVE = "Y"
SESSION_END = "BATKIT-SESSION-END"
# The file whose coming tells DOSBox-X's autoexec that its drives are laid out.
SESSION_GO = "GO.$$$"
# FIXTURE.COM's steps that set the clock at the start of a DOSBox-X session.
SESSION_CLOCK = "NOW.FIX"

# The PC both emulators are: an S3 card, 16 MB, the serial slots a session's cases need, no sound.
MACHINE = """\
[dosbox]
machine=svga_s3
memsize=16
[mixer]
nosound=true
[serial]
{serial}
[dos]
xms=true
ems=true
umb=true
keyboardlayout=none
"""

DOSBOX_CONFIG = MACHINE + """\
[sdl]
fullscreen=false
output=surface
[render]
frameskip=10
[cpu]
core=normal
cycles=max
[speaker]
pcspeaker=false
tandy=off
disney=false
[joystick]
joysticktype=none
[autoexec]
mount {drive} "{control}"
{drive}:
call RUN.BAT
exit
"""

DOSBOX_X_CONFIG = MACHINE + """\
[cpu]
{processor}
cycles=max
[speaker]
pcspeaker=false
[autoexec]
@echo off
mount {drive} {drive} > NUL
:{wait}
if not exist {drive}:\\{go} goto {wait}
{drive}:
FIXTURE.COM {now}
call RUN.BAT
echo {end}
"""

# DOSBox-X's [cpu] lines for the processors a case may ask for (`processor`); "" is the default.
DOSBOX_X_PROCESSORS = {"": "cputype=auto", "8086": "cputype=8086", "286": "cputype=286",
                       "386 without a coprocessor": "cputype=386\nfpu=false"}


def serial_lines(slots):
    return "\n".join(f"serial{n}={'dummy' if base else 'disabled'}" for n, base in enumerate(slots, 1))


def run_dosbox(control, dosbox, seconds, serial):
    """Runs RUN.BAT of the directory `control` (drive Y:) in DOSBox with the [serial] lines given; False when
    it did not end in time."""
    with open(os.path.join(control, "DOSBOX.CNF"), "w") as f:
        f.write(DOSBOX_CONFIG.format(drive=CONTROL_DRIVE, control=control, serial=serial))
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", TZ="UTC", HOME=control)
    command = [dosbox, "-conf", os.path.join(control, "DOSBOX.CNF"), "-exit"]
    with open(os.path.join(control, "dosbox.log"), "wb") as log:
        try:
            subprocess.run(command, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                           timeout=seconds)
        except subprocess.TimeoutExpired:
            return False
    return True


class DOSBoxFamily:
    """What both DOSBoxes do alike: the cases' drives mounted and unmounted by the batch file, drive Y:
    the runner's, every case of a table in one session."""
    cases_per_session = None

    @staticmethod
    def machine_line(line):
        """A case's setup or hardware line, which names DOSBox's values, for this machine: itself."""
        return line

    def mount_lines(self, work, drives):
        return [f'MOUNT {letter} "{self.host_path(work, path)}" > NUL'
                for letter, path in sorted(drives.items()) if os.path.isdir(path)]

    @staticmethod
    def unmount_lines(drives):
        return [f"MOUNT -U {letter} > NUL" for letter in sorted(drives)]

    @staticmethod
    def control_letter(drives):
        return CONTROL_DRIVE

    @staticmethod
    def errorlevel_line(path):
        return f"CALL {CONTROL_DRIVE}:\\LEVEL.BAT {path}"

    @staticmethod
    def drive_refusal(drives):
        if CONTROL_DRIVE in drives or "Z" in drives:
            return f"drives {CONTROL_DRIVE} and Z are the runner's and the emulator's own"
        return None


class DOSBox(DOSBoxFamily):
    """DOSBox 0.74: one start per table and set of serial ports, the host directories mounted."""
    name = "dosbox"
    processors = {""}

    def __init__(self, program):
        self.program = program

    def host_path(self, work, path):
        return path

    def run(self, work, entries, seconds, slots, processor):
        """Runs a session; what to say of a case that it cut off."""
        control = os.path.join(work, CONTROL_DRIVE)
        if not run_dosbox(control, self.program, seconds, serial_lines(slots)):
            return f"DOSBox was stopped after {seconds} s"
        with open(os.path.join(control, "dosbox.log"), errors="replace") as log:
            return "DOSBox said: " + " | ".join(log.read().splitlines()[-5:])


class DOSBoxX(DOSBoxFamily):
    """DOSBox-X in Node.js (tests/dosbox_x/session.js): the cases' directories handed in and back."""
    name = "dosbox-x"
    processors = set(DOSBOX_X_PROCESSORS)

    def __init__(self, package, node="node"):
        self.package, self.node = os.path.abspath(package), node
        self.driver = os.path.join(os.path.dirname(os.path.abspath(__file__)), "dosbox_x", "session.js")

    def host_path(self, work, path):
        return os.path.relpath(path, work)

    def run(self, work, entries, seconds, slots, processor):
        """Runs a session on the cases `entries` (their directories in `work`) and drive Y:; what to say of a
        case that it cut off."""
        with open(os.path.join(work, "dosbox.conf"), "w") as f:
            f.write(DOSBOX_X_CONFIG.format(drive=CONTROL_DRIVE, processor=DOSBOX_X_PROCESSORS[processor],
                                           serial=serial_lines(slots), end=SESSION_END, wait="LAID",
                                           go=SESSION_GO, now=SESSION_CLOCK))
        # DOSBox-X starts on a date of its own (24 July 1998): the host's date and time, as DOSBox shows.
        now = datetime.datetime.now(datetime.timezone.utc).replace(tzinfo=None).isoformat(" ", "seconds")
        with open(os.path.join(work, CONTROL_DRIVE, SESSION_CLOCK), "wb") as f:
            f.write(dos_fixture.clock_steps(now) + dos_fixture.END_STEPS)
        shipped = [CONTROL_DRIVE] + [os.path.basename(entry.directory) for entry in entries]
        session = os.path.join(work, "session")
        if os.path.exists(session):
            shutil.rmtree(session)
        os.makedirs(session)
        for name in shipped:
            os.rename(os.path.join(work, name), os.path.join(session, name))
        shutil.move(os.path.join(work, "dosbox.conf"), session)
        env = dict(os.environ, TZ="UTC")
        try:
            errors = subprocess.run([self.node, self.driver, self.package, session, str(seconds)], env=env,
                                    stdin=subprocess.DEVNULL, capture_output=True, text=True, errors="replace",
                                    timeout=seconds + 30).stderr
            stopped = None
        except subprocess.TimeoutExpired:
            stopped = f"DOSBox-X was stopped after {seconds + 30} s"
        try:
            with open(os.path.join(session, "result.json")) as f:
                result = json.load(f)
        except (OSError, ValueError):
            result = None
        if result is None:
            for name in shipped:
                os.rename(os.path.join(session, name), os.path.join(work, name))
            return stopped or "DOSBox-X did not start: " + " | ".join(errors.strip().splitlines()[-3:])
        for name in shipped:
            run_cases.make_removable(os.path.join(session, name))
            shutil.rmtree(os.path.join(session, name))
        self.write_back(work, shipped, result)
        return "DOSBox-X ended the session before the case" if result["ended"] else f"DOSBox-X: {result['failure']}"

    @staticmethod
    def write_back(work, shipped, result):
        """Puts the directories handed in back as the emulator left them."""
        for name in shipped:
            os.makedirs(os.path.join(work, name))
        for directory in result["directories"]:
            os.makedirs(os.path.join(work, directory), exist_ok=True)
        for name, contents in result["files"].items():
            target = os.path.join(work, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "wb") as f:
                f.write(base64.b64decode(contents))
