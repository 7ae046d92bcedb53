"""The serial hardware of a case on DOS: set up before the program runs and read back after it.

A case's `setup` and `hardware` lines are written as the front panel's
commands (tests/hardware_words.py): on DOS they become steps of the
runner's FIXTURE.COM (tests/dos_tools/fixture.S), which write the same
values through the ports and the BIOS data area before PARVEN runs, and read
them back afterwards into a file, one byte per value named (four for a
vector: its offset, then its segment).
"""
from dos_fixture import (in_port, latch_divisor, out_port, read_data_area, read_vector, set_vector,
                         unlatch_divisor, write_data_area, write_dump)
from hardware_words import REGISTERS, parse_line

# Where DOSBox puts the UARTs of its serial1 to serial4 lines.
DOSBOX_SLOTS = (0x3F8, 0x2F8, 0x3E8, 0x2E8)
# The serial lines' interrupt vectors (IRQ3, IRQ4) and where DOSBox starts them.
SERIAL_VECTORS = (0x0B, 0x0C)
DOSBOX_SERIAL_VECTOR = 0xF0001060

# What a program can write through the ports (the others are read-only or the far end's).
WRITABLE = {"DLL", "DLM", "IER", "LCR", "MCR", "SCR"}


def with_divisor_latch(base, dlab, steps):
    """The steps, with the divisor latch bit of the line control register set around them where `dlab`."""
    return latch_divisor(base + 3) + steps + unlatch_divisor(base + 3) if dlab else steps


def write_register(base, name, value):
    offset, dlab = REGISTERS[name]
    return with_divisor_latch(base, dlab, out_port(base + offset, value))


def read_register(base, name):
    offset, dlab = REGISTERS[name]
    return with_divisor_latch(base, dlab, in_port(base + offset))


def value_size(device):
    """The bytes a dump holds of one value: a vector's offset and segment, else one byte."""
    return 4 if device == "vector" else 1


def refusal(setup, hardware):
    """Why a case's setup or check lines cannot be done under DOSBox, or None."""
    for lines, possible in ((setup, WRITABLE), (hardware, REGISTERS)):
        for line in lines:
            device, _, pairs = parse_line(line)
            for name, _ in pairs:
                if device == "uart" and name not in possible:
                    return (f"{name} is set by the far end or as stored, which a program cannot do through the "
                            "ports of DOSBox's dummy UARTs")
    return None


# The PIC and the serial lines' vectors as DOSBox starts them, in the panel's words.
POWER_ON_LINES = ["pic F8"] + [f"vector {n:02X} {DOSBOX_SERIAL_VECTOR >> 16:04X}:{DOSBOX_SERIAL_VECTOR & 0xFFFF:04X}"
                               for n in SERIAL_VECTORS]


def power_on_steps(slots, machine_line):
    """Puts the serial hardware back as DOSBox starts it: a case never meets another's settings. The PIC and
    the vectors are set as `machine_line` makes DOSBox's lines for the machine."""
    steps = b""
    for base in slots:
        if not base:
            continue
        for name, value in (("LCR", 0x03), ("DLL", 0x0C), ("DLM", 0x00), ("IER", 0x00), ("MCR", 0x00),
                            ("SCR", 0x00)):
            steps += write_register(base, name, value)
        steps += out_port(base + 2, 0x00)  # FIFOs off
        for offset in (0, 0, 5, 6):  # received data, line and modem status conditions taken
            steps += in_port(base + offset)
    steps += setup_steps([machine_line(line) for line in POWER_ON_LINES])
    for slot, base in enumerate(slots):
        steps += write_data_area(2 * slot, base & 0xFF) + write_data_area(2 * slot + 1, base >> 8)
    return steps


def setup_steps(lines):
    """The steps that make each setup line true, in turn."""
    steps = b""
    for line in lines:
        device, address, pairs = parse_line(line)
        for name, value in pairs:
            if device == "uart":
                steps += write_register(address, name, value)
            elif device == "pic":
                steps += out_port(0x21, value)
            elif device == "vector":
                steps += set_vector(address, value)
            else:
                steps += write_data_area(address, value)
    return steps


def values_named(lines):
    """The (line, name, size) of every value the check lines name, in the order the dump reads them."""
    return [(line, name, value_size(parse_line(line)[0])) for line in lines for name, _ in parse_line(line)[2]]


def dump_size(lines):
    return sum(size for _, _, size in values_named(lines))


def dump_steps(lines, path):
    """The steps that read every value the check lines name, a byte each (a vector four), into the file `path`."""
    steps = b""
    for line in lines:
        device, address, pairs = parse_line(line)
        for name, _ in pairs:
            if device == "uart":
                steps += read_register(address, name)
            elif device == "pic":
                steps += in_port(0x21)
            elif device == "vector":
                steps += read_vector(address)
            else:
                steps += read_data_area(address)
    return steps + write_dump(path)


def check_dump(lines, dump):
    """The problems of a hardware dump against the values the check lines expect."""
    named = values_named(lines)
    if dump is None or len(dump) != dump_size(lines):
        return ["the hardware was not read back"]
    problems = []
    expected = [value for line in lines for _, value in parse_line(line)[2]]
    at = 0
    for (line, name, size), want in zip(named, expected):
        got = int.from_bytes(dump[at:at + size], "little")  # a vector: offset, then segment
        at += size
        if want is not None and want != got:
            problems.append(f"{line}: {name} is {got:0{2 * size}X}, expected {want:0{2 * size}X}")
    return problems


def serial_slots(ini_serial):
    """DOSBox's four slots (base address or 0) for the UARTs a machine.ini's [serial] names, or None."""
    present = set(ini_serial)
    if not present <= set(DOSBOX_SLOTS):
        return None
    return tuple(base if base in present else 0 for base in DOSBOX_SLOTS)


def dosbox_serial_lines(slots):
    return "\n".join(f"serial{n}={'dummy' if base else 'disabled'}" for n, base in enumerate(slots, 1))

