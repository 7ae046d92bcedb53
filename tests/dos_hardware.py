"""Small DOS programs that set up and read back the serial hardware of a case.

A case's `setup` and `hardware` lines are written as the front panel's
commands (`batkit uart 3F8 LCR=1B DLL=01`, `batkit pic E8`, `batkit bda 04
E8`, `batkit vector 0C F000:1060`): under DOSBox they become tiny .COM programs that write the same values
through the ports and the BIOS data area before PARVEN runs, and read them
back afterwards into a file, one byte per value named.
"""
# Where DOSBox puts the UARTs of its serial1 to serial4 lines.
DOSBOX_SLOTS = (0x3F8, 0x2F8, 0x3E8, 0x2E8)
# The serial lines' interrupt vectors (IRQ3, IRQ4) and where DOSBox starts them.
SERIAL_VECTORS = (0x0B, 0x0C)
DOSBOX_SERIAL_VECTOR = 0xF0001060

# Registers as the panel names them: offset from the base, and whether DLAB must be set.
REGISTERS = {"DLL": (0, True), "DLM": (1, True), "IER": (1, False), "IIR": (2, False), "LCR": (3, False),
             "MCR": (4, False), "LSR": (5, False), "MSR": (6, False), "SCR": (7, False)}
# What a program can write through the ports (the others are read-only or the far end's).
WRITABLE = {"DLL", "DLM", "IER", "LCR", "MCR", "SCR"}

PROGRAM_ORIGIN = 0x100
END_PROGRAM = b"\xB8\x00\x4C\xCD\x21"  # mov ax,4C00h; int 21h


def word(value):
    return bytes([value & 0xFF, value >> 8 & 0xFF])


def mov_dx(port):
    return b"\xBA" + word(port)


def with_divisor_latch(base, dlab, code):
    """The code, with the divisor latch bit of the line control register set around it where `dlab`."""
    if not dlab:
        return code
    # in al, dx; mov ah, al; or al, 80h; out dx, al ... mov al, ah; out dx, al
    line_control = mov_dx(base + 3)
    return line_control + b"\xEC\x88\xC4\x0C\x80\xEE" + code + line_control + b"\x88\xE0\xEE"


def write_register(base, name, value):
    offset, dlab = REGISTERS[name]
    # mov al, value; out dx, al
    return with_divisor_latch(base, dlab, mov_dx(base + offset) + b"\xB0" + bytes([value]) + b"\xEE")


def read_register(base, name):
    """Reads one register into [ES:DI] (stosb)."""
    offset, dlab = REGISTERS[name]
    return with_divisor_latch(base, dlab, mov_dx(base + offset) + b"\xEC\xAA")  # in al, dx; stosb


def with_data_area(code):
    # push ds; mov ax, 0040h; mov ds, ax; ...; pop ds
    return b"\x1E\xB8\x40\x00\x8E\xD8" + code + b"\x1F"


def write_data_area(offset, value):
    return with_data_area(b"\xC6\x06" + word(offset) + bytes([value]))


def read_data_area(offset):
    return with_data_area(b"\xA0" + word(offset)) + b"\xAA"


def parse_line(line):
    """A panel command as (device, address, [(name, value or None)])."""
    words = line.split()
    if words[0] == "uart":
        pairs = [w.partition("=") for w in words[2:]]
        return "uart", int(words[1], 16), [(n.upper(), int(v, 16) if v else None) for n, _, v in pairs]
    if words[0] == "pic":
        return "pic", 0x21, [("MASK", int(words[1], 16) if len(words) > 1 else None)]
    if words[0] == "bda":
        return "bda", int(words[1], 16), [("BYTE", int(words[2], 16) if len(words) > 2 else None)]
    if words[0] == "vector":
        return "vector", int(words[1], 16), [("VECTOR", int(words[2].replace(":", ""), 16) if len(words) > 2 else None)]
    raise ValueError(f"no such panel command: {line}")


def value_size(device):
    """The bytes a dump holds of one value: a vector's offset and segment, else one byte."""
    return 4 if device == "vector" else 1


def set_vector(number, value):
    # mov ax, 25nnh; mov dx, offset; push ds; mov cx, segment; mov ds, cx; int 21h; pop ds
    return (b"\xB8" + bytes([number, 0x25]) + mov_dx(value & 0xFFFF) + b"\x1E\xB9" + word(value >> 16)
            + b"\x8E\xD9\xCD\x21\x1F")


def read_vector(number):
    """Stores a vector's offset and segment at [ES:DI] (stosw twice)."""
    # mov ax, 35nnh; push es; int 21h; mov ax, bx; mov dx, es; pop es; stosw; mov ax, dx; stosw
    return b"\xB8" + bytes([number, 0x35]) + b"\x06\xCD\x21\x89\xD8\x8C\xC2\x07\xAB\x89\xD0\xAB"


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


def power_on_code(slots):
    """Puts the serial hardware back as DOSBox starts it: a case never meets another's settings."""
    code = b""
    for base in slots:
        if not base:
            continue
        for name, value in (("LCR", 0x03), ("DLL", 0x0C), ("DLM", 0x00), ("IER", 0x00), ("MCR", 0x00),
                            ("SCR", 0x00)):
            code += write_register(base, name, value)
        code += mov_dx(base + 2) + b"\xB0\x00\xEE"  # FIFOs off
        for offset in (0, 0, 5, 6):  # received data, line and modem status conditions taken
            code += mov_dx(base + offset) + b"\xEC"
    code += mov_dx(0x21) + b"\xB0\xF8\xEE"
    for number in SERIAL_VECTORS:
        code += set_vector(number, DOSBOX_SERIAL_VECTOR)
    for slot, base in enumerate(slots):
        code += write_data_area(2 * slot, base & 0xFF) + write_data_area(2 * slot + 1, base >> 8)
    return code


def setup_program(slots, lines):
    """A .COM program: the hardware at power-on (unless `slots` is None), then each setup line in turn."""
    code = b"" if slots is None else power_on_code(slots)
    for line in lines:
        device, address, pairs = parse_line(line)
        for name, value in pairs:
            if device == "uart":
                code += write_register(address, name, value)
            elif device == "pic":
                code += mov_dx(0x21) + b"\xB0" + bytes([value]) + b"\xEE"
            elif device == "vector":
                code += set_vector(address, value)
            else:
                code += write_data_area(address, value)
    return code + END_PROGRAM


def values_named(lines):
    """The (line, name, size) of every value the check lines name, in the order the dump reads them."""
    return [(line, name, value_size(parse_line(line)[0])) for line in lines for name, _ in parse_line(line)[2]]


def dump_size(lines):
    return sum(size for _, _, size in values_named(lines))


def dump_program(lines, path):
    """A .COM program that reads every value the check lines name and writes them, a byte each, to `path`."""
    reads = b""
    for line in lines:
        device, address, pairs = parse_line(line)
        for name, _ in pairs:
            if device == "uart":
                reads += read_register(address, name)
            elif device == "pic":
                reads += mov_dx(0x21) + b"\xEC\xAA"
            elif device == "vector":
                reads += read_vector(address)
            else:
                reads += read_data_area(address)
    count = dump_size(lines)

    def program(buffer, name):
        return (b"\xFC\xBF" + word(buffer) + reads
                + b"\xB4\x3C\x31\xC9" + mov_dx(name) + b"\xCD\x21\x89\xC3"  # create; bx = handle
                + b"\xB4\x40\xB9" + word(count) + mov_dx(buffer) + b"\xCD\x21"  # write
                + b"\xB4\x3E\xCD\x21" + END_PROGRAM)  # close; exit

    size = len(program(0, 0))
    name_at = PROGRAM_ORIGIN + size
    buffer_at = name_at + len(path) + 1
    return program(buffer_at, name_at) + path.encode() + b"\x00" + bytes(count)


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

