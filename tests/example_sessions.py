"""Shell sessions as the documentation shows them, run as a new user would
type them: a fresh home directory (so the emulated PC is
~/.local/state/batkit, with a machine.ini given), an empty working directory,
BIN first on PATH, drive C a file system of 1.44 MB (a tmpfs in a mount
namespace of the runner's own), so that free-space figures are the ones
shown. A session is (command, expected output) pairs; an expected line
"..." stands for any lines.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

import run_cases

DRIVE_C_BYTES = 1474560
SEPARATOR = "\x1e"


def in_own_namespace(flag):
    """Runs this script again in a mount namespace of its own (the environment variable `flag` set),
    unless it runs in one; None when it does, else its exit status (0, saying so, where none is allowed)."""
    if os.environ.get(flag) == "1":
        return None
    prefix = run_cases.namespace_command()
    if prefix is None:
        print("skipped: no mount namespace allowed here for drive C")
        return 0
    return subprocess.run(prefix + [sys.executable] + sys.argv, env=dict(os.environ, **{flag: "1"})).returncode


def session(lines):
    """The (command, expected output) pairs of lines where "$ " starts each command."""
    steps = []
    for line in lines:
        if line.startswith("$ "):
            steps.append([line[2:], ""])
        elif steps:
            steps[-1][1] += line + "\n"
        else:
            raise ValueError(f"output before any command: {line}")
    return steps


def matches(want, got):
    pattern = "".join("(?:.*\n)*?" if line == "..." else re.escape(line) + "\n" for line in want.splitlines())
    return re.fullmatch(pattern, got) is not None


def missing_program(steps, env):
    for command, _ in steps:
        word = command.split()[0]
        if "=" not in word and not shutil.which(word, path=env["PATH"]) and \
                subprocess.run(["bash", "-c", f"type -t {word}"], capture_output=True).returncode != 0:
            return word
    return None


class Home:
    """A new user's home, working directory and emulated PC, drive C mounted (in the namespace)."""

    def __init__(self, bin_dir, machine_ini):
        self.root = tempfile.mkdtemp(prefix="sessions-")
        home, self.work = os.path.join(self.root, "home"), os.path.join(self.root, "work")
        self.machine = os.path.join(home, ".local", "state", "batkit")
        os.makedirs(os.path.join(self.machine, "C"))
        os.makedirs(self.work)
        with open(os.path.join(self.machine, "machine.ini"), "w") as f:
            f.write(machine_ini)
        subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={DRIVE_C_BYTES},mode=0755", "batkit",
                        os.path.join(self.machine, "C")], check=True)
        self.env = {"HOME": home, "PATH": f"{bin_dir}:/usr/local/bin:/usr/bin:/bin", "LANG": "C.UTF-8",
                    "TZ": os.environ.get("TZ", "UTC")}

    def run(self, steps):
        """What each command printed (standard output and standard error, as a terminal shows them)."""
        script = "exec 2>&1\n" + "".join(f"{command}\n__status=$?; printf '{SEPARATOR}'; (exit $__status)\n"
                                          for command, _ in steps)
        result = subprocess.run(["bash", "-c", script], env=self.env, cwd=self.work, capture_output=True,
                                text=True, timeout=60)
        return result.stdout.split(SEPARATOR)[:len(steps)]

    def __enter__(self):
        return self

    def __exit__(self, *_):
        subprocess.run(["umount", "--lazy", os.path.join(self.machine, "C")], capture_output=True)
        shutil.rmtree(self.root, ignore_errors=True)
