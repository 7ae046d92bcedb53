"""The two DOS emulators the case tables run on: DOSBox 0.74 (Debian's dosbox) and DOSBox-X (the npm
package `emulators`, its WebAssembly build run headless in Node.js by tests/dosbox_x/session.js).

A session runs Y:\\RUN.BAT on the directory `work`, whose subdirectory Y is
drive Y: and whose other subdirectories are the cases' drives, and leaves
the results there. DOSBox mounts the host directories themselves; DOSBox-X
gets a copy of them in its own file system and hands back what it holds at
the end, which is written over the host directories it came from.
tests/README.md has what the two do differently.
"""
import base64
import json
import os
import shutil
import subprocess

import run_cases

CONTROL_DRIVE = "Y"
SESSION_END = "BATKIT-SESSION-END"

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

DOSBOX_X_CONFIG = """\
[dosbox]
machine=svga_s3
memsize=16
[cpu]
{processor}
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
[serial]
{serial}
[dos]
xms=true
ems=true
umb=true
keyboardlayout=none
[autoexec]
mount {drive} {drive}
{drive}:
call RUN.BAT
echo {end}
"""

# DOSBox-X's [cpu] lines for the processors a case may ask for (`processor`); "" is the default.
DOSBOX_X_PROCESSORS = {"": "cputype=auto", "8086": "cputype=8086", "286": "cputype=286",
                       "386 without a coprocessor": "cputype=386\nfpu=false"}

# An empty directory cannot be handed to DOSBox-X: it gets this file, which the case deletes first.
EMPTY_DIRECTORY_MARK = "EMPTYDIR.$$$"


def dos_path(drives, host_path):
    """The DOS name of a host path on one of a case's drives (letter: host directory), or None."""
    best = None
    for letter, directory in drives.items():
        relative = os.path.relpath(host_path, directory)
        if not relative.startswith("..") and (best is None or len(relative) < len(best[1])):
            best = (letter, relative)
    if best is None:
        return None
    return f"{best[0]}:\\" + ("" if best[1] == "." else best[1].replace("/", "\\"))


def serial_lines(slots):
    return "\n".join(f"serial{n}={'dummy' if base else 'disabled'}" for n, base in enumerate(slots, 1))


class Outcome:
    """How a session ended: `description` for a case cut off by it, `emulator_fault` when the emulator
    itself failed (rather than a program hanging), so that the case is worth running again."""

    def __init__(self, description, emulator_fault=False):
        self.description, self.emulator_fault = description, emulator_fault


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


class DOSBox:
    """DOSBox 0.74: one start per table and set of serial ports, the host directories mounted."""
    name = "dosbox"
    sets_file_state = False  # the drives show the host's file times and modes
    steps_per_session = 10 ** 6

    def __init__(self, program):
        self.program = program

    def processor_lines(self, processor):
        return processor == ""

    def host_path(self, work, path):
        return path

    def case_prologue(self, directory, drives):
        return []

    def run(self, work, entries, seconds, slots, processor):
        control = os.path.join(work, CONTROL_DRIVE)
        if not run_dosbox(control, self.program, seconds, serial_lines(slots)):
            return Outcome(f"DOSBox was stopped after {seconds} s")
        with open(os.path.join(control, "dosbox.log"), errors="replace") as log:
            return Outcome("DOSBox said: " + " | ".join(log.read().splitlines()[-5:]))


class DOSBoxX:
    """DOSBox-X in Node.js: a session for a few cases at a time, their directories handed in and back.

    In one session, a run of a program that has written to standard output
    redirected to a file now and then brings the emulator down as the
    program ends (a call through a null function pointer in DOS_CloseFile,
    from DOS_Terminate); tests/README.md has the measurements. Sessions are
    kept short, and a case that such a fault cut off runs again in a new one."""
    name = "dosbox-x"
    sets_file_state = True
    steps_per_session = 12

    def __init__(self, package, node="node"):
        self.package, self.node = package, node
        self.driver = os.path.join(os.path.dirname(os.path.abspath(__file__)), "dosbox_x", "session.js")

    def processor_lines(self, processor):
        return DOSBOX_X_PROCESSORS.get(processor)

    def host_path(self, work, path):
        return os.path.relpath(path, work)

    def case_prologue(self, directory, drives):
        """Marks the case's empty directories, and deletes the marks again inside DOS."""
        lines = []
        for root, directories, files in os.walk(directory):
            if not directories and not files and root != directory:
                with open(os.path.join(root, EMPTY_DIRECTORY_MARK), "wb"):
                    pass
                name = dos_path(drives, os.path.join(root, EMPTY_DIRECTORY_MARK))
                if name:
                    lines.append(f"DEL {name} > NUL")
        return lines

    def run(self, work, entries, seconds, slots, processor):
        with open(os.path.join(work, "dosbox.conf"), "w") as f:
            f.write(DOSBOX_X_CONFIG.format(drive=CONTROL_DRIVE, processor=self.processor_lines(processor),
                                           serial=serial_lines(slots), end=SESSION_END))
        shipped = [CONTROL_DRIVE] + entries
        session = os.path.join(work, "session")
        if os.path.exists(session):
            shutil.rmtree(session)
        os.makedirs(session)
        for name in shipped:
            os.rename(os.path.join(work, name), os.path.join(session, name))
        shutil.move(os.path.join(work, "dosbox.conf"), session)
        env = dict(os.environ, TZ="UTC")
        try:
            subprocess.run([self.node, self.driver, self.package, session, str(seconds)], env=env,
                           stdin=subprocess.DEVNULL, capture_output=True, timeout=seconds + 30)
        except subprocess.TimeoutExpired:
            pass
        try:
            with open(os.path.join(session, "result.json")) as f:
                result = json.load(f)
        except (OSError, ValueError):
            result = None
        if result is None:
            for name in shipped:
                os.rename(os.path.join(session, name), os.path.join(work, name))
            return Outcome("DOSBox-X did not start", emulator_fault=True)
        for name in shipped:
            run_cases.make_removable(os.path.join(session, name))
            shutil.rmtree(os.path.join(session, name))
        self.write_back(work, set(shipped), result)
        if result["ended"]:
            return Outcome("DOSBox-X ended the session before the case")
        timed_out = result["failure"].startswith("still running")
        return Outcome(f"DOSBox-X: {result['failure']}", emulator_fault=not timed_out)

    @staticmethod
    def write_back(work, shipped, result):
        for directory in result["directories"]:
            if directory.split("/")[0] in shipped:
                os.makedirs(os.path.join(work, directory), exist_ok=True)
        for name, contents in result["files"].items():
            if name.split("/")[0] not in shipped or os.path.basename(name) == EMPTY_DIRECTORY_MARK:
                continue
            target = os.path.join(work, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "wb") as f:
                f.write(base64.b64decode(contents))
        for name in shipped:
            os.makedirs(os.path.join(work, name), exist_ok=True)
