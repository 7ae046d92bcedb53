/* make_files DIRECTORY COUNT: COUNT empty files, file0000000.dat, file0000001.txt
   and so on, .dat and .txt in turn, with scattered modification times, and one
   REF much older than all of them. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

static int make(int directory, const char* name, long stamp) {
    const int file = openat(directory, name, O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    const struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
    return file >= 0 && futimens(file, times) == 0 && close(file) == 0;
}

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const long count = atol(argv[2]);
    if (mkdir(argv[1], 0755) != 0) return perror(argv[1]), 1;
    const int directory = open(argv[1], O_RDONLY | O_DIRECTORY);
    srandom(1991);
    for (long i = 0; i < count; ++i) {
        char name[32];
        snprintf(name, sizeof name, "file%07ld.%s", i, i % 2 ? "txt" : "dat");
        if (!make(directory, name, 1500000000L + random() % 200000000L)) return perror(name), 1;
    }
    return make(directory, "REF", 1000000000L) ? 0 : 1;
}
