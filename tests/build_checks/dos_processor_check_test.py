#!/usr/bin/env python3
"""dos_processor_check_test.py PROGRAM.elf PROGRAM.COM: the DOS start-up's
processor check, from _start (the program's entry, offset 100h) to
processor_checked (found in the ELF file the .COM program was taken from).

1. It uses only instructions an 8086 has, so that an 8086 or a 286 reaches
   the refusal instead of an instruction it cannot run.
2. Run on a small model of each processor (how FLAGS bits 12 to 15 behave,
   whether a coprocessor answers FNINIT, FNSTSW and FNSTCW), it refuses an
   8086, a 286 and a 386 without a coprocessor with its one line and exit
   code 255, and lets a 386 with one go on to processor_checked."""
import re
import subprocess
import sys

# Opcodes and prefixes that the 8086 lacks: two-byte opcodes, FS and GS,
# operand and address size, and the 186's additions.
NOT_8086 = {0x0F, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B,
            0x6C, 0x6D, 0x6E, 0x6F, 0xC0, 0xC1, 0xC8, 0xC9, 0xF1}
PREFIXES = {0x26, 0x2E, 0x36, 0x3E, 0xF0, 0xF2, 0xF3}

REFUSAL = b"This program needs a 386 with a maths coprocessor.\r\n"

# What POPF leaves of FLAGS bits 12 to 15: an 8086 has them all set, a 286
# in real mode all clear, a 386 lets bits 12 to 14 change (15 stays clear);
# in virtual-8086 mode a memory manager keeps IOPL (bits 12 and 13) at 3.
# name, bits always set, bits that follow POPF, coprocessor, the outcome
PROCESSORS = [
    ("8086", 0xF000, 0x0FFF, False, ("ends with exit code 255", REFUSAL)),
    ("8086 with an 8087", 0xF000, 0x0FFF, True, ("ends with exit code 255", REFUSAL)),
    ("286", 0x0000, 0x0FFF, False, ("ends with exit code 255", REFUSAL)),
    ("286 with a 287", 0x0000, 0x0FFF, True, ("ends with exit code 255", REFUSAL)),
    ("386 without a coprocessor", 0x0000, 0x7FFF, False, ("ends with exit code 255", REFUSAL)),
    ("386 with a coprocessor", 0x0000, 0x7FFF, True, ("goes on", b"")),
    ("386 with a coprocessor in virtual-8086 mode", 0x3000, 0x4FFF, True, ("goes on", b"")),
]

ZF, CF = 0x40, 0x01


def symbols(elf):
    table = {}
    for line in subprocess.run(["nm", elf], capture_output=True, text=True, check=True).stdout.splitlines():
        fields = line.split()
        if len(fields) == 3:
            table[fields[2]] = int(fields[0], 16)
    return table


def com_memory(program):
    """The program's segment as DOS loads it: the image from offset 100h on."""
    with open(program, "rb") as f:
        image = f.read()
    memory = bytearray(0x10000)
    memory[0x100:0x100 + len(image)] = image
    return memory


def only_8086_instructions(elf, start, stop):
    listing = subprocess.run(["objdump", "-d", "-m", "i8086", f"--start-address={start}",
                              f"--stop-address={stop}", elf], capture_output=True, text=True, check=True).stdout
    count, failures = 0, []
    for line in listing.splitlines():
        match = re.match(r"\s*([0-9a-f]+):\t((?:[0-9a-f]{2} )+)\s*\t?(.*)", line)
        if not match:
            continue
        count += 1
        code = [int(b, 16) for b in match[2].split()]
        if next((b for b in code if b not in PREFIXES), None) in NOT_8086:
            failures.append(f"{match[1]}h: {match[3]} ({match[2].strip()}) needs more than an 8086")
    if count < 10:
        failures.append(f"only {count} instructions before processor_checked: the listing was not read")
    return failures


def signed_byte(value):
    return (value ^ 0x80) - 0x80


class Machine:
    """The registers, flags and memory of a .COM program at its start, and
    the few instructions that the check and its refusal are made of."""

    def __init__(self, memory, flags_set, flags_kept, coprocessor):
        self.flags_set, self.flags_kept, self.coprocessor = flags_set, flags_kept, coprocessor
        self.memory = bytearray(memory)
        self.ax = self.cx = self.dx = 0
        self.sp, self.ip, self.flags = 0xFFFE, 0x100, 0x0002 | flags_set
        self.status = self.control = 0
        self.output, self.exit_code = b"", None

    def byte(self):
        self.ip += 1
        return self.memory[self.ip - 1]

    def word(self):
        return self.byte() | self.byte() << 8

    def read(self, address):
        return self.memory[address] | self.memory[address + 1] << 8

    def write(self, address, value):
        self.memory[address:address + 2] = bytes([value & 0xFF, value >> 8])

    def push(self, value):
        self.sp -= 2
        self.write(self.sp, value)

    def pop(self):
        self.sp += 2
        return self.read(self.sp - 2)

    def set_flags(self, zero, carry=False):
        self.flags = self.flags & ~(ZF | CF) | (ZF if zero else 0) | (CF if carry else 0)

    def compare(self, a, b):
        self.set_flags(a == b, a < b)

    def logic(self, value):
        self.set_flags(value == 0)
        return value

    def jump_if(self, condition):
        displacement = signed_byte(self.byte())
        if condition:
            self.ip = (self.ip + displacement) & 0xFFFF

    def step(self):
        at, opcode = self.ip, self.byte()
        modrm = self.memory[self.ip]
        if opcode == 0xFC:                                  # cld
            pass
        elif opcode == 0x9C:                                # pushf
            self.push(self.flags)
        elif opcode == 0x9D:                                # popf
            self.flags = self.pop() & self.flags_kept | self.flags_set | 0x0002
        elif opcode in (0x50, 0x51):                        # push %ax, %cx
            self.push(self.ax if opcode == 0x50 else self.cx)
        elif opcode == 0x58:                                # pop %ax
            self.ax = self.pop()
        elif opcode == 0x59:                                # pop %cx
            self.cx = self.pop()
        elif opcode == 0x89 and modrm == 0xC8:              # mov %cx,%ax
            self.ip += 1
            self.ax = self.cx
        elif opcode == 0x25:                                # and $imm,%ax
            self.ax = self.logic(self.ax & self.word())
        elif opcode == 0x0D:                                # or $imm,%ax
            self.ax = self.logic(self.ax | self.word())
        elif opcode == 0xA9:                                # test $imm,%ax
            self.logic(self.ax & self.word())
        elif opcode == 0x3D:                                # cmp $imm,%ax
            self.compare(self.ax, self.word())
        elif opcode == 0x83 and modrm == 0xF8:              # cmp $imm8,%ax
            self.ip += 1
            self.compare(self.ax, signed_byte(self.byte()) & 0xFFFF)
        elif opcode == 0x83 and modrm == 0x3E:              # cmpw $imm8,address
            self.ip += 1
            address = self.word()
            self.compare(self.read(address), signed_byte(self.byte()) & 0xFFFF)
        elif opcode == 0xC7 and modrm == 0x06:              # movw $imm,address
            self.ip += 1
            address = self.word()
            self.write(address, self.word())
        elif opcode == 0xA1:                                # mov address,%ax
            self.ax = self.read(self.word())
        elif opcode == 0xDB and modrm == 0xE3:              # fninit
            self.ip += 1
            if self.coprocessor:
                self.status, self.control = 0x0000, 0x037F
        elif opcode in (0xDD, 0xD9) and modrm == 0x3E:      # fnstsw, fnstcw address
            self.ip += 1
            address = self.word()
            if self.coprocessor:
                self.write(address, self.status if opcode == 0xDD else self.control)
        elif opcode in (0x74, 0x75, 0xEB):                  # je, jne, jmp
            self.jump_if(opcode == 0xEB or bool(self.flags & ZF) == (opcode == 0x74))
        elif opcode in (0xB8, 0xBA):                        # mov $imm,%ax / %dx
            value = self.word()
            self.ax, self.dx = (value, self.dx) if opcode == 0xB8 else (self.ax, value)
        elif opcode == 0xB4:                                # mov $imm,%ah
            self.ax = self.ax & 0xFF | self.byte() << 8
        elif opcode == 0xCD and modrm == 0x21:              # int $0x21
            self.ip += 1
            self.dos()
        else:
            raise RuntimeError(f"{at:X}h: opcode {opcode:02X} is none the check is expected to use")

    def dos(self):
        function = self.ax >> 8
        if function == 0x09:
            self.output += bytes(self.memory[self.dx:self.memory.index(b"$", self.dx)])
        elif function == 0x4C:
            self.exit_code = self.ax & 0xFF
        else:
            raise RuntimeError(f"DOS function {function:02X}h is none the check is expected to call")


def run_check(memory, processor, checked):
    machine = Machine(memory, *processor[1:4])
    for _ in range(200):
        if machine.ip == checked:
            return "goes on", machine.output
        machine.step()
        if machine.exit_code is not None:
            return f"ends with exit code {machine.exit_code}", machine.output
    return "runs on without end", machine.output


def main():
    elf, program = sys.argv[1:3]
    table = symbols(elf)
    start, checked = table.get("_start"), table.get("processor_checked")
    if start != 0x100 or checked is None or checked <= start:
        sys.exit(f"_start at {start}, processor_checked at {checked}: the check is not the entry")
    failures = only_8086_instructions(elf, start, checked)
    memory = com_memory(program)
    for processor in PROCESSORS:
        name, want = processor[0], processor[4]
        try:
            got = run_check(memory, processor, checked)
        except RuntimeError as error:
            got = (str(error), b"")
        if got == want:
            print(f"ok   {name}: {got[0]} {got[1]!r}")
        else:
            failures.append(f"{name}: {got[0]} {got[1]!r}, expected {want[0]} {want[1]!r}")
    for failure in failures:
        print(f"FAIL {failure}")
    sys.exit(1 if failures else 0)


main()
