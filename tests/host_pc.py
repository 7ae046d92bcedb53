"""The keyboard and screen of a host case, through the front panel `batkit`.

A step may give `keys` (BIOS words typed ahead, 15 at most), a case
`video_mode` (the mode the screen is in before the first step), and a step
`screen` to check afterwards: `{ mode = 3, rows = ["text of row 1", ...] }`,
the first rows of the screen with trailing blanks removed.
"""
import os
import subprocess

FIELDS = ("keys", "screen")


def needs_panel(case):
    return "video_mode" in case or any(field in step for step in case["steps"] for field in FIELDS)


def panel(bindir, env, *arguments):
    result = subprocess.run([os.path.join(bindir, "batkit"), *arguments], env=env, capture_output=True,
                            start_new_session=True, timeout=60)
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


def check_screen(step, bindir, env):
    expected = step.get("screen")
    if not expected:
        return []
    problems = []
    if "mode" in expected:
        _, out, _ = panel(bindir, env, "video")
        if out.strip() != f"{expected['mode']:02X}":
            problems.append(f"video mode was {out.strip()}, expected {expected['mode']:02X}")
    if "rows" in expected:
        _, out, _ = panel(bindir, env, "screen")
        rows = out.split("\n")[:len(expected["rows"])]
        if rows != expected["rows"]:
            problems.append(f"screen rows were {rows!r}\n      expected {expected['rows']!r}")
    return problems
