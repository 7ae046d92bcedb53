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
import subprocess

import fat_images
from dos_emulators import CONTROL_DRIVE

# The runner's one free choice of where the image comes from.
IMAGE_VARIABLE = "BATKIT_FREEDOS_IMAGE"
# QEMU's PC has four IDE hard disks; the runner takes the last of a session's.
HARD_DISKS = 4
# mov dx, 0F4h; mov al, 0; out dx, al; int 20h: QEMU ends with status 0 * 2 + 1.
POWER_OFF = bytes.fromhex("BAF400B000EECD20")
POWERED_OFF = 1
# The interrupt lines the BIOS gives each UART slot.
UART_IRQS = {0x3F8: 4, 0x2F8: 3, 0x3E8: 4, 0x2E8: 3}

# No boot menu or its delay; BREAK=OFF as DOSBox has it, so that a Ctrl-C typed ahead is the program's to
# read rather than taken by DOS at its next call.
CONFIG_SYS = "SWITCHES=/F /N\r\nBREAK=OFF\r\nFILES=40\r\nBUFFERS=20\r\nLASTDRIVE=Z\r\n" \
             "SHELL=A:\\COMMAND.COM A:\\ /E:1024 /P\r\n"
# The batch file is started, not called, and ends the session itself: FreeCOM would read AUTOEXEC.BAT
# again after a CALL, and a case may mask the diskette's interrupt line (IRQ6) in the PIC.
AUTOEXEC_BAT = "@ECHO OFF\r\n{drive}:\r\n{drive}:\\RUN.BAT\r\n"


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
    # The kernel's own stubs stay in the serial lines' vectors.
    serial_vectors = None

    def __init__(self, qemu, image):
        self.qemu, self.image = qemu, os.path.abspath(image)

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
            return "FreeDOS gives its hard disks the letters from C: on without gaps, A: and B: being its diskettes"
        if len(letters) >= HARD_DISKS:
            return f"QEMU's PC has {HARD_DISKS} hard disks, one of them the runner's"
        return None

    def boot_diskette(self, path, letter):
        shutil.copy(self.image, path)
        os.chmod(path, 0o644)
        for name, text in (("CONFIG.SYS", CONFIG_SYS), ("AUTOEXEC.BAT", AUTOEXEC_BAT.format(drive=letter))):
            source = path + "." + name
            with open(source, "w", newline="") as f:
                f.write(text)
            fat_images.mtools("mcopy", "-o", "-i", path, source, "::" + name)

    def command(self, session, disks, slots):
        command = [self.qemu, "-display", "none", "-no-user-config", "-nodefaults", "-machine", "pc", "-m", "16",
                   "-vga", "std", "-boot", "a", "-rtc", "base=utc",
                   "-drive", f"file={os.path.join(session, 'A.IMG')},format=raw,if=floppy,index=0",
                   # A second diskette drive with nothing in it, so that B: is no phantom of A:.
                   "-drive", "if=floppy,index=1",
                   "-device", "isa-debug-exit,iobase=0xf4,iosize=0x04"]
        for index, disk in enumerate(disks):
            command += ["-drive", f"file={disk},format=raw,if=ide,index={index}"]
        for number, base in enumerate(slots):
            if base:
                command += ["-chardev", f"null,id=uart{number}",
                            "-device", f"isa-serial,iobase={base:#x},irq={UART_IRQS[base]},chardev=uart{number}"]
        return command

    def run(self, work, entries, seconds, slots, processor):
        """Runs a session of the one case `entries` holds; what to say of it when it was cut off."""
        (entry,) = entries
        control = os.path.join(work, CONTROL_DRIVE)
        with open(os.path.join(control, "POWEROFF.COM"), "wb") as f:
            f.write(POWER_OFF)
        with open(os.path.join(control, "RUN.BAT"), "a", newline="") as f:
            f.write(f"{entry.letter}:\\POWEROFF.COM\r\n")
        session = os.path.join(work, "qemu")
        shutil.rmtree(session, ignore_errors=True)
        os.makedirs(session)
        drives = case_disks(entry.settings[0]) + [(entry.letter, control)]
        disks = []
        for letter, directory in drives:
            disks.append(os.path.join(session, letter + ".IMG"))
            fat_images.make_disk(disks[-1], directory)
        self.boot_diskette(os.path.join(session, "A.IMG"), entry.letter)
        try:
            status = subprocess.run(self.command(session, disks, slots), stdin=subprocess.DEVNULL,
                                    capture_output=True, timeout=seconds).returncode
            outcome = None if status == POWERED_OFF else f"QEMU ended with status {status}"
        except subprocess.TimeoutExpired:
            outcome = f"QEMU was stopped after {seconds} s"
        for (_, directory), disk in zip(drives, disks):
            fat_images.read_back(disk, directory)
        shutil.rmtree(session)
        return outcome or "the session ended before the case"
