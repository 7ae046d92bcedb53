#include "uart_wiring.h"

// termios2 (any rate) rather than <termios.h>, whose struct of the same name it clashes with.
#include <asm/termbits.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "../../common/services.h"
#include "../../common/text.h"
#include "../write_all.h"
#include "bounded_call.h"
#include "machine.h"
#include "machine_ini.h"

namespace pc {
namespace {

using namespace uart_bits;

struct WiredDevice {
    uint16_t base;
    int descriptor;  // -1: absent for the run
    bool counts_known;
    serial_icounter_struct counts;  // as last read: changes since are new events
};

std::vector<WiredDevice> wired_devices;

constexpr uint32_t uart_clock_rate = 115200;  // 1.8432 MHz over 16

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
    return host::quotable(path, path.size()) + " cannot be opened (" + std::strerror(error) + ")";
}

// The child's answer: 0, or what failed plus its errno.
constexpr int64_t open_failed = 1 << 16, no_terminal = 2 << 16;

// The UART at `base` is absent for the run: said once, on standard error,
// after the output so far.
void announce_absence(uint16_t base, const std::string& why) {
    dos::flush_standard_output();
    const char address[] = {hex_digits[base >> 8 & 15], hex_digits[base >> 4 & 15], hex_digits[base & 15], '\0'};
    const std::string line = std::string(program_invocation_short_name) + ": the UART at " + address +
                             " is absent for this run: " + why + "\n";
    host::write_all(STDERR_FILENO, line.data(), line.size());
}

}  // namespace

std::string device_absence(const std::string& path) {
    const std::optional<int64_t> answer = host::answer_within_bound([&path]() -> int64_t {
        const int descriptor = open_device(path);
        if (descriptor < 0) return open_failed | errno;
        termios2 settings;
        const int64_t answer = ::ioctl(descriptor, TCGETS2, &settings) == 0 ? 0 : no_terminal | errno;
        ::close(descriptor);
        return answer;
    });
    if (!answer) return host::quotable(path, path.size()) + " does not answer within 2 seconds";
    const int error = int(*answer & 0xFFFF);
    if ((*answer & ~0xFFFF) == open_failed) return cannot_be_opened(path, error);
    if ((*answer & ~0xFFFF) == no_terminal)
        return host::quotable(path, path.size()) + " is no serial device (" + std::strerror(error) + ")";
    return "";
}

namespace {

// Rate, parity, data and stop bits as the divisor latch and LCR give them; a
// raw line that ignores the modem lines for reading and keeps DTR when closed.
void apply_line_settings(int descriptor, const Uart& uart) {
    termios2 settings;
    if (::ioctl(descriptor, TCGETS2, &settings) != 0) return;
    const uint8_t lcr = uart.line_control;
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
    const uint32_t rate = divisor_rate(uint16_t(uart.divisor_high << 8 | uart.divisor_low));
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

// In loop-back a 16550 holds its modem outputs inactive.
void apply_modem_outputs(int descriptor, const Uart& uart) {
    const bool looped = uart.modem_control & mcr_loop;
    int on = 0, off = 0;
    (uart.modem_control & mcr_dtr && !looped ? on : off) |= TIOCM_DTR;
    (uart.modem_control & mcr_rts && !looped ? on : off) |= TIOCM_RTS;
    ::ioctl(descriptor, TIOCMBIS, &on);
    ::ioctl(descriptor, TIOCMBIC, &off);
}

WiredDevice* wired_device(uint16_t base) {
    for (WiredDevice& device : wired_devices)
        if (device.base == base) return &device;
    return nullptr;
}

// Bytes waiting at the device, up to what the receiver can queue.
void take_received_bytes(int descriptor, Uart& uart) {
    uint8_t bytes[uart_fifo_size];
    const int room = receiver_room(uart);
    if (room == 0) return;
    ssize_t count;
    while ((count = ::read(descriptor, bytes, size_t(room))) < 0 && errno == EINTR) {
    }
    for (ssize_t i = 0; i < count; ++i) receive_from_far_end(uart, bytes[i]);
}

// The error counters' changes since the last read become LSR's conditions and MSR's deltas.
void take_counted_events(WiredDevice& device, Uart& uart) {
    serial_icounter_struct counts;
    if (::ioctl(device.descriptor, TIOCGICOUNT, &counts) != 0) return;
    if (device.counts_known) {
        const serial_icounter_struct& was = device.counts;
        uint8_t conditions = 0;
        if (counts.overrun != was.overrun || counts.buf_overrun != was.buf_overrun) conditions |= lsr_overrun;
        if (counts.parity != was.parity) conditions |= lsr_parity;
        if (counts.frame != was.frame) conditions |= lsr_framing;
        if (counts.brk != was.brk) conditions |= lsr_break;
        note_line_conditions(uart, conditions);
        uint8_t deltas = 0;
        if (counts.cts != was.cts) deltas |= msr_delta_cts;
        if (counts.dsr != was.dsr) deltas |= msr_delta_dsr;
        if (counts.rng != was.rng) deltas |= msr_trailing_ri;
        if (counts.dcd != was.dcd) deltas |= msr_delta_dcd;
        note_modem_deltas(uart, deltas);
    }
    device.counts = counts;
    device.counts_known = true;
}

void take_modem_lines(int descriptor, Uart& uart) {
    int lines;
    if (::ioctl(descriptor, TIOCMGET, &lines) != 0) return;
    set_far_end_lines(uart, uint8_t((lines & TIOCM_CTS ? msr_cts : 0) | (lines & TIOCM_DSR ? msr_dsr : 0) |
                                    (lines & TIOCM_RNG ? msr_ri : 0) | (lines & TIOCM_CAR ? msr_dcd : 0)));
}

void take_output_queue(int descriptor, Uart& uart) {
    int queued;
    if (::ioctl(descriptor, TIOCOUTQ, &queued) == 0) set_transmitter_busy(uart, queued > 0);
}

}  // namespace

const std::string* device_path(uint16_t base) {
    for (const host::SerialDevice& device : host::machine_config().serial_devices)
        if (device.base == base) return &device.path;
    return nullptr;
}

uint32_t divisor_rate(uint16_t divisor) { return divisor == 0 ? 0 : uart_clock_rate / divisor; }

FarEnd far_end(uint16_t base, const Uart& uart) {
    const std::string* path = device_path(base);
    if (!path) return FarEnd::lines_only;
    WiredDevice* device = wired_device(base);
    if (!device) {
        std::string absence = device_absence(*path);
        int descriptor = -1;
        if (absence.empty() && (descriptor = open_device(*path)) < 0) absence = cannot_be_opened(*path, errno);
        if (descriptor < 0) announce_absence(base, absence);
        wired_devices.push_back({base, descriptor, false, {}});
        device = &wired_devices.back();
        if (descriptor >= 0) {
            apply_line_settings(descriptor, uart);
            apply_modem_outputs(descriptor, uart);
            if (uart.line_control & lcr_break) ::ioctl(descriptor, TIOCSBRK);
            Uart scratch = uart;
            take_counted_events(*device, scratch);  // the counts so far are the baseline
        }
    }
    return device->descriptor >= 0 ? FarEnd::device : FarEnd::absent;
}

void take_from_device(uint16_t base, Uart& uart, uint16_t offset) {
    WiredDevice* device = wired_device(base);
    if (!device || device->descriptor < 0 || (uart.modem_control & mcr_loop)) return;
    const bool dlab = uart.line_control & lcr_dlab;
    switch (offset) {
        case uart_register::data:
            if (!dlab) take_received_bytes(device->descriptor, uart);
            return;
        case uart_register::interrupt_identification:
            take_received_bytes(device->descriptor, uart);
            return;
        case uart_register::line_status:
            take_received_bytes(device->descriptor, uart);
            take_counted_events(*device, uart);
            take_output_queue(device->descriptor, uart);
            return;
        case uart_register::modem_status:
            take_modem_lines(device->descriptor, uart);
            take_counted_events(*device, uart);
            return;
        default: return;
    }
}

void give_to_device(uint16_t base, const Uart& uart, uint16_t offset, uint8_t value, uint8_t line_control_before) {
    WiredDevice* device = wired_device(base);
    if (!device || device->descriptor < 0) return;
    const int descriptor = device->descriptor;
    switch (offset) {
        case uart_register::data:
            // A byte for the transmitter; in loop-back it never leaves the UART.
            if (!(line_control_before & lcr_dlab) && !(uart.modem_control & mcr_loop)) {
                while (::write(descriptor, &value, 1) < 0 && errno == EINTR) {
                }
            }
            return;
        case uart_register::line_control:
            // The divisor takes effect once DLAB is cleared again, so a half-written one is never applied.
            if (!(value & lcr_dlab)) apply_line_settings(descriptor, uart);
            if ((value ^ line_control_before) & lcr_break) ::ioctl(descriptor, value & lcr_break ? TIOCSBRK : TIOCCBRK);
            return;
        case uart_register::modem_control: apply_modem_outputs(descriptor, uart); return;
        default: return;
    }
}

void forget_wired_devices() {
    for (const WiredDevice& device : wired_devices)
        if (device.descriptor >= 0) ::close(device.descriptor);
    wired_devices.clear();
}

}  // namespace pc
