"""The keyboard and screen of a host case, through the front panel `batkit`.

A step may give `keys` (BIOS words typed ahead, 15 at most), a case
`video_mode` (the mode the screen is in before the first step), and a step
`screen` to check afterwards: `{ mode = 3, rows = ["text of row 1", ...],
attributes = ["07 07 1F", ...] }`: the first rows of video memory as text
(code page 437 glyphs, trailing blanks removed), and the attributes of the
first rows' first cells in hex, as `batkit screen --attributes` shows them.
Both builds check the same 4000 bytes of video memory (`batkit screen --raw`
here, a dump on DOS).
"""
import os
import subprocess

FIELDS = ("keys", "screen")


def needs_panel(case):
    return "video_mode" in case or any(field in step for step in case["steps"] for field in FIELDS)


def panel(bindir, env, *arguments):
    """Runs the front panel, batkit, with these arguments; its exit code, output and errors."""
    result = subprocess.run([os.path.join(bindir, "batkit"), *arguments], env=env, stdin=subprocess.DEVNULL,
                            capture_output=True, start_new_session=True, timeout=60)
    return result.returncode, result.stdout.decode("utf-8", errors="replace"), result.stderr.decode(errors="replace")


def set_up(case, bindir, env):
    """Problems of putting the case's video mode in place."""
    if "video_mode" not in case:
        return []
    code, _, err = panel(bindir, env, "video", f"{case['video_mode']:02X}")
    return [] if code == 0 else [f"batkit video: {err.strip()}"]


def type_ahead(step, bindir, env):
    if "keys" not in step:
        return []
    code, _, err = panel(bindir, env, "keys", *(f"0x{word:04X}" for word in step["keys"]))
    return [] if code == 0 else [f"batkit keys: {err.strip()}"]


# Code page 437's glyphs for the codes below 20h, which Python's codec takes for controls.
CONTROL_GLYPHS = " \u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640\u266A\u266B\u263C" \
                 "\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191\u2193\u2192\u2190\u221F\u2194\u25B2\u25BC"


def glyphs(characters):
    return "".join(CONTROL_GLYPHS[c] if c < 0x20 else "\u2302" if c == 0x7F else bytes([c]).decode("cp437")
                   for c in characters)


def cell_problems(expected, cells):
    """Problems of 4000 bytes of video memory against a step's `screen` rows and attributes."""
    problems = []
    rows = [glyphs(cells[r * 160:(r + 1) * 160:2]).rstrip(" ") for r in range(len(expected.get("rows", [])))]
    if rows != expected.get("rows", []):
        problems.append(f"screen rows were {rows!r}\n      expected {expected['rows']!r}")
    for number, row in enumerate(expected.get("attributes", []), 1):
        values = row.split()
        found = " ".join(f"{a:02X}" for a in cells[(number - 1) * 160 + 1:number * 160:2][:len(values)])
        if found != " ".join(values):
            problems.append(f"attributes of row {number} were {found}\n      expected {' '.join(values)}")
    return problems


def check_screen(step, bindir, env):
    expected = step.get("screen")
    if not expected:
        return []
    problems = []
    if "mode" in expected:
        _, out, _ = panel(bindir, env, "video")
        if out.strip() != f"{expected['mode']:02X}":
            problems.append(f"video mode was {out.strip()}, expected {expected['mode']:02X}")
    result = subprocess.run([os.path.join(bindir, "batkit"), "screen", "--raw"], env=env, capture_output=True,
                            start_new_session=True, timeout=60)
    return problems + cell_problems(expected, result.stdout)
