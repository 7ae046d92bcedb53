"""The third machine the DOS case tables run on: the FreeDOS kernel on QEMU's PC (Debian's
qemu-system-x86: SeaBIOS, 16550A UARTs, i8042, MC146818, PIT, VGA), booted from a copy of FreeDOS's boot
diskette whose CONFIG.SYS and AUTOEXEC.BAT are the runner's.

A real DOS kernel gives its drive letters at boot, from the hard disks it
finds, so each case has a session of its own: its drives C:, D:, ... are
FAT disk images made from its directories (tests/fat_images.py), the
runner's drive is the hard disk after them, and what the disks hold at the
end is read back into the directories. The batch file ends the session
through QEMU's isa-debug-exit port. tests/README.md has what this machine
does differently from DOSBox.
"""
import os
import shutil
import socket
import subprocess
import tempfile
import time

import dos_fixture
import dos_hardware
import hardware_words
import fat_images
from dos_emulators import CONTROL_DRIVE

# The environment variable that names FreeDOS's boot diskette when the tests run.
IMAGE_VARIABLE = "BATKIT_FREEDOS_IMAGE"
# QEMU's PC has four IDE hard disks; the runner takes the last of a session's.
HARD_DISKS = 4
# mov dx, 0F4h; mov al, 0; out dx, al; int 20h: QEMU ends with status 0 * 2 + 1.
POWER_OFF = bytes.fromhex("BAF400B000EECD20")
POWERED_OFF = 1
# The diskette drive's interrupt line's bit in the PIC's mask.
DISKETTE_LINE = 0x40
# The interrupt lines the BIOS gives each UART slot.
UART_IRQS = {0x3F8: 4, 0x2F8: 3, 0x3E8: 4, 0x2E8: 3}

# No boot menu or its delay; BREAK=OFF as DOSBox has it, so that a Ctrl-C typed ahead is the program's to
# read rather than taken by DOS at its next call.
CONFIG_SYS = "SWITCHES=/F /N\r\nBREAK=OFF\r\nFILES=40\r\nBUFFERS=20\r\nLASTDRIVE=Z\r\n" \
             "SHELL=A:\\COMMAND.COM A:\\ /E:1024 /P\r\n"
# The batch file is started, not called, and ends the session itself: FreeCOM would read AUTOEXEC.BAT
# again after a CALL, and a case may mask the diskette's interrupt line (IRQ6) in the PIC.
AUTOEXEC_BAT = "@ECHO OFF\r\n{drive}:\r\n{drive}:\\FIXTURE.COM {drive}:\\{booted}\r\n{drive}:\\RUN.BAT\r\n"
# Now and then, on a busy machine, the kernel never gets past InitDisk; AUTOEXEC.BAT writes a mark to port
# E9h, and a session that has not written it in BOOT_SECONDS is booted again.
BOOTED = b"B"
BOOTED_STEPS = "BOOTED.FIX"
DEBUG_PORT = 0xE9
BOOT_SECONDS = 15
BOOT_ATTEMPTS = 3


def case_disks(drives):
    """The (letter, directory) of a case's drives that are there, in letter order."""
    return [(letter, path) for letter, path in sorted(drives.items()) if os.path.isdir(path)]


def image_skip_reason(image):
    """Why the FreeDOS tables cannot run, or None."""
    if not image:
        return f"{IMAGE_VARIABLE} names no FreeDOS boot diskette"
    if not os.path.isfile(image):
        return f"{IMAGE_VARIABLE} names {image}, which is not there"
    return None


class FreeDOS:
    """FreeDOS under QEMU: a session per case, the case's drives as disk images."""
    name = "freedos"
    processors = {""}
    cases_per_session = 1

    def __init__(self, qemu, image, tools):
        self.qemu, self.image, self.tools = qemu, os.path.abspath(image), os.path.abspath(tools)
        self.booted = None

    def machine_line(self, line):
        """A case's setup or hardware line for this machine: DOSBox's default serial handler is the
        kernel's own stub of that vector (at F000:1060 SeaBIOS holds data, so an interrupt there would hang
        the machine), and the diskette's line (IRQ6) stays as the machine has it in the PIC, since FreeDOS
        reads the diskette through it."""
        device, address, pairs = hardware_words.parse_line(line)
        vectors, mask = self.boot_state()
        if device == "vector" and pairs[0][1] == dos_hardware.DOSBOX_SERIAL_VECTOR and address in vectors:
            return f"vector {address:02X} {vectors[address] >> 16:04X}:{vectors[address] & 0xFFFF:04X}"
        if device == "pic" and pairs[0][1] is not None:
            return f"pic {pairs[0][1] & ~DISKETTE_LINE | mask & DISKETTE_LINE:02X}"
        return line

    @staticmethod
    def mount_lines(work, drives):
        return []

    @staticmethod
    def unmount_lines(drives):
        return []

    @staticmethod
    def errorlevel_line(path):
        # FreeCOM's own variable; LEVEL.BAT's 255 tests take it 0.4 s a step.
        return f"ECHO %ERRORLEVEL% > {path}"

    @staticmethod
    def control_letter(drives):
        return chr(ord("C") + len(case_disks(drives)))

    @staticmethod
    def drive_refusal(drives):
        letters = [letter for letter, _ in case_disks(drives)]
        if letters != [chr(ord("C") + n) for n in range(len(letters))]:
            return "FreeDOS gives its hard disks the letters from C: on without gaps, A: being the diskette it boots from"
        if len(letters) >= HARD_DISKS:
            return f"QEMU's PC has {HARD_DISKS} hard disks, one of them the runner's"
        return None

    def boot_diskette(self, path, letter):
        shutil.copy(self.image, path)
        os.chmod(path, 0o644)
        autoexec = AUTOEXEC_BAT.format(drive=letter, booted=BOOTED_STEPS)
        for name, text in (("CONFIG.SYS", CONFIG_SYS), ("AUTOEXEC.BAT", autoexec)):
            source = path + "." + name
            with open(source, "w", newline="") as f:
                f.write(text)
            fat_images.mtools("mcopy", "-o", "-i", path, source, "::" + name)

    def command(self, session, disks, lines, clock):
        command = [self.qemu, "-display", "none", "-no-user-config", "-nodefaults", "-machine", "pc", "-m", "16",
                   "-vga", "std", "-boot", "a", "-rtc", f"base={clock}",
                   "-drive", f"file={os.path.join(session, 'A.IMG')},format=raw,if=floppy,index=0",
                   "-device", "isa-debug-exit,iobase=0xf4,iosize=0x04"]
        for index, disk in enumerate(disks):
            command += ["-drive", f"file={disk},format=raw,if=ide,index={index}"]
        for number, (base, terminal) in enumerate(lines.items()):
            command += ["-chardev", f"serial,id=uart{number},path={terminal}",
                        "-device", f"isa-serial,iobase={base:#x},irq={UART_IRQS[base]},chardev=uart{number}"]
        return command

    def run(self, work, entries, seconds, slots, processor):
        """Runs a session of the one case `entries` holds; what to say of it when it was cut off."""
        (entry,) = entries
        outcome = self.session(work, case_disks(entry.settings[0]), entry.letter, seconds, slots)
        return outcome or "the session ended before the case"

    def session(self, work, drives, letter, seconds, slots, alongside=None, clock="utc"):
        """Boots with the directories `drives` (letter, directory) as hard disks and the runner's directory
        after them as drive `letter`, runs its RUN.BAT and puts back what the disks hold; what went wrong, or
        None. `alongside`, where given, is called while the machine runs with a Monitor on QEMU's monitor
        and the bytes written to port E9h. The machine's clock starts at `clock` (QEMU's -rtc base)."""
        control = os.path.join(work, CONTROL_DRIVE)
        shutil.copy(os.path.join(self.tools, "FIXTURE.COM"), control)
        with open(os.path.join(control, "POWEROFF.COM"), "wb") as f:
            f.write(POWER_OFF)
        with open(os.path.join(control, BOOTED_STEPS), "wb") as f:
            f.write(dos_fixture.out_port(DEBUG_PORT, BOOTED[0]) + dos_fixture.END_STEPS)
        with open(os.path.join(control, "RUN.BAT"), "a", newline="") as f:
            f.write(f"{letter}:\\POWEROFF.COM\r\n")
        drives = drives + [(letter, control)]
        session = os.path.join(work, "qemu")
        for _ in range(BOOT_ATTEMPTS):
            booted, outcome = self.boot(session, drives, letter, seconds, slots, alongside, clock)
            if booted:
                break
        for (drive, directory) in drives:
            fat_images.read_back(os.path.join(session, drive + ".IMG"), directory)
        shutil.rmtree(session)
        return outcome

    def boot(self, session, drives, letter, seconds, slots, alongside, clock):
        """One boot of the session: whether the kernel came up to AUTOEXEC.BAT, and what went wrong."""
        shutil.rmtree(session, ignore_errors=True)
        os.makedirs(session)
        disks = [os.path.join(session, drive + ".IMG") for drive, _ in drives]
        for disk, (_, directory) in zip(disks, drives):
            fat_images.make_disk(disk, directory)
        self.boot_diskette(os.path.join(session, "A.IMG"), letter)
        monitor = Monitor(os.path.join(session, "monitor"), os.path.join(session, "debugcon"))
        # Each UART on a pseudo-terminal, whose modem inputs a UART reads off, as DOSBox's dummy ones give
        # them after their first read (QEMU's null back end reads CTS, DSR and DCD on).
        terminals = {base: os.openpty() for base in slots if base}
        lines = {base: os.ttyname(pair[1]) for base, pair in terminals.items()}
        command = self.command(session, disks, lines, clock) + ["-debugcon", f"file:{monitor.debug_path}"]
        if alongside:
            command += ["-monitor", f"unix:{monitor.socket_path},server,nowait"]
        machine = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        booted = False
        try:
            monitor.wait_for_mark(BOOTED, BOOT_SECONDS)
            booted = True
            if alongside:
                alongside(monitor)
            status = machine.wait(timeout=seconds)
            outcome = None if status == POWERED_OFF else f"QEMU ended with status {status}"
        except (subprocess.TimeoutExpired, TimeoutError, OSError) as e:
            outcome = f"QEMU was stopped: {e}"
        finally:
            if machine.poll() is None:
                machine.kill()
                machine.wait()
            monitor.close()
            for pair in terminals.values():
                os.close(pair[0])
                os.close(pair[1])
        return booted, outcome

    def boot_state(self):
        """The serial lines' vectors (by number) and the PIC's mask as the machine boots, measured once."""
        if self.booted is None:
            with tempfile.TemporaryDirectory(prefix="batkit-freedos-boot-") as work:
                control = os.path.join(work, CONTROL_DRIVE)
                os.makedirs(control)
                steps = b"".join(dos_fixture.read_vector(n) for n in dos_hardware.SERIAL_VECTORS)
                with open(os.path.join(control, "BOOT.FIX"), "wb") as f:
                    f.write(steps + dos_fixture.in_port(0x21) + dos_fixture.write_dump("C:\\BOOT.DAT") +
                            dos_fixture.END_STEPS)
                with open(os.path.join(control, "RUN.BAT"), "w", newline="") as f:
                    f.write("@ECHO OFF\r\nC:\\FIXTURE.COM C:\\BOOT.FIX\r\n")
                problem = self.session(work, [], "C", 30, (0x3F8, 0, 0, 0))
                try:
                    with open(os.path.join(control, "BOOT.DAT"), "rb") as f:
                        dump = f.read()
                except OSError:
                    dump = b""
                if problem or len(dump) != 9:
                    raise SystemExit(f"FreeDOS did not boot to read its vectors: {problem}")
            # Each vector as the lines name it: the segment in the high word, after the offset in the dump.
            self.booted = {n: int.from_bytes(dump[4 * i:4 * i + 4], "little")
                           for i, n in enumerate(dos_hardware.SERIAL_VECTORS)}, dump[8]
        return self.booted


class Monitor:
    """QEMU's human monitor over a Unix socket, and the bytes the guest wrote to port E9h, for a session
    that a test drives while it runs."""

    def __init__(self, socket_path, debug_path):
        self.socket_path, self.debug_path = socket_path, debug_path
        self.connection = None

    def wait_for_mark(self, mark, seconds=30):
        """Waits until the guest has written `mark` to port E9h."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            try:
                with open(self.debug_path, "rb") as f:
                    if mark in f.read():
                        return
            except FileNotFoundError:
                pass
            time.sleep(0.02)
        raise TimeoutError(f"the guest never wrote {mark!r} to port E9h")

    def command(self, line):
        """Gives the monitor one command and waits for its prompt again."""
        if self.connection is None:
            self.connection = socket.socket(socket.AF_UNIX)
            self.connection.settimeout(10)
            self.connection.connect(self.socket_path)
            self.read_to_prompt()
        self.connection.sendall(line.encode() + b"\n")
        return self.read_to_prompt()

    def close(self):
        if self.connection is not None:
            self.connection.close()
            self.connection = None

    def read_to_prompt(self):
        answer = b""
        while not answer.endswith(b"(qemu) "):
            part = self.connection.recv(4096)
            if not part:
                raise OSError("QEMU's monitor closed")
            answer += part
        return answer.decode("latin-1")
