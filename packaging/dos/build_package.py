#!/usr/bin/env python3
"""build_package.py DOSDIR ZIP: the DOS programs as a package in the form FreeDOS's package tools take:
APPINFO/BATKIT.LSM, BIN/ the five programs, DOC/BATKIT/ a text manual for each (code page 437, CR LF) and
SOURCE/BATKIT/SOURCES.ZIP, the checkout's committed tree (git archive)."""
import datetime
import email.utils
import io
import os
import subprocess
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKOUT = os.path.dirname(os.path.dirname(HERE))
PROGRAMS = ["FALMER", "KELVO", "PARVEN", "TOVRIN", "ZOLMA"]

LSM = """\
Begin3
Title:          batkit
Version:        {version}
Entered-date:   {date}
Description:    Five small utilities for batch files: dates, calendars,
                pauses and the date keeper (KELVO), serial ports (PARVEN),
                keys, screen grids, lock keys and the cursor (ZOLMA), drive
                ready, path, free space and memory tests (TOVRIN), file
                newer or bigger (FALMER)
Keywords:       batch, errorlevel, date, calendar, serial, keyboard, disk
Author:         the batkit authors
Maintained-by:  the batkit authors <batkit-team@example.org>
Primary-site:   https://example.org/batkit/
Copying-policy: MIT (Copyright (c) 2026 the batkit authors)
End
"""


def version_and_date():
    """The newest entry of the Debian changelog: its version and the day it was written (YYYY-MM-DD)."""
    with open(os.path.join(CHECKOUT, "packaging", "debian", "changelog")) as f:
        lines = f.read().splitlines()
    version = lines[0].split("(")[1].split(")")[0]
    signed = next(line for line in lines if line.startswith(" -- "))
    stamp = email.utils.parsedate_to_datetime(signed.split(">", 1)[1].strip())
    return version, stamp.date().isoformat()


def dos_text(text):
    """Text as a DOS file: CR LF line ends, code page 437 (which refuses what it cannot hold)."""
    return text.replace("\r\n", "\n").replace("\n", "\r\n").encode("cp437")


def source_archive():
    return subprocess.run(["git", "-C", CHECKOUT, "archive", "--format=zip", "--prefix=batkit/", "HEAD"],
                          check=True, capture_output=True).stdout


def entry(name, when):
    info = zipfile.ZipInfo(name, date_time=when)
    info.compress_type = zipfile.ZIP_DEFLATED
    return info


def main():
    dosdir, target = sys.argv[1:3]
    version, date = version_and_date()
    when = datetime.date.fromisoformat(date).timetuple()[:6]
    files = {"APPINFO/BATKIT.LSM": dos_text(LSM.format(version=version, date=date))}
    for program in PROGRAMS:
        with open(os.path.join(dosdir, program + ".COM"), "rb") as f:
            files[f"BIN/{program}.COM"] = f.read()
        with open(os.path.join(HERE, "doc", program + ".TXT")) as f:
            files[f"DOC/BATKIT/{program}.TXT"] = dos_text(f.read().replace("@VERSION@", version))
    files["SOURCE/BATKIT/SOURCES.ZIP"] = source_archive()
    written = io.BytesIO()
    with zipfile.ZipFile(written, "w") as package:
        for name, data in files.items():
            package.writestr(entry(name, when), data)
    with open(target + ".part", "wb") as f:
        f.write(written.getvalue())
    os.replace(target + ".part", target)
    print(f"{target}: {', '.join(sorted(files))}")


if __name__ == "__main__":
    main()
