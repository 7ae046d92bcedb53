#!/usr/bin/env python3
"""Runs end-to-end case tables against the built programs.

A case table is a TOML file:

    program = "falmer"            # the program every case runs

    [[case]]
    name = "newer by age"
    command = "NEW.TXT OLD.TXT"   # the command line after the program's name
    ini = "[drives]\\nD = D\\n"   # machine.ini (optional)
    files = [                     # laid out before the run (optional)
      { path = "NEW.TXT", text = "abc", mtime = "2024-01-01 10:00:01" },
      { path = "SUB", dir = true },
      { machine_path = "D/X.TXT", size = 10 },
    ]
    cwd = "SUB"                   # working directory below drive C (optional)
    stdout = "NEW.TXT is newer than OLD.TXT\\n"   # exact bytes, LF line ends
    stderr = ""                   # exact bytes; nothing when not given
    exit = 0
    after = [ { path = "KELVO.$$$", text = "..." }, { path = "X", absent = true } ]

`path` is below the root of drive C, `machine_path` below the machine
directory. A file has `text` (exact bytes), or `size` (that many zero
bytes, sparse; with `allocated = true` written out), an optional `mtime` (UTC, fractions allowed) and an optional
octal `mode` string; `fifo = true` makes a FIFO and `link = "target"` a
symbolic link instead. An `after` entry with `fifo`, `link` or `dir` set
to true expects a FIFO, a link or a directory there. `stdout_regex` may stand in for `stdout` where a
figure depends on the machine (a full match is required). A step that
gives `stderr` (a refusal) and no `stdout` expects nothing on standard
output; the DOS build writes refusals on standard output, so there the
output expected is `stdout` followed by `stderr`. On the host
`stderr_regex` may stand in for `stderr`. `steps` is a
list of runs (each with command, stdout, exit, after, and a `program` of its
own where it runs another) sharing one machine;
`setup` lists front-panel command lines (`"uart 3F8 LCR=1B"`, `"pic E8"`,
`"bda 04 E8"`, `"vector 0C 1234:5678"`) done before the first run (a step's
own `setup`, before that step), and `hardware` lines in the same
form name values that must hold after the last one (tests/hardware_words.py
holds the words; tests/dos_hardware.py does both on DOS);
`only = "host"` or `"dos"` with `why` limits a case to one build, `"dosbox"`,
`"dosbox-x"` or `"freedos"` to the DOS build on that machine alone, a list
(`only = ["host", "dosbox", "dosbox-x"]`) to those it names (`processor`, one
of "8086", "286" and "386 without a coprocessor", runs a case on that
processor, which DOSBox-X alone can be). `stdin`
is what the program reads on standard input (exact bytes); `keys`,
`video_mode` and `screen` are the emulated PC's keyboard and screen
(tests/host_pc.py); `keys_later`, keys that come only once the program
waits (a second prompt), are typed by a resident program on DOS alone.

`mounts` gives directories below the machine directory a file system of
their own, of a fixed size, for figures that must not move:
`mounts = [ { machine_path = "D", size = 65536, read_only = true } ]` (a
tmpfs; the case's files are laid out in it before it is made read-only,
which holds even for root). They are made in order and taken down in
reverse, so one may lie in another (`machine_path = ""` is the machine
directory itself). Such a case runs in a mount namespace of its
own (`unshare`) and is skipped where that is not allowed.

A key that is none of these (a misspelt `stdot`) refuses the whole table,
naming the table, the case, the step and the key. A case's `after` beside
its `steps` is checked after the last step.

Every case gets a fresh machine directory. A step that has not ended
after `timeout` seconds (a case's own, default 60) fails.

With `--dos COMDIR` the same cases run on the .COM programs instead
(tests/dos_cases.py), with CR LF line ends in the expected output, under
DOSBox 0.74 (`--dosbox PROGRAM`), DOSBox-X (`--dosbox-x PACKAGE`, the
directory of the npm package `emulators`) or FreeDOS under QEMU (`--freedos
PROGRAM`, the boot diskette named by $BATKIT_FREEDOS_IMAGE, exit status 77
without one; tests/dos_freedos.py), with the runner's DOS tools from
`--tools DIR`.
"""
import argparse
import datetime
import json
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import tomllib

import hardware_words
import host_pc


# The keys a table, a case and a step may have; a case without `steps` is its
# own one step. Any other key is a mistake (`stdot` would check nothing).
TABLE_KEYS = {"program", "case"}
CASE_KEYS = {"name", "program", "only", "why", "ini", "files", "mounts", "cwd", "timeout", "video_mode", "setup",
             "hardware", "steps", "after", "processor"}
STEP_KEYS = {"command", "argv", "stdout", "stdout_regex", "stderr", "stderr_regex", "exit", "after", "stdin", "keys",
             "keys_later", "screen", "program", "setup"}
ENTRY_KEYS = {
    "files": {"path", "machine_path", "text", "size", "allocated", "mtime", "mode", "dir", "fifo", "link"},
    "after": {"path", "machine_path", "text", "text_regex", "absent", "dir", "fifo", "link"},
    "mounts": {"machine_path", "size", "read_only"},
}
SCREEN_KEYS = {"mode", "rows", "attributes"}


def refuse_unknown(where, given, known):
    """Ends the run, whichever build it is for, at a key that is not known."""
    unknown = sorted(set(given) - known)
    if unknown:
        raise SystemExit(f"run_cases.py: {where}: unknown key {', '.join(repr(k) for k in unknown)}")


def check_entries(where, part):
    """The keys of a case's or a step's files, after, mounts and screen."""
    for key, known in ENTRY_KEYS.items():
        for entry in part.get(key, []):
            refuse_unknown(f"{where}, {key}", entry, known)
    if isinstance(part.get("screen"), dict):
        refuse_unknown(f"{where}, screen", part["screen"], SCREEN_KEYS)


def check_keys(path, table):
    """Refuses a key that the runner does not know, naming the table, the case, the step and the key."""
    name = os.path.basename(path)
    refuse_unknown(name, table, TABLE_KEYS)
    for case in table.get("case", []):
        where = f"{name}: case {case.get('name')!r}"
        steps = case.get("steps", [])
        refuse_unknown(where, case, CASE_KEYS if steps else CASE_KEYS | STEP_KEYS)
        check_entries(where, case)
        for number, step in enumerate(steps, 1):
            refuse_unknown(f"{where}, step {number}", step, STEP_KEYS)
            check_entries(f"{where}, step {number}", step)


def load_cases(path):
    with open(path, "rb") as f:
        table = tomllib.load(f)
    check_keys(path, table)
    program = table["program"]
    cases = []
    for case in table.get("case", []):
        steps = case.get("steps") or [{k: case[k] for k in STEP_KEYS - {"program", "setup"} if k in case}]
        if case.get("steps") and "after" in case:
            steps[-1] = dict(steps[-1], after=steps[-1].get("after", []) + case["after"])
        for step in steps:
            if "stderr" in step and "stdout" not in step and "stdout_regex" not in step:
                step["stdout"] = ""
        cases.append(dict(case, steps=steps, program=case.get("program", program)))
    return cases


def utc_nanoseconds(text):
    """Nanoseconds since 1970 of "YYYY-MM-DD HH:MM:SS[.fraction]" in UTC."""
    whole, _, fraction = text.partition(".")
    stamp = datetime.datetime.fromisoformat(whole).replace(tzinfo=datetime.timezone.utc)
    return int(stamp.timestamp()) * 10**9 + int(fraction.ljust(9, "0")[:9])


def entry_path(entry, machine, drive_c):
    """Where a `files` or `after` entry lies: its `machine_path` in the machine directory, else its `path` on C."""
    return os.path.join(machine if "machine_path" in entry else drive_c, entry.get("machine_path", entry.get("path")))


def entry_label(entry):
    """An entry as a problem names it: the path the case gave."""
    return entry.get("path", entry.get("machine_path"))


def lay_out(case, machine, drive_c):
    if "ini" in case:
        with open(os.path.join(machine, "machine.ini"), "w") as f:
            f.write(case["ini"])
    for entry in case.get("files", []):
        target = entry_path(entry, machine, drive_c)
        if entry.get("dir"):
            os.makedirs(target, exist_ok=True)
        elif entry.get("fifo") or "link" in entry:
            os.makedirs(os.path.dirname(target), exist_ok=True)
            os.mkfifo(target) if entry.get("fifo") else os.symlink(entry["link"], target)
        else:
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "wb") as f:
                if "text" in entry:
                    f.write(entry["text"].encode("latin-1"))
                elif entry.get("allocated"):
                    f.write(bytes(entry["size"]))
                elif "size" in entry:
                    f.truncate(entry["size"])
        if "mtime" in entry:
            ns = utc_nanoseconds(entry["mtime"])
            os.utime(target, ns=(ns, ns), follow_symlinks=False)
    # Modes last, so that a read-only directory can still be filled first.
    for entry in case.get("files", []):
        if "mode" in entry:
            os.chmod(entry_path(entry, machine, drive_c), int(entry["mode"], 8))


def mount_file_systems(case, machine):
    for entry in case.get("mounts", []):
        target = os.path.join(machine, entry["machine_path"])
        os.makedirs(target, exist_ok=True)
        subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={entry['size']},mode=0755", "batkit", target],
                       check=True)


def protect_file_systems(case, machine):
    for entry in case.get("mounts", []):
        if entry.get("read_only"):
            subprocess.run(["mount", "-o", "remount,bind,ro", os.path.join(machine, entry["machine_path"])], check=True)


def unmount_file_systems(case, machine):
    for entry in reversed(case.get("mounts", [])):
        subprocess.run(["umount", "--lazy", os.path.join(machine, entry["machine_path"])], check=True)


def namespace_command():
    """The prefix that runs a command in a mount namespace of its own, or None where none is allowed."""
    command = ["unshare", "--mount"] + ([] if os.geteuid() == 0 else ["--map-root-user"])
    try:
        allowed = subprocess.run(command + ["true"], capture_output=True).returncode == 0
    except OSError:
        allowed = False
    return command if allowed else None


def run_in_namespace(case, bindir, prefix):
    """Runs a case with mounts through this script again, inside a mount namespace."""
    result = subprocess.run(prefix + [sys.executable, os.path.abspath(__file__), "--host", bindir, "--case-on-stdin"],
                            input=json.dumps(case), capture_output=True, text=True)
    if result.returncode != 0:
        return [f"in its mount namespace: {result.stderr.strip()}"]
    return json.loads(result.stdout)


def check_after(step, drive_c, machine):
    problems = []
    for entry in step.get("after", []):
        target = entry_path(entry, machine, drive_c)
        if entry.get("absent"):
            if os.path.lexists(target):
                problems.append(f"{entry_label(entry)} should not exist")
            continue
        kinds = {"fifo": ("a FIFO", lambda t: os.path.lexists(t) and stat.S_ISFIFO(os.lstat(t).st_mode)),
                 "link": ("a link", os.path.islink), "dir": ("a directory", os.path.isdir)}
        kind = next((k for k in kinds if entry.get(k)), None)
        if kind:
            if not kinds[kind][1](target):
                problems.append(f"{entry_label(entry)} should still be {kinds[kind][0]}")
            continue
        try:
            with open(target, "rb") as f:
                content = f.read().decode("latin-1")
        except OSError as e:
            problems.append(f"{target}: {e.strerror}")
            continue
        if "text" in entry and content != entry["text"]:
            problems.append(f"{entry_label(entry)} holds {content!r}, expected {entry['text']!r}")
        if "text_regex" in entry and not re.fullmatch(entry["text_regex"], content, re.S):
            problems.append(f"{entry_label(entry)} holds {content!r}, expected /{entry['text_regex']}/")
    return problems


def check_output(step, out, code):
    problems = []
    text = out.decode("latin-1")
    if "stdout" in step and text != step["stdout"]:
        problems.append(f"stdout was {text!r}\n      expected {step['stdout']!r}")
    if "stdout_regex" in step and not re.fullmatch(step["stdout_regex"], text, re.S):
        problems.append(f"stdout was {text!r}\n      expected /{step['stdout_regex']}/")
    if "exit" in step and code != step["exit"]:
        problems.append(f"exit code was {code}, expected {step['exit']}")
    return problems


def set_up_hardware(case, bindir, env):
    """Does the setup lines of a case, or of a step."""
    problems = []
    for line in case.get("setup", []):
        code, _, errors = host_pc.panel(bindir, env, *line.split())
        if code != 0:
            problems.append(f"setup {line!r}: batkit said {errors.strip()!r}, exit code {code}")
    return problems


def check_hardware(case, bindir, env):
    """The values that a case's `hardware` lines name, as the front panel shows them after the last step."""
    problems = []
    for line in case.get("hardware", []):
        device, address, pairs = hardware_words.parse_line(line)
        shown = hardware_words.showing_command(device, address)
        _, out, _ = host_pc.panel(bindir, env, *shown)
        values = hardware_words.shown_values(device, pairs, out)
        for name, want in pairs:
            if want is not None and values.get(name) != want:
                problems.append(f"{line}: batkit {' '.join(shown)} shows {out.strip()!r}")
                break
    return problems


def host_program(bindir, name):
    """A program of BINDIR, or a test helper (screen_probe) of test-bin beside it."""
    program = os.path.join(bindir, name)
    return program if os.path.exists(program) else os.path.join(os.path.dirname(bindir), "test-bin", name)


def run_host(case, bindir):
    with tempfile.TemporaryDirectory(prefix="batkit-case-") as machine:
        drive_c = os.path.join(machine, "C")
        os.makedirs(drive_c)
        mount_file_systems(case, machine)
        lay_out(case, machine, drive_c)
        protect_file_systems(case, machine)
        env = dict(os.environ, BATKIT_MACHINE=machine, TZ="UTC")
        cwd = os.path.join(drive_c, case.get("cwd", ""))
        # The video mode first: setting it puts the cursor's shape back, which a setup line may change.
        problems = host_pc.set_up(case, bindir, env) + set_up_hardware(case, bindir, env)
        for number, step in enumerate(case["steps"], 1):
            problems += set_up_hardware(step, bindir, env)
            argv = step["argv"] if "argv" in step else step.get("command", "").split()
            found = host_pc.type_ahead(step, bindir, env)
            # A session of its own: no controlling terminal to read keys from or draw on. Standard
            # input is a pipe that already holds the step's input, all of it, and is closed: what a
            # program polls for is there from its first look, and then the input is at its end.
            reading, writing = os.pipe()
            os.write(writing, step.get("stdin", "").encode("latin-1"))
            os.close(writing)
            try:
                result = subprocess.run([host_program(bindir, step.get("program", case["program"]))] + argv, cwd=cwd,
                                        env=env, stdin=reading, capture_output=True, start_new_session=True,
                                        timeout=case.get("timeout", 60))
            except subprocess.TimeoutExpired:
                problems.append(f"step {number}: did not end within {case.get('timeout', 60)} s")
                break
            finally:
                os.close(reading)
            found += check_output(step, result.stdout, result.returncode) + check_after(step, drive_c, machine)
            found += host_pc.check_screen(step, bindir, env)
            errors = result.stderr.decode("latin-1")
            if "stderr_regex" in step:
                if not re.fullmatch(step["stderr_regex"], errors, re.S):
                    found.append(f"stderr was {errors!r}\n      expected /{step['stderr_regex']}/")
            elif errors != step.get("stderr", ""):
                found.append(f"stderr was {errors!r}\n      expected {step.get('stderr', '')!r}")
            problems += [f"step {number}: {p}" if len(case["steps"]) > 1 else p for p in found]
        problems += check_hardware(case, bindir, env)
        unmount_file_systems(case, machine)
        make_removable(machine)
        return problems


def make_removable(directory):
    """Lets the directory be removed even where a case made parts of it read-only."""
    for root, dirs, _ in os.walk(directory):
        for d in dirs:
            os.chmod(os.path.join(root, d), 0o755)


def print_result(label, problems):
    """Prints a case's line and its problems; whether it passed."""
    if not problems:
        print(f"ok   {label}")
        return True
    print(f"FAIL {label}")
    for p in problems:
        print(f"      {p}")
    return False


# What `only` may name: a build, or one machine of the DOS build.
MARKS = {"host": "host", "dos": "dos", "dosbox": "dos", "dosbox-x": "dos", "freedos": "dos"}


def cases_for(build, tables, emulator=None):
    """The (table, case) pairs of the tables that run on this build ("host", or "dos" on the machine
    named), and how many do not. A case's `only` names one build or machine, or a list of them."""
    selected, skipped = [], 0
    for table in tables:
        for case in load_cases(table):
            marks = case.get("only", build)
            marks = marks if isinstance(marks, list) else [marks]
            for mark in marks:
                if mark not in MARKS:
                    sys.exit(f"{table}: case {case['name']!r}: only = {mark!r} names no build or machine "
                             f"({', '.join(sorted(MARKS))})")
            if build in marks or emulator in marks:
                selected.append((table, case))
            else:
                skipped += 1
    return selected, skipped


# The exit status of a run that could not start for want of something optional (ctest's SKIP_RETURN_CODE).
SKIPPED = 77


def summary(passed, failed, skipped):
    """Prints the closing line; the exit status."""
    print(f"{passed} passed, {failed} failed, {skipped} skipped")
    # A table all of whose cases belong to another build or emulator passes there; one with none fails.
    return 1 if failed or not passed + skipped else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--host", metavar="BINDIR", help="directory of the host programs")
    parser.add_argument("--dos", metavar="COMDIR", help="directory of the .COM programs, run under an emulator")
    parser.add_argument("--dosbox", metavar="PROGRAM", help="run them in DOSBox 0.74, this program")
    parser.add_argument("--dosbox-x", metavar="PACKAGE", help="run them in DOSBox-X, from this npm package")
    parser.add_argument("--freedos", metavar="QEMU", help="run them on FreeDOS in QEMU, this program; the "
                        "FreeDOS boot diskette from $BATKIT_FREEDOS_IMAGE")
    parser.add_argument("--node", default="node", help="the Node.js program (with --dosbox-x)")
    parser.add_argument("--tools", metavar="DIR", help="the runner's DOS tools (with --dos)")
    parser.add_argument("--case-on-stdin", action="store_true", help=argparse.SUPPRESS)
    parser.add_argument("tables", nargs="*")
    args = parser.parse_args()
    if args.dos:
        import dos_cases
        import dos_emulators
        import dos_freedos
        if [bool(args.dosbox), bool(args.dosbox_x), bool(args.freedos)].count(True) != 1 or not args.tools:
            parser.error("--dos takes --tools and one of --dosbox, --dosbox-x and --freedos")
        if args.freedos:
            image = os.environ.get(dos_freedos.IMAGE_VARIABLE, "")
            reason = dos_freedos.image_skip_reason(image)
            if reason:
                print(f"skipped: {reason} (see README.md, The first five minutes)")
                return SKIPPED
            emulator = dos_freedos.FreeDOS(args.freedos, image, args.tools)
        elif args.dosbox:
            emulator = dos_emulators.DOSBox(args.dosbox)
        else:
            emulator = dos_emulators.DOSBoxX(args.dosbox_x, args.node)
        return dos_cases.run_tables(args.tables, args.dos, args.tools, emulator)
    bindir = os.path.abspath(args.host)
    if args.case_on_stdin:
        print(json.dumps(run_host(json.load(sys.stdin), bindir)))
        return 0
    selected, skipped = cases_for("host", args.tables)
    passed = failed = 0
    namespace = False  # not asked yet
    for table, case in selected:
        if host_pc.needs_panel(case) and not os.path.exists(os.path.join(bindir, "batkit")):
            print(f"skip {os.path.basename(table)}: {case['name']} (no front panel built)")
            skipped += 1
            continue
        if case.get("mounts"):
            if namespace is False:
                namespace = namespace_command()
            if namespace is None:
                print(f"skip {os.path.basename(table)}: {case['name']} (no mount namespace allowed here)")
                skipped += 1
                continue
            problems = run_in_namespace(case, bindir, namespace)
        else:
            problems = run_host(case, bindir)
        if print_result(f"{os.path.basename(table)}: {case['name']}", problems):
            passed += 1
        else:
            failed += 1
    return summary(passed, failed, skipped)


if __name__ == "__main__":
    sys.exit(main())
