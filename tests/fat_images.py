"""Hard disk images for the FreeDOS runner: a directory carried into a FAT16 disk image and back out with
mtools (Debian's mtools and dosfstools), keeping the times of files and directories, read-only files (no
owner write bit on the host, the read-only attribute on the disk) and empty directories."""
import os
import shutil
import stat
import struct
import subprocess

# 32 MB, one primary partition from sector 63, geometry C/16/63: the FreeDOS kernel refuses a partition
# table made for another geometry ("InitDiskWARNING: using suspect partition").
CYLINDERS, HEADS, SECTORS = 65, 16, 63
PARTITION_START = SECTORS
SECTOR = 512
FAT16_32MB_AND_OVER = 0x06
# Debian keeps mkfs.fat among the administrator's commands, off other users' PATH.
MKFS_FAT = shutil.which("mkfs.fat", path=os.environ.get("PATH", "") + ":/usr/sbin:/sbin") or "mkfs.fat"
# mtools reads times in the local zone; the case tables give UTC.
MTOOLS_ENV = dict(os.environ, TZ="UTC", MTOOLS_SKIP_CHECK="1", MTOOLSRC="/dev/null")


def chs(sector):
    """A sector's cylinder, head and sector as a partition table entry holds them."""
    cylinder, head, number = sector // (HEADS * SECTORS), sector // SECTORS % HEADS, sector % SECTORS + 1
    return bytes([head, (cylinder >> 2 & 0xC0) | number, cylinder & 0xFF])


def partition(path):
    """The image's partition as mtools names it."""
    return f"{path}@@{PARTITION_START * SECTOR}"


def mtools(*command):
    subprocess.run(command, env=MTOOLS_ENV, check=True, capture_output=True)


def contents(directory):
    return sorted(os.listdir(directory))


def make_disk(path, directory):
    """Writes a disk image holding what `directory` holds."""
    total = CYLINDERS * HEADS * SECTORS
    entry = bytes([0x80]) + chs(PARTITION_START) + bytes([FAT16_32MB_AND_OVER]) + chs(total - 1)
    entry += struct.pack("<II", PARTITION_START, total - PARTITION_START)
    with open(path, "wb") as f:
        f.truncate(total * SECTOR)
        f.seek(446)
        f.write(entry)
        f.seek(510)
        f.write(b"\x55\xAA")
    subprocess.run([MKFS_FAT, "-F", "16", "-h", str(PARTITION_START), "-g", f"{HEADS}/{SECTORS}",
                    "--offset", str(PARTITION_START), path, str((total - PARTITION_START) * SECTOR // 1024)],
                   check=True, capture_output=True)
    names = contents(directory)
    if names:
        mtools("mcopy", "-s", "-m", "-i", partition(path), *(os.path.join(directory, n) for n in names), "::")
    read_only = []
    for root, _, files in os.walk(directory):
        for name in files:
            full = os.path.join(root, name)
            if not os.lstat(full).st_mode & stat.S_IWUSR:
                read_only.append("::/" + os.path.relpath(full, directory))
    if read_only:
        mtools("mattrib", "-i", partition(path), "+r", *read_only)


def read_back(path, directory):
    """Puts what the disk image holds in `directory`, in place of what was there."""
    for root, dirs, _ in os.walk(directory):
        for d in dirs:
            os.chmod(os.path.join(root, d), 0o755)
    subprocess.run(["rm", "-rf", "--", *(os.path.join(directory, n) for n in contents(directory))], check=True)
    # The listing's first line is the root; on an empty disk mattrib also says it found nothing (status 1).
    listing = subprocess.run(["mattrib", "-i", partition(path), "-/", "::"], env=MTOOLS_ENV,
                             capture_output=True, text=True, errors="replace").stdout
    if len(listing.splitlines()) <= 1:
        return
    mtools("mcopy", "-s", "-m", "-n", "-i", partition(path), "::*", directory)
    for line in listing.splitlines():
        attributes, _, name = line.partition("::/")
        target = os.path.join(directory, name)
        if name and "R" in attributes and os.path.isfile(target):
            os.chmod(target, 0o444)
