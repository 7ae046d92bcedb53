/* newest_match DIRECTORY SUFFIX: the newest regular file whose name ends in
   SUFFIX (either case) and does not start with a dot, the way one thread does
   it at its fastest: getdents64 through the directory, fstatat of each match. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

struct entry {
    unsigned long long inode;
    long long offset;
    unsigned short length;
    unsigned char type;
    char name[];
};

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const int directory = open(argv[1], O_RDONLY | O_DIRECTORY);
    const size_t suffix = strlen(argv[2]);
    static char buffer[32768], newest[256];
    struct timespec newest_time = {0, 0};
    long got;
    while ((got = syscall(SYS_getdents64, directory, buffer, sizeof buffer)) > 0)
        for (long at = 0; at < got;) {
            const struct entry* e = (const struct entry*)(buffer + at);
            at += e->length;
            const size_t length = strlen(e->name);
            struct stat status;
            if (e->name[0] == '.' || length < suffix || strcasecmp(e->name + length - suffix, argv[2]) != 0 ||
                fstatat(directory, e->name, &status, 0) != 0 || !S_ISREG(status.st_mode))
                continue;
            if (status.st_mtim.tv_sec > newest_time.tv_sec ||
                (status.st_mtim.tv_sec == newest_time.tv_sec && status.st_mtim.tv_nsec > newest_time.tv_nsec)) {
                newest_time = status.st_mtim;
                snprintf(newest, sizeof newest, "%s", e->name);
            }
        }
    return puts(newest) < 0;
}
