"""The files of steps that the case runner's FIXTURE.COM (tests/dos_tools/fixture.S) does on DOS: each
step a letter and its operands, words little-endian, names ended by a zero byte."""
import datetime


def word(value):
    return bytes([value & 0xFF, value >> 8 & 0xFF])


def out_port(port, value):
    return b"o" + word(port) + bytes([value])


def in_port(port):
    """Reads a port into the dump."""
    return b"i" + word(port)


def latch_divisor(line_control):
    """Sets the divisor latch bit of a line control register, keeping the register as it was."""
    return b"l" + word(line_control)


def unlatch_divisor(line_control):
    """Puts the line control register kept by latch_divisor back."""
    return b"u" + word(line_control)


def write_data_area(offset, value):
    """Stores a byte at 0040:offset."""
    return b"w" + word(0x40) + word(offset) + bytes([value])


def read_data_area(offset):
    """Reads the byte at 0040:offset into the dump."""
    return b"r" + word(0x40) + word(offset)


def set_vector(number, value):
    return b"v" + bytes([number]) + word(value & 0xFFFF) + word(value >> 16)


def read_vector(number):
    """Reads a vector into the dump, offset then segment."""
    return b"g" + bytes([number])


def write_dump(path):
    """Writes what the steps before read to a new file, and starts the next dump empty."""
    return b">" + path.encode("ascii") + b"\0"


END_STEPS = b"\0"


def dosbox_time_of_day(ticks):
    """The second of the day that DOSBox 0.74's INT 21h 2Ch shows for a BIOS tick count."""
    ticks *= 5
    hundredths = ((ticks // 59659) << 16) + (((ticks % 59659) << 16) // 59659)
    return hundredths // 100


def dosbox_x_time_of_day(ticks):
    """The same for DOSBox-X, as a program that runs later sees it (measured): two ticks behind the
    hundredths rounded down from the ticks' exact share of a day, which it shows right after the set."""
    return max(ticks - 2, 0) * 8640000 // 0x1800B0 // 100


def first_tick(second, time_of_day):
    """The first BIOS tick at which an emulator's INT 21h 2Ch shows that second of the day."""
    ticks = second * 0x1800B0 // 86400
    while time_of_day(ticks) < second:
        ticks += 1
    while ticks > 0 and time_of_day(ticks - 1) >= second:
        ticks -= 1
    return ticks


def clock_steps(power_on):
    """Sets the DOS date and, through the BIOS tick count (DOSBox 0.74 cannot set the DOS time), the time:
    the first tick at which both emulators show its second, so that the hundredths start near 0."""
    when = datetime.datetime.fromisoformat(power_on)
    second = when.hour * 3600 + when.minute * 60 + when.second
    ticks = max(first_tick(second, dosbox_time_of_day), first_tick(second, dosbox_x_time_of_day))
    return b"c" + word(when.year) + bytes([when.month, when.day]) + word(ticks & 0xFFFF) + word(ticks >> 16)


def keys_steps(words):
    """Types BIOS key words ahead (INT 16h 05h)."""
    return b"".join(b"k" + word(w) for w in words)


def mode_steps(mode):
    """Sets the video mode (INT 10h 00h)."""
    return b"m" + bytes([mode])


def screen_dump_steps(path):
    """The video mode, the cursor and the 4000 bytes of text video memory, into the file `path`."""
    return b"s" + write_dump(path)
