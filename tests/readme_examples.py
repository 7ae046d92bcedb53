#!/usr/bin/env python3
"""readme_examples.py BIN README: runs the examples of the README and
compares what they print with what the README shows.

A ```console block is a shell session: each line starting with "$ " is a
command, and the lines after it, up to the next command, are what it prints
(standard output and standard error, as a terminal shows them). The blocks
run in order, in one bash per block, as a new user would type them: a fresh
home directory (so the emulated PC is ~/.local/state/batkit, with the first
```ini block of the README as its machine.ini), an empty working directory
shared by all blocks, and BIN first on PATH; in it build/dos is the DOS
programs built beside BIN, as in the source tree. Drive C is a file system of
1.44 MB (a tmpfs in a mount namespace of the runner's own), so the free-space
figures are the README's. A block whose commands need a program that is
neither in BIN nor on the system (or the DOS programs, where none were built)
is skipped and named. ```sh blocks are script fragments: bash must be able to
parse them. Every Debian package the Makefile installs is named in the
README, in backquotes.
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


def blocks(readme, kind):
    return re.findall(r"^```" + kind + r"\n(.*?)^```$", readme, re.S | re.M)


def session(block):
    """The (command, expected output) pairs of a console block."""
    steps = []
    for line in block.splitlines():
        if line.startswith("$ "):
            steps.append([line[2:], ""])
        elif steps:
            steps[-1][1] += line + "\n"
        else:
            sys.exit(f"output before any command in a console block: {line}")
    return steps


def unnamed_packages(readme, makefile):
    """The packages of the Makefile's lists (an entry COMMAND:PACKAGE names PACKAGE) that the README does not name."""
    with open(makefile) as f:
        lists = re.findall(r"^[A-Z_]*(?:PACKAGES|TOOLS) :=(.*)$", f.read(), re.M)
    packages = [entry.rpartition(":")[2] for line in lists for entry in line.split()]
    return [p for p in packages if f"`{p}`" not in readme]


def missing_program(steps, env):
    for command, _ in steps:
        word = command.split()[0]
        if "=" not in word and not shutil.which(word, path=env["PATH"]) and \
                subprocess.run(["bash", "-c", f"type -t {word}"], capture_output=True).returncode != 0:
            return word
    return None


def run_block(steps, env, work):
    script = "exec 2>&1\n" + "".join(f"{command}\n__status=$?; printf '{SEPARATOR}'; (exit $__status)\n"
                                      for command, _ in steps)
    result = subprocess.run(["bash", "-c", script], env=env, cwd=work, capture_output=True, text=True,
                            timeout=60)
    return result.stdout.split(SEPARATOR)[:len(steps)]


def main():
    if os.environ.get("BATKIT_README_NAMESPACE") != "1":
        prefix = run_cases.namespace_command()
        if prefix is None:
            print("skipped: no mount namespace allowed here for drive C")
            return 0
        env = dict(os.environ, BATKIT_README_NAMESPACE="1")
        return subprocess.run(prefix + [sys.executable] + sys.argv, env=env).returncode
    bin_dir, readme_path = os.path.abspath(sys.argv[1]), sys.argv[2]
    with open(readme_path) as f:
        readme = f.read()
    failures = 0
    for package in unnamed_packages(readme, os.path.join(os.path.dirname(os.path.abspath(readme_path)), "Makefile")):
        print(f"FAIL the Makefile installs {package}, which the README does not name")
        failures += 1
    for number, fragment in enumerate(blocks(readme, "sh"), 1):
        if subprocess.run(["bash", "-n"], input=fragment, text=True).returncode != 0:
            print(f"FAIL sh block {number} does not parse:\n{fragment}")
            failures += 1
    root = tempfile.mkdtemp(prefix="readme-")
    try:
        home, work = os.path.join(root, "home"), os.path.join(root, "work")
        machine = os.path.join(home, ".local", "state", "batkit")
        os.makedirs(os.path.join(machine, "C"))
        os.makedirs(os.path.join(work, "build"))
        dos_programs = os.path.join(os.path.dirname(bin_dir), "dos")
        if os.path.isdir(dos_programs):
            os.symlink(dos_programs, os.path.join(work, "build", "dos"))
        with open(os.path.join(machine, "machine.ini"), "w") as f:
            f.write(blocks(readme, "ini")[0])
        subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={DRIVE_C_BYTES},mode=0755", "batkit",
                        os.path.join(machine, "C")], check=True)
        env = {"HOME": home, "PATH": f"{bin_dir}:/usr/local/bin:/usr/bin:/bin", "LANG": "C.UTF-8",
               "TZ": os.environ.get("TZ", "UTC")}
        passed = 0
        for number, block in enumerate(blocks(readme, "console"), 1):
            steps = session(block)
            absent = missing_program(steps, env)
            if not absent and "build/dos" in block and not os.path.isdir(dos_programs):
                absent = "build/dos"
            if absent:
                print(f"skip console block {number} ({steps[0][0]}): {absent} is not built")
                continue
            for (command, want), got in zip(steps, run_block(steps, env, work)):
                if got == want:
                    passed += 1
                else:
                    print(f"FAIL $ {command}\n--- the README shows:\n{want}--- it printed:\n{got}---")
                    failures += 1
        print(f"{passed} README commands print what the README shows, {failures} failed")
    finally:
        subprocess.run(["umount", "--lazy", os.path.join(root, "home", ".local", "state", "batkit", "C")],
                       capture_output=True)
        shutil.rmtree(root, ignore_errors=True)
    return 1 if failures else 0


sys.exit(main())
