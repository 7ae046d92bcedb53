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
import subprocess
import sys

import example_sessions


def blocks(readme, kind):
    return re.findall(r"^```" + kind + r"\n(.*?)^```$", readme, re.S | re.M)


def unnamed_packages(readme, makefile):
    """The packages of the Makefile's lists (an entry COMMAND:PACKAGE names PACKAGE) that the README does not name."""
    with open(makefile) as f:
        lists = re.findall(r"^[A-Z_]*(?:PACKAGES|TOOLS) :=(.*)$", f.read(), re.M)
    packages = [entry.rpartition(":")[2] for line in lists for entry in line.split()]
    return [p for p in packages if f"`{p}`" not in readme]


def main():
    outer = example_sessions.in_own_namespace("BATKIT_README_NAMESPACE")
    if outer is not None:
        return outer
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
    with example_sessions.Home(bin_dir, blocks(readme, "ini")[0]) as home:
        os.makedirs(os.path.join(home.work, "build"))
        dos_programs = os.path.join(os.path.dirname(bin_dir), "dos")
        if os.path.isdir(dos_programs):
            os.symlink(dos_programs, os.path.join(home.work, "build", "dos"))
        passed = 0
        for number, block in enumerate(blocks(readme, "console"), 1):
            steps = example_sessions.session(block.splitlines())
            absent = example_sessions.missing_program(steps, home.env)
            if not absent and "build/dos" in block and not os.path.isdir(dos_programs):
                absent = "build/dos"
            if absent:
                print(f"skip console block {number} ({steps[0][0]}): {absent} is not built")
                continue
            for (command, want), got in zip(steps, home.run(steps)):
                if got == want:
                    passed += 1
                else:
                    print(f"FAIL $ {command}\n--- the README shows:\n{want}--- it printed:\n{got}---")
                    failures += 1
        print(f"{passed} README commands print what the README shows, {failures} failed")
    return 1 if failures else 0


sys.exit(main())
