#!/usr/bin/env python3
"""A run holds the emulated PC only while it computes and stores: a run
blocked on its output or stopped by job control keeps no other run waiting, a
pause ends on time among writers, a run that began before machine.ini changed
or before its machine directory was moved away never brings the old one back,
a run on host paths alone needs no machine directory, and the machine
directory is private, its lock's holder named when it is another user.

    machine_hold_test.py BINDIR
"""
import fcntl
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

from machine_transaction_test import Machine
from zolma_terminal_test import Pane, check

REPEATS = 3
NOBODY = 65534


def full_pipe():
    """A pipe whose buffer is full: the next write to it blocks until its reader reads."""
    reader, writer = os.pipe()
    os.set_blocking(writer, False)
    try:
        while True:
            os.write(writer, b"x" * 4096)
    except BlockingIOError:
        pass
    os.set_blocking(writer, True)
    return reader, writer


def drain(reader):
    thread = threading.Thread(target=lambda: [None for _ in iter(lambda: os.read(reader, 65536), b"")], daemon=True)
    thread.start()
    return thread


def timed(machine, *words):
    start = time.monotonic()
    done = machine.run(*words)
    return done, time.monotonic() - start


# Runs whose output blocks: what they display is written after their transaction ends.
BLOCKED_RUNS = [("kelvo",), ("parven", "/F"), ("parven", "COM3=3E8"), ("zolma", "C"), ("zolma", "/B"), ("zolma", "/7"),
                ("parven", "1")]


def blocked_output_holds_nothing(machine, results):
    for n, run in enumerate(BLOCKED_RUNS):
        machine.panel("reset")
        reader, writer = full_pipe()
        # A session of its own: no terminal to read keys from.
        blocked = subprocess.Popen(machine.command(*run), env=machine.env, stdin=subprocess.PIPE, stdout=writer,
                                   stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(writer)
        time.sleep(0.3)
        pointer = f"{n + 1:04X}:0061"
        done, seconds = timed(machine, "batkit", "vector", "61", pointer)
        stored = machine.panel("vector", "61")
        thread = drain(reader)
        blocked.stdin.close()
        try:
            blocked.wait(timeout=10)
        except subprocess.TimeoutExpired:
            blocked.kill()
            blocked.wait()
        thread.join(timeout=5)
        os.close(reader)
        check(results, f"{' '.join(run)} blocked on a full pipe: another run's change is stored at once",
              done.returncode == 0 and seconds < 1.5 and stored == pointer,
              f"exit {done.returncode} after {seconds:.2f} s, {done.stderr!r}, vector {stored}")


def child_asked_outside_the_lock(machine, results, work):
    """A run's first use of a UART wired to a device asks the device in a child: never while it holds the lock."""
    if not shutil.which("strace") or subprocess.run(["strace", "-qq", "-o", "/dev/null", "true"]).returncode != 0:
        print("skip the child outside the lock: strace cannot trace here")
        return
    ini = os.path.join(machine.directory, "machine.ini")
    controller, device = os.openpty()
    with open(ini, "w") as file:
        file.write(f"[serial]\n3F8 = 16550 {os.ttyname(device)}\n")
    trace = os.path.join(work, "child.trace")
    subprocess.run(["strace", "-f", "-qq", "-e", "trace=flock,clone,clone3,fork,vfork", "-o", trace] +
                   machine.command("parven"), env=machine.env, stdin=subprocess.DEVNULL, capture_output=True)
    os.remove(ini)
    os.close(controller)
    os.close(device)
    held, children, under_lock = False, 0, 0
    with open(trace) as calls:
        for call in calls:
            if "LOCK_EX" in call:
                held = True
            elif "LOCK_UN" in call:
                held = False
            elif "clone" in call or "fork(" in call:
                children += 1
                under_lock += held
    check(results, "a device wired to a UART is asked in a child while the run holds no lock",
          children >= 1 and under_lock == 0, f"{children} children, {under_lock} under the lock")


def stopped_terminal_holds_nothing(machine, results, work):
    """Output to a terminal stopped with Ctrl-S blocks: the run's change is stored and another's goes in at once."""
    if not shutil.which("tmux"):
        print("skip the stopped terminal: no tmux")
        return
    for run in [("kelvo",), ("zolma", "/7")]:
        machine.panel("reset")
        program = " ".join(machine.command(*run))
        with Pane("stopped", f"stty ixon; read go; {program}; echo exit=$?; exec sleep 60", work,
                  machine=os.path.basename(machine.directory)) as pane:
            time.sleep(0.3)
            pane.keys("C-s", "Enter")
            time.sleep(0.5)
            done, seconds = timed(machine, "batkit", "pic", "00")
            # Output going again; the key-code display ends at Esc.
            pane.keys("C-q", "Escape")
            ended = pane.wait_for("exit=0")
        check(results, f"{' '.join(run)} on a terminal stopped with Ctrl-S: another run's change is stored at once",
              done.returncode == 0 and seconds < 1.5 and ended and machine.panel("pic") == "00",
              f"exit {done.returncode} after {seconds:.2f} s, {done.stderr!r}; {pane.text()}")


def process_state(pid):
    with open(f"/proc/{pid}/stat") as stat:
        return stat.read().rsplit(")", 1)[1].split()[0]


def stop_waits_for_the_store(machine, results):
    """Ctrl-Z while a run waits for the lock: it stops only once its change is stored, and the PC is free."""
    outcomes = []
    for n in range(REPEATS):
        machine.panel("reset")
        pointer = f"{n + 1:04X}:0062"
        directory = os.open(machine.directory, os.O_RDONLY | os.O_DIRECTORY)
        fcntl.flock(directory, fcntl.LOCK_EX)
        # A process group of its own in this session, which job control stops.
        run = subprocess.Popen(machine.command("batkit", "vector", "62", pointer), env=machine.env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, process_group=0)
        time.sleep(0.3)
        run.send_signal(signal.SIGTSTP)
        time.sleep(0.2)
        os.close(directory)
        end = time.monotonic() + 5
        while process_state(run.pid) != "T" and time.monotonic() < end:
            time.sleep(0.02)
        stopped = process_state(run.pid)
        stored = machine.panel("vector", "62")
        other, seconds = timed(machine, "batkit", "pic", "00")
        run.send_signal(signal.SIGCONT)
        outcomes.append((stopped, stored == pointer, other.returncode, round(seconds, 2), run.wait(timeout=10)))
    check(results, f"a run stopped while it waits for the lock stops after its store, the PC free, {REPEATS} times",
          all(o[:3] == ("T", True, 0) and o[3] < 1.5 and o[4] == 0 for o in outcomes),
          f"(state, stored, other's exit, its seconds, exit) {outcomes}")


def pause_among_writers(machine, results):
    """kelvo /P 2 with 8 runs changing the PC all the while: it ends on its deadline."""
    machine.panel("reset")
    writer = 'while :; do "$0" pic 00; "$0" pic FF; done'
    lasted = []
    for _ in range(REPEATS):
        writers = [subprocess.Popen(["sh", "-c", writer, machine.command("batkit")[0]], env=machine.env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) for _ in range(8)]
        start = time.monotonic()
        pause = machine.run("kelvo", "/P", "2")
        lasted.append((pause.returncode, round(time.monotonic() - start, 2)))
        for run in writers:
            run.kill()
            run.wait()
    check(results, f"kelvo /P 2 among 8 writers ends before 3 s, {REPEATS} times",
          all(code == 0 and seconds < 3 for code, seconds in lasted), f"(exit, seconds) {lasted}")


def machine_ini_changed_meanwhile(machine, results):
    ini = os.path.join(machine.directory, "machine.ini")
    for long_run in [("parven", "1"), ("kelvo", "/P", "4")]:
        outcomes = []
        for _ in range(REPEATS):
            if os.path.exists(ini):
                os.remove(ini)
            machine.panel("reset")
            running = subprocess.Popen(machine.command(*long_run), env=machine.env, stdin=subprocess.PIPE,
                                       stdout=subprocess.DEVNULL, start_new_session=True)
            time.sleep(0.3)
            with open(ini, "w") as file:
                file.write("[serial]\n3E8 = 16550\n")
            written = machine.run("batkit", "uart", "3F8", "SCR=66").returncode
            time.sleep(0.3)
            outcomes.append((written, machine.panel("uart", "3F8").split()[-1]))
            running.kill()
            running.wait()
        os.remove(ini)
        check(results, f"{' '.join(long_run)} running as machine.ini adds a UART: a change made then stays, "
              f"{REPEATS} times", all(o == (0, "SCR=66") for o in outcomes), f"(exit, SCR) {outcomes}")


def moved_machine_directory(machine, results, work):
    """The machine directory moved away and a new PC put at its path: a monitor started before keeps to the old."""
    home = os.path.join(work, "moved")
    old_pc = Machine(machine.bindir, os.path.join(home, "pc"))
    os.makedirs(old_pc.directory)
    old_pc.panel("reset")
    output = os.path.join(home, "monitor")
    with open(output, "w") as out:
        monitor = subprocess.Popen(old_pc.command("parven", "1"), env=old_pc.env, stdin=subprocess.PIPE, stdout=out,
                                   start_new_session=True)
    time.sleep(0.3)
    os.rename(old_pc.directory, os.path.join(home, "pc.old"))
    os.makedirs(old_pc.directory)
    with open(os.path.join(old_pc.directory, "machine.ini"), "w") as file:
        file.write("[serial]\n3F8 = 8250\n")
    old_pc.run("batkit", "uart", "3F8", "MCR=0B", "DSR=1", "CTS=1", "DCD=1")
    time.sleep(0.4)
    new_msr = old_pc.panel("uart", "3F8").split()[7]
    monitor.communicate(b"x", timeout=10)
    with open(output, newline="") as out:
        lines = {line.strip() for line in out.read().split("\r") if line.strip()}
    check(results, "a monitor of a PC moved away leaves the new PC's delta bits", new_msr == "MSR=BB", new_msr)
    check(results, "and never shows the new PC's lines", len(lines) == 1, f"lines: {lines}")


def as_nobody(command, **options):
    return subprocess.Popen(["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"] + command,
                            **options)


def second_user_possible(bindir, work):
    if os.geteuid() != 0 or not shutil.which("setpriv"):
        return False
    probe = as_nobody(["test", "-x", bindir], cwd=work)
    return probe.wait() == 0


def host_paths_need_no_pc(machine, results, work):
    env = {k: v for k, v in os.environ.items() if k not in ("HOME", "BATKIT_MACHINE", "XDG_STATE_HOME")}
    os.makedirs(os.path.join(work, "paths"))
    newer, older = os.path.join(work, "paths", "newer"), "/etc/passwd"
    open(newer, "w").close()
    run = as_nobody([os.path.join(machine.bindir, "falmer"), newer, older], env=env, cwd="/",
                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    out, errors = run.communicate(timeout=10)
    check(results, "falmer on host paths as a user without a home answers, exit 0",
          (run.returncode, errors) == (0, "") and "is newer than" in out, f"exit {run.returncode}, {out!r} {errors!r}")


def private_machine_directory(machine, results, work):
    state_home = os.path.join(work, "private", "state")
    env = dict(machine.env, XDG_STATE_HOME=state_home)
    del env["BATKIT_MACHINE"]
    subprocess.run(machine.command("batkit", "pic"), env=env, capture_output=True)
    modes = [oct(os.stat(path).st_mode & 0o777) if os.path.exists(path) else None
             for path in (state_home, os.path.join(state_home, "batkit"))]
    check(results, "the machine directory and the parents a run makes are private", modes == ["0o700", "0o700"],
          f"modes {modes}")
    shared = os.path.join(work, "shared")
    os.makedirs(shared)
    os.chmod(shared, 0o777)
    subprocess.run(machine.command("batkit", "pic", "00"), env=dict(machine.env, BATKIT_MACHINE=shared),
                   capture_output=True)
    check(results, "a PC meant to be shared keeps its directory's own permissions",
          os.stat(shared).st_mode & 0o777 == 0o777)


def another_users_lock(machine, results, work):
    shared = os.path.join(work, "shared")
    holder = as_nobody([sys.executable, "-c", "import fcntl, os, sys; d = os.open(sys.argv[1], os.O_RDONLY); "
                        "fcntl.flock(d, fcntl.LOCK_EX); print(flush=True); sys.stdin.read()", shared],
                       stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    holder.stdout.readline()
    refused = subprocess.run(machine.command("zolma", "C"), env=dict(machine.env, BATKIT_MACHINE=shared),
                             stdin=subprocess.DEVNULL, capture_output=True, text=True)
    holder.communicate(b"")
    check(results, "a lock held by another user: the refusal names that user and the wait",
          refused.returncode == 1 and "a run of another user, nobody, has held the machine directory's lock for all "
          "of the 10 seconds waited" in refused.stderr, f"exit {refused.returncode}, {refused.stderr!r}")


def main():
    bindir = os.path.abspath(sys.argv[1])
    results = []
    with tempfile.TemporaryDirectory(prefix="batkit-holds-") as work:
        machine = Machine(bindir, os.path.join(work, "machine"))
        os.makedirs(machine.directory)
        blocked_output_holds_nothing(machine, results)
        stop_waits_for_the_store(machine, results)
        child_asked_outside_the_lock(machine, results, work)
        stopped_terminal_holds_nothing(machine, results, work)
        pause_among_writers(machine, results)
        machine_ini_changed_meanwhile(machine, results)
        moved_machine_directory(machine, results, work)
        private_machine_directory(machine, results, work)
        os.chmod(work, 0o755)
        if second_user_possible(bindir, work):
            host_paths_need_no_pc(machine, results, work)
            another_users_lock(machine, results, work)
        else:
            print("skip the runs as a second user: not root, no setpriv, or the programs out of its reach")
    print(f"{sum(results)} passed, {len(results) - sum(results)} failed")
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
