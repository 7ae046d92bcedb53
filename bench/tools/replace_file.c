/* replace_file PATH TEXT: the floor of an atomic replace, and nothing else: an
   unnamed file in PATH's directory gets TEXT, is linked to a hidden name and
   renamed over PATH. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    char directory[4096], hidden[4200], descriptor_path[64];
    snprintf(directory, sizeof directory, "%s", argv[1]);
    char* slash = strrchr(directory, '/');
    if (!slash) return 2;
    *slash = 0;
    snprintf(hidden, sizeof hidden, "%s/.%s.~", directory, slash + 1);
    const int file = open(directory, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (file < 0 || write(file, argv[2], strlen(argv[2])) != (ssize_t)strlen(argv[2])) return 1;
    snprintf(descriptor_path, sizeof descriptor_path, "/proc/self/fd/%d", file);
    unlink(hidden);
    if (linkat(AT_FDCWD, descriptor_path, AT_FDCWD, hidden, AT_SYMLINK_FOLLOW) != 0 || close(file) != 0) return 1;
    return rename(hidden, argv[1]) == 0 ? 0 : 1;
}
