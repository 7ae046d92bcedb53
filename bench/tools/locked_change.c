/* locked_change DIRECTORY: the floor of a change to a state kept in a
   directory, and nothing else: the directory locked, its file "state" read,
   written anew as an unnamed file, linked to a hidden name and renamed over
   it, the lock let go. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    static char state[65536];
    char descriptor_path[64];
    const int directory = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0 || flock(directory, LOCK_EX) != 0) return 1;
    const int old = openat(directory, "state", O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const ssize_t length = old < 0 ? 0 : read(old, state, sizeof state);
    if (length < 0) return 1;
    state[0] ^= 1;
    const int file = openat(directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (file < 0 || write(file, state, (size_t)length) != length) return 1;
    snprintf(descriptor_path, sizeof descriptor_path, "/proc/self/fd/%d", file);
    unlinkat(directory, ".state.~", 0);
    if (linkat(AT_FDCWD, descriptor_path, directory, ".state.~", AT_SYMLINK_FOLLOW) != 0 || close(file) != 0) return 1;
    if (renameat(directory, ".state.~", directory, "state") != 0) return 1;
    return flock(directory, LOCK_UN) == 0 ? 0 : 1;
}
