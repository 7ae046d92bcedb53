#!/usr/bin/env python3
"""man_examples.py BIN PAGE...: renders every manual page with mandoc, as a
reader sees it, and runs the shell sessions of its EXAMPLES section (lines of
a display starting with "$ " are commands, the lines after them what they
print; "..." stands for any lines), one bash per page on a new user's home
(example_sessions.py) whose machine.ini is the one batkit-machine(5) shows.
Each line a page displays elsewhere (an example of output in its
description) must be one that its sessions print, as rendered (a line mandoc
reflows shows here), and in every paragraph parentheses and quotation marks
pair off, no quotation inside another.
"""
import os
import re
import subprocess
import sys

import example_sessions


def rendered(page):
    text = subprocess.run(["mandoc", "-T", "utf8", "-O", "width=200", page], capture_output=True, text=True,
                          check=True).stdout
    return subprocess.run(["col", "-bx"], input=text, capture_output=True, text=True, check=True).stdout


def sections(text):
    """The page's sections by heading, each as its lines."""
    found, name = {}, None
    for line in text.splitlines():
        if re.fullmatch(r"[A-Z][A-Z ]*", line):
            name = line
            found[name] = []
        elif name:
            found[name].append(line)
    return found


def indent(line):
    return len(line) - len(line.lstrip(" "))


# mandoc sets a section's text this far in; a display goes deeper.
TEXT_INDENT = 5


def displays(lines):
    """The displays of a section: runs of lines indented deeper than its text, blank lines inside them
    kept, each line without the display's indent."""
    runs, current = [], []

    def end_run():
        while current and not current[-1].strip():
            current.pop()
        if current:
            depth = min(indent(line) for line in current if line.strip())
            runs.append([line[depth:] for line in current])
        current.clear()

    for line in lines:
        if indent(line) > TEXT_INDENT or (not line.strip() and current):
            current.append(line)
        else:
            end_run()
    end_run()
    return runs


def displayed_lines(page_source):
    """The one-line displays (.Dl) of a page's source, each as mandoc renders it alone."""
    lines = []
    for macro in re.findall(r"^\.Dl .*$", page_source, re.M):
        document = f".Dd January 1, 2026\n.Dt X 1\n.Os\n.Sh NAME\n.Nm x\n.Nd x\n.Sh D\n{macro}\n"
        with_page = subprocess.run(["mandoc", "-T", "utf8", "-O", "width=200"], input=document, capture_output=True,
                                   text=True, check=True).stdout
        shown = subprocess.run(["col", "-bx"], input=with_page, capture_output=True, text=True).stdout
        lines += [line.strip() for line in sections(shown).get("D", []) if line.startswith(" ")]
    return lines


def unbalanced(text):
    """The paragraphs of a rendered page whose parentheses or quotation marks do not pair off, or nest
    a quotation in a quotation."""
    wrong = []
    for paragraph in re.split(r"\n\s*\n", text):
        depth, quoted = 0, 0
        for c in paragraph:
            depth += {"(": 1, ")": -1}.get(c, 0)
            quoted += {"\u201c": 1, "\u201d": -1}.get(c, 0)
            if depth < 0 or quoted not in (0, 1):
                break
        if depth or quoted:
            wrong.append(" ".join(paragraph.split()))
    return wrong


def machine_ini(pages):
    machine_page = next(page for page in pages if page.endswith("batkit-machine.5"))
    for display in displays(sections(rendered(machine_page))["EXAMPLES"]):
        if display[0].startswith("["):
            return "\n".join(display) + "\n"
    sys.exit("batkit-machine(5) shows no machine.ini among its examples")


def main():
    outer = example_sessions.in_own_namespace("BATKIT_MAN_NAMESPACE")
    if outer is not None:
        return outer
    bin_dir, pages = os.path.abspath(sys.argv[1]), sys.argv[2:]
    ini = machine_ini(pages)
    failures = passed = 0
    for page in pages:
        name = os.path.basename(page)
        sessions = [display for display in displays(sections(rendered(page)).get("EXAMPLES", []))
                    if display[0].startswith("$ ")]
        printed = []
        with example_sessions.Home(bin_dir, ini) as home:
            for display in sessions:
                steps = example_sessions.session(display)
                for (command, want), got in zip(steps, home.run(steps)):
                    printed += got.splitlines()
                    if example_sessions.matches(want, got):
                        passed += 1
                    else:
                        print(f"FAIL {name}: $ {command}\n--- the page shows:\n{want}--- it printed:\n{got}---")
                        failures += 1
        for paragraph in unbalanced(rendered(page)):
            print(f"FAIL {name}: a parenthesis or quotation left open or nested: {paragraph}")
            failures += 1
        with open(page) as f:
            for line in displayed_lines(f.read()):
                if line in (p.strip() for p in printed):
                    passed += 1
                else:
                    print(f"FAIL {name} displays a line its examples do not print: {line}")
                    failures += 1
    print(f"{passed} example commands and displayed lines of the manual pages as the programs print them, "
          f"{failures} failed")
    return 1 if failures else 0


sys.exit(main())
