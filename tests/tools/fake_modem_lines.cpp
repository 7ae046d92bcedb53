// LD_PRELOAD library for the tests of UARTs wired to a device: a
// pseudo-terminal has no modem lines and no error counters, so the modem line
// and counter ioctls are answered from the file $BATKIT_FAKE_MODEM, which the
// test rewrites while the program runs: "modem=0x160 frame=1 parity=0
// overrun=0 brk=0 cts=0 dsr=0 rng=0 dcd=0" (modem: TIOCM_ bits; the others:
// the counts of TIOCGICOUNT). Every other ioctl goes to the C library.
#include <dlfcn.h>
#include <linux/serial.h>
#include <sys/ioctl.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct FakeLines {
    int modem = 0;
    serial_icounter_struct counts = {};
};

FakeLines read_fake_lines() {
    FakeLines lines;
    const char* path = std::getenv("BATKIT_FAKE_MODEM");
    FILE* file = path ? std::fopen(path, "r") : nullptr;
    if (!file) return lines;
    char name[16];
    long value;
    while (std::fscanf(file, " %15[a-z_]=%li", name, &value) == 2) {
        const struct {
            const char* name;
            int* field;
        } fields[] = {{"modem", &lines.modem},          {"frame", &lines.counts.frame},
                      {"parity", &lines.counts.parity}, {"overrun", &lines.counts.overrun},
                      {"brk", &lines.counts.brk},       {"cts", &lines.counts.cts},
                      {"dsr", &lines.counts.dsr},       {"rng", &lines.counts.rng},
                      {"dcd", &lines.counts.dcd}};
        for (const auto& field : fields)
            if (std::strcmp(name, field.name) == 0) *field.field = int(value);
    }
    std::fclose(file);
    return lines;
}

}  // namespace

extern "C" int ioctl(int descriptor, unsigned long request, ...) {
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    switch (request) {
        case TIOCMGET: *static_cast<int*>(argument) = read_fake_lines().modem; return 0;
        case TIOCMBIS:
        case TIOCMBIC: return 0;
        case TIOCGICOUNT: *static_cast<serial_icounter_struct*>(argument) = read_fake_lines().counts; return 0;
        default: {
            using Ioctl = int (*)(int, unsigned long, ...);
            static const Ioctl next = reinterpret_cast<Ioctl>(dlsym(RTLD_NEXT, "ioctl"));
            return next(descriptor, request, argument);
        }
    }
}
