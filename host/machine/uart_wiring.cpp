#include "uart_wiring.h"

// termios2 (any rate) rather than <termios.h>, whose struct of the same name it clashes with.
#include <asm/termbits.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "../../common/text.h"
#include "../system/bounded_call.h"
#include "../system/diagnostic_line.h"
#include "../system/run_wide.h"
#include "machine_ini_sections.h"

namespace host {
namespace {

using namespace pc::uart_bits;

struct StandardRate {
    uint32_t rate;
    tcflag_t code;
};

constexpr StandardRate standard_rates[] = {
    {50, B50},     {75, B75},     {110, B110},   {134, B134},     {150, B150},     {200, B200},
    {300, B300},   {600, B600},   {1200, B1200}, {1800, B1800},   {2400, B2400},   {4800, B4800},
    {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};

int open_device(const std::string& path) {
    return ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

std::string cannot_be_opened(const std::string& path, int error) {
    return quotable(path, path.size()) + " cannot be opened (" + std::strerror(error) + ")";
}

// The child's answer: 0, or what failed plus its errno.
constexpr int64_t open_failed = 1 << 16, no_terminal = 2 << 16;

// The UART at `base` is absent for the run: said once, on standard error,
// after the output so far.
void announce_absence(uint16_t base, const std::string& why) {
    const ShortText<3> address = hex_text<3>(base);
    write_diagnostic_line("the UART at " + std::string(address.chars, address.length) +
                          " is absent for this run: " + why);
}

}  // namespace

std::string device_absence(const std::string& path) {
    const std::optional<int64_t> answer = answer_within_bound([&path]() -> int64_t {
        const int descriptor = open_device(path);
        if (descriptor < 0) return open_failed | errno;
        termios2 settings;
        const int64_t answer = ::ioctl(descriptor, TCGETS2, &settings) == 0 ? 0 : no_terminal | errno;
        ::close(descriptor);
        return answer;
    });
    if (!answer) return quotable(path, path.size()) + " does not answer within 2 seconds";
    const int error = int(*answer & 0xFFFF);
    if ((*answer & ~0xFFFF) == open_failed) return cannot_be_opened(path, error);
    if ((*answer & ~0xFFFF) == no_terminal) return quotable(path, path.size()) + " is no serial device (" + std::strerror(error) + ")";
    return "";
}

namespace {

struct WiredDevice final : pc::FarEnd {
    WiredDevice(uint16_t base, int descriptor) : base(base), descriptor(descriptor) {}

    uint16_t base;
    int descriptor;  // -1: absent for the run
    bool counts_known = false;
    serial_icounter_struct counts = {};  // as last read: changes since are new events

    pc::LineReport report(uint8_t wanted, int receiver_room) override {
        pc::LineReport report;
        if (wanted & pc::line_news::received) report.received_count = take_received_bytes(receiver_room, report.received);
        if (wanted & pc::line_news::modem_lines) report.modem_lines = modem_lines();
        if (wanted & pc::line_news::events) take_counted_events(report.conditions, report.modem_deltas);
        if (wanted & pc::line_news::transmitter) report.transmitter_busy = output_queued();
        return report;
    }

    void transmit(uint8_t value) override {
        while (::write(descriptor, &value, 1) < 0 && errno == EINTR) {
        }
    }

    // Rate, parity, data and stop bits as the divisor latch and LCR give them;
    // a raw line that ignores the modem lines for reading and keeps DTR when closed.
    void set_frame(uint16_t divisor, uint8_t lcr) override {
        termios2 settings;
        if (::ioctl(descriptor, TCGETS2, &settings) != 0) return;
        settings.c_iflag = lcr & 0x08 ? INPCK : 0;
        settings.c_oflag = 0;
        settings.c_lflag = 0;
        settings.c_cc[VMIN] = 0;
        settings.c_cc[VTIME] = 0;
        tcflag_t control = CREAD | CLOCAL;
        constexpr tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
        control |= sizes[lcr & 0x03];
        if (lcr & 0x04) control |= CSTOPB;
        if (lcr & 0x08) {
            control |= PARENB;
            if (!(lcr & 0x10)) control |= PARODD;  // even parity select clear: odd, or with stick parity mark
            if (lcr & 0x20) control |= CMSPAR;
        }
        const uint32_t rate = pc::divisor_rate(divisor);
        if (rate == 0) {
            control |= settings.c_cflag & CBAUD;  // no rate: the device keeps its own
        } else {
            tcflag_t code = BOTHER;
            for (const StandardRate& standard : standard_rates)
                if (standard.rate == rate) code = standard.code;
            control |= code;
            settings.c_ispeed = settings.c_ospeed = rate;
        }
        settings.c_cflag = control;
        ::ioctl(descriptor, TCSETS2, &settings);
    }

    void set_break(bool on) override { ::ioctl(descriptor, on ? TIOCSBRK : TIOCCBRK); }

    void set_modem_outputs(bool dtr, bool rts) override {
        int on = 0, off = 0;
        (dtr ? on : off) |= TIOCM_DTR;
        (rts ? on : off) |= TIOCM_RTS;
        ::ioctl(descriptor, TIOCMBIS, &on);
        ::ioctl(descriptor, TIOCMBIC, &off);
    }

    // Bytes waiting at the device, up to what the receiver can queue.
    int take_received_bytes(int room, uint8_t* bytes) {
        if (room <= 0) return 0;
        ssize_t count;
        while ((count = ::read(descriptor, bytes, size_t(room))) < 0 && errno == EINTR) {
        }
        return count > 0 ? int(count) : 0;
    }

    std::optional<uint8_t> modem_lines() {
        int lines;
        if (::ioctl(descriptor, TIOCMGET, &lines) != 0) return std::nullopt;
        return uint8_t((lines & TIOCM_CTS ? msr_cts : 0) | (lines & TIOCM_DSR ? msr_dsr : 0) |
                       (lines & TIOCM_RNG ? msr_ri : 0) | (lines & TIOCM_CAR ? msr_dcd : 0));
    }

    // The error counters' changes since the last read: LSR's conditions and MSR's deltas.
    void take_counted_events(uint8_t& conditions, uint8_t& deltas) {
        serial_icounter_struct now;
        if (::ioctl(descriptor, TIOCGICOUNT, &now) != 0) return;
        if (counts_known) {
            const serial_icounter_struct& was = counts;
            if (now.overrun != was.overrun || now.buf_overrun != was.buf_overrun) conditions |= lsr_overrun;
            if (now.parity != was.parity) conditions |= lsr_parity;
            if (now.frame != was.frame) conditions |= lsr_framing;
            if (now.brk != was.brk) conditions |= lsr_break;
            if (now.cts != was.cts) deltas |= msr_delta_cts;
            if (now.dsr != was.dsr) deltas |= msr_delta_dsr;
            if (now.rng != was.rng) deltas |= msr_trailing_ri;
            if (now.dcd != was.dcd) deltas |= msr_delta_dcd;
        }
        counts = now;
        counts_known = true;
    }

    std::optional<bool> output_queued() {
        int queued;
        if (::ioctl(descriptor, TIOCOUTQ, &queued) != 0) return std::nullopt;
        return queued > 0;
    }
};

void close_wired_devices(std::deque<WiredDevice>& devices) {
    for (const WiredDevice& device : devices)
        if (device.descriptor >= 0) ::close(device.descriptor);
}

// A deque, so that a device stays where it is while others are added.
RunWide<std::deque<WiredDevice>> wired_devices(close_wired_devices);

WiredDevice* device_at(uint16_t base) {
    for (WiredDevice& device : *wired_devices)
        if (device.base == base) return &device;
    return nullptr;
}

// What ask_wired_device learnt of a device not yet opened: device_absence's answer.
struct Answer {
    uint16_t base;
    std::string absence;
};
RunWide<std::vector<Answer>> answers;

const Answer* answer_for(uint16_t base) {
    for (const Answer& answer : *answers)
        if (answer.base == base) return &answer;
    return nullptr;
}

// The device machine.ini wires to the UART whose registers may hold `port`.
const SerialDevice* device_for_port(uint16_t port) {
    for (const SerialDevice& device : machine_config().serial_devices)
        if (port >= device.base && port < device.base + 8) return &device;
    return nullptr;
}

}  // namespace

bool wired_device_unasked(uint16_t port) {
    const SerialDevice* device = device_for_port(port);
    return device && !device_at(device->base) && !answer_for(device->base);
}

void ask_wired_device(uint16_t port) {
    if (const SerialDevice* device = device_for_port(port); device && !answer_for(device->base))
        answers->push_back({device->base, device_absence(device->path)});
}

pc::FarEnd* wired_device(uint16_t base, const std::string& path, const pc::Uart& uart) {
    WiredDevice* device = device_at(base);
    if (!device) {
        const Answer* answer = answer_for(base);
        std::string absence = answer ? answer->absence : device_absence(path);
        int descriptor = -1;
        if (absence.empty() && (descriptor = open_device(path)) < 0) absence = cannot_be_opened(path, errno);
        if (descriptor < 0) announce_absence(base, absence);
        device = &wired_devices->emplace_back(base, descriptor);
        if (device->descriptor >= 0) {
            pc::connect_far_end(uart, *device);
            uint8_t conditions = 0, deltas = 0;
            device->take_counted_events(conditions, deltas);  // the counts so far are the baseline
        }
    }
    return device->descriptor >= 0 ? device : nullptr;
}

void forget_wired_devices() {
    wired_devices.forget();
    answers.forget();
}

}  // namespace host
