"""The front panel's words for the hardware, the one list both builds' case runners read.

A case's `setup` and `hardware` lines are front-panel command lines (`uart
3F8 LCR=1B DLL=01`, `pic E8`, `bda 04 E8`, `vector 0C F000:1060`): the host
runner has `batkit` do them and show them (tests/run_cases.py), the DOS
runner turns them into port and memory steps (tests/dos_hardware.py).
tests/hardware_words_test.py checks that the panel knows every word here.
"""

# A UART's registers, in the order `batkit uart ADDR` shows them: offset from
# the base, and whether the divisor latch bit (DLAB) must be set to reach it.
REGISTERS = {"DLL": (0, True), "DLM": (1, True), "IER": (1, False), "IIR": (2, False), "LCR": (3, False),
             "MCR": (4, False), "LSR": (5, False), "MSR": (6, False), "SCR": (7, False)}
# The one register shown but never set: what the others make of the interrupts pending.
SHOWN_ONLY = {"IIR"}
# The far end's lines, which the panel sets (0 or 1) and MSR shows.
FAR_END_LINES = ("CTS", "DSR", "RI", "DCD")


def parse_line(line):
    """A panel command line as (device, address, [(name, value or None)])."""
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


def showing_command(device, address):
    """The panel's words that show the values of a device a line names."""
    return {"uart": ["uart", f"{address:X}"], "pic": ["pic"], "bda": ["bda", f"{address:02X}"],
            "vector": ["vector", f"{address:02X}"]}[device]


def shown_values(device, pairs, shown):
    """The values named in what the showing command wrote: a UART's NAME=hh words, or the one value."""
    if device == "uart":
        return {name: int(value, 16) for name, _, value in (w.partition("=") for w in shown.split())}
    return {pairs[0][0]: int(shown.replace(":", ""), 16)}
