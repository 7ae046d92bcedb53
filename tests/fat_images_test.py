#!/usr/bin/env python3
"""A directory carried into a FAT disk image and back out (tests/fat_images.py): file contents and times
(to FAT's two seconds), directory times, a read-only file, an empty directory, a long and a lower-case
name; and what DOS would change on the disk comes back: a file written, one removed, one made read-only."""
import os
import stat
import subprocess
import sys
import tempfile

import fat_images

TIMES = {"A.TXT": 1577836804, "SUB/RO.TXT": 1000000000, "SUB": 946684800, "lower.log": 1234567890}


def lay_out(directory):
    os.makedirs(os.path.join(directory, "SUB", "EMPTY"))
    for name, text in (("A.TXT", b"abc"), ("SUB/RO.TXT", b"kept"), ("lower.log", b""),
                       ("A LONGER NAME.TEXT", b"x" * 5000)):
        with open(os.path.join(directory, name), "wb") as f:
            f.write(text)
    for name, when in TIMES.items():
        os.utime(os.path.join(directory, name), (when, when))
    os.chmod(os.path.join(directory, "SUB", "RO.TXT"), 0o444)


def tree(directory):
    """Every entry below the directory: its kind, contents, time and whether it can be written."""
    found = {}
    for root, dirs, files in os.walk(directory):
        for name in dirs + files:
            path = os.path.join(root, name)
            status = os.stat(path)
            relative = os.path.relpath(path, directory)
            contents = None if name in dirs else open(path, "rb").read()
            found[relative] = (contents, int(status.st_mtime), bool(status.st_mode & stat.S_IWUSR))
    return found


def main():
    problems = []
    with tempfile.TemporaryDirectory(prefix="batkit-fat-") as scratch:
        source, image = os.path.join(scratch, "in"), os.path.join(scratch, "disk.img")
        lay_out(source)
        fat_images.make_disk(image, source)
        back = os.path.join(scratch, "out")
        os.makedirs(back)
        fat_images.read_back(image, back)
        before, after = tree(source), tree(back)
        for name, (contents, when, writable) in before.items():
            if name == "SUB/EMPTY":  # a directory made now: its time is the copy's
                when = after.get(name, (None, when))[1]
            if after.get(name) != (contents, when - when % 2, writable):
                problems.append(f"{name}: {before[name]!r} came back as {after.get(name)!r}")
        # What a program under DOS would do to the disk.
        partition = fat_images.partition(image)
        subprocess.run(["mdel", "-i", partition, "::A.TXT"], env=fat_images.MTOOLS_ENV, check=True)
        subprocess.run(["mattrib", "-i", partition, "+r", "::lower.log"], env=fat_images.MTOOLS_ENV, check=True)
        with open(os.path.join(scratch, "NEW.TXT"), "wb") as f:
            f.write(b"new\r\n")
        subprocess.run(["mcopy", "-i", partition, os.path.join(scratch, "NEW.TXT"), "::SUB/EMPTY/NEW.TXT"],
                       env=fat_images.MTOOLS_ENV, check=True)
        fat_images.read_back(image, back)
        changed = tree(back)
        if "A.TXT" in changed:
            problems.append("A.TXT, removed on the disk, came back")
        if changed.get("lower.log", (0, 0, True))[2]:
            problems.append("lower.log, made read-only on the disk, came back writable")
        if changed.get("SUB/EMPTY/NEW.TXT", (None,))[0] != b"new\r\n":
            problems.append(f"SUB/EMPTY/NEW.TXT came back as {changed.get('SUB/EMPTY/NEW.TXT')!r}")
        for root, dirs, _ in os.walk(scratch):
            for d in dirs:
                os.chmod(os.path.join(root, d), 0o755)
    for problem in problems:
        print(problem)
    print("fat_images: " + ("ok" if not problems else "FAIL"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
