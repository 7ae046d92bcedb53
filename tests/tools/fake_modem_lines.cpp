// LD_PRELOAD library for the tests of UARTs wired to a device: a
// pseudo-terminal has no modem lines and no error counters, so the modem line
// and counter ioctls are answered from the file $BATKIT_FAKE_MODEM, which the
// test rewrites while the program runs: "modem=0x160 frame=1 parity=0
// overrun=0 brk=0 cts=0 dsr=0 rng=0 dcd=0" (modem: TIOCM_ bits; the others:
// the counts of TIOCGICOUNT). What the program drives (DTR and RTS by
// TIOCMBIS and TIOCMBIC, a break by TIOCSBRK and TIOCCBRK) is written to
// $BATKIT_FAKE_MODEM.out: "dtr=1 rts=0 break=0". Every other ioctl goes to the
// C library.
#include <dlfcn.h>
#include <linux/serial.h>
#include <sys/ioctl.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

int driven_lines = 0;
bool breaking = false;

int record_driven() {
    const char* path = std::getenv("BATKIT_FAKE_MODEM");
    if (!path) return 0;
    const std::string out = std::string(path) + ".out";
    if (FILE* file = std::fopen(out.c_str(), "w")) {
        std::fprintf(file, "dtr=%d rts=%d break=%d", driven_lines & TIOCM_DTR ? 1 : 0, driven_lines & TIOCM_RTS ? 1 : 0,
                     breaking ? 1 : 0);
        std::fclose(file);
    }
    return 0;
}

}  // namespace

extern "C" int ioctl(int descriptor, unsigned long request, ...) {
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    switch (request) {
        case TIOCMGET: *static_cast<int*>(argument) = read_fake_lines().modem; return 0;
        case TIOCMBIS: driven_lines |= *static_cast<int*>(argument); return record_driven();
        case TIOCMBIC: driven_lines &= ~*static_cast<int*>(argument); return record_driven();
        case TIOCSBRK: breaking = true; return record_driven();
        case TIOCCBRK: breaking = false; return record_driven();
        case TIOCGICOUNT: *static_cast<serial_icounter_struct*>(argument) = read_fake_lines().counts; return 0;
        default: {
            using Ioctl = int (*)(int, unsigned long, ...);
            static const Ioctl next = reinterpret_cast<Ioctl>(dlsym(RTLD_NEXT, "ioctl"));
            return next(descriptor, request, argument);
        }
    }
}
