// A UART wired to a serial device, here a pseudo-terminal: the rate, stop
// bits and parity kind set through its registers reach the device's termios
// (a pseudo-terminal keeps those, but always holds 8 data bits and no parity
// enable), bytes flow both ways, and a device that is no terminal leaves the
// UART absent.
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include "../../../../common/services.h"
#include "../../../../host/machine/uart_wiring.h"
#include "../../host_fixture.h"

namespace {

// The fixture keeps the master end of a pseudo-terminal, playing the device, while the machine is
// given the slave end's path. A test acts through the ports and looks at the result from the
// master.
class UartWiring : public ScratchMachine {
protected:
    void SetUp() override {
        ScratchMachine::SetUp();
        // O_NONBLOCK makes a read with nothing to take return at once instead of waiting, which
        // from_device() needs when no byte is expected. O_NOCTTY keeps the terminal from becoming
        // the test process's controlling one.
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
    }
    void TearDown() override {
        ::close(master_);
        ScratchMachine::TearDown();
    }
    void wire_2f8_to(const std::string& path) { start_machine("[serial]\n2F8 = 16550 " + path + "\n"); }
    std::string slave() const { return ptsname(master_); }
    // Bit 7 of the line control register turns 2F8 and 2F9 into the low and high byte of the
    // divisor. The last write sets the line format and, with bit 7 clear, gives both ports back to
    // data. The rate is 115200 / divisor: 0x60 is 96, so 1200 baud.
    static void set_line(uint16_t divisor, uint8_t line_control) {
        bios::write_port(0x2FB, 0x80);
        bios::write_port(0x2F8, uint8_t(divisor));
        bios::write_port(0x2F9, uint8_t(divisor >> 8));
        bios::write_port(0x2FB, line_control);
    }
    termios device_settings() const {
        termios settings{};
        tcgetattr(master_, &settings);
        return settings;
    }
    // The pause gives written bytes time to arrive. A failed read, as when nothing has come, gives
    // an empty string just as a read of no bytes does.
    std::string from_device() const {
        char bytes[64];
        usleep(20000);
        const ssize_t count = ::read(master_, bytes, sizeof bytes);
        return count > 0 ? std::string(bytes, size_t(count)) : "";
    }
    int master_ = -1;
};

TEST_F(UartWiring, RateStopBitsAndParityReachTheDevice) {
    wire_2f8_to(slave());
    // In the line control values bit 2 asks for the longer stop, bit 3 enables parity, bit 4 makes
    // it even and bit 5 makes it fixed. So 0x2B (bits 5 and 3, not 4) is mark, and 0x3D (bits 5,
    // 4, 3 and 2) is space with CSTOPB.
    const struct {
        uint16_t divisor;
        uint8_t lcr;
        speed_t speed;
        tcflag_t stop, parity;
    } cases[] = {
        {0x60, 0x0F, B1200, CSTOPB, PARODD},         // odd
        {0x0C, 0x1A, B9600, 0, 0},                   // even
        {0x01, 0x2B, B115200, 0, PARODD | CMSPAR},   // mark
        {0x02, 0x3D, B57600, CSTOPB, CMSPAR},        // space
        {0x03, 0x00, B38400, 0, 0},                  // none
    };
    for (const auto& c : cases) {
        set_line(c.divisor, c.lcr);
        const termios settings = device_settings();
        EXPECT_EQ(cfgetospeed(&settings), c.speed) << int(c.lcr);
        EXPECT_EQ(settings.c_cflag & CSTOPB, c.stop) << int(c.lcr);
        EXPECT_EQ(settings.c_cflag & (PARODD | CMSPAR), c.parity) << int(c.lcr);
    }
    set_line(7, 0x03);  // 16457 baud is in no table of rates
    constexpr tcflag_t any_rate = 0010000;  // BOTHER, which <termios.h> does not name
    EXPECT_EQ(device_settings().c_cflag & CBAUD, any_rate);
    // 115200 / 7 is 16457.14, and the fraction is dropped.
    EXPECT_EQ(pc::divisor_rate(7), 16457u);
    EXPECT_EQ(bios::read_port(0x2FB), 0x03);
}

TEST_F(UartWiring, BytesFlowBothWaysAndStayInsideInLoopBack) {
    wire_2f8_to(slave());
    set_line(0x0C, 0x03);
    bios::write_port(0x2F8, 'A');
    bios::write_port(0x2F8, 'T');
    EXPECT_EQ(from_device(), "AT");

    ASSERT_EQ(::write(master_, "ok", 2), 2);
    usleep(20000);
    // Bit 0 of the line status register says that a received byte waits at 2F8.
    EXPECT_EQ(bios::read_port(0x2FD) & 0x01, 0x01) << "data ready";
    EXPECT_EQ(bios::read_port(0x2F8), 'o');
    EXPECT_EQ(bios::read_port(0x2F8), 'k') << "the next byte is taken as the receiver empties";
    EXPECT_EQ(bios::read_port(0x2FD) & 0x01, 0x00);

    // Bit 4 of the modem control register turns loop-back on: the byte written next comes back at
    // 2F8 and must not reach the device.
    bios::write_port(0x2FC, 0x10);
    bios::write_port(0x2F8, 'L');
    EXPECT_EQ(from_device(), "");
    EXPECT_EQ(bios::read_port(0x2F8), 'L');
}

TEST_F(UartWiring, ANewRunOpensTheDeviceAgainAndSetsItAsTheRegistersStand) {
    wire_2f8_to(slave());
    set_line(0x60, 0x03);
    ASSERT_TRUE(host::end_machine_use());
    host::start_new_run();
    termios changed = device_settings();
    cfsetospeed(&changed, B300);
    ASSERT_EQ(tcsetattr(master_, TCSANOW, &changed), 0);  // meanwhile, someone else
    // This first port access of the new run is what opens the device again. It must put 1200 baud,
    // still in the registers, over the 300 set just before.
    EXPECT_EQ(bios::read_port(0x2FB), 0x03);
    const termios settings = device_settings();
    EXPECT_EQ(cfgetospeed(&settings), B1200);
}

// Absent for the run, and said once, however often the run touches it.
TEST_F(UartWiring, ADeviceThatCannotBeOpenedOrIsNoTerminalLeavesTheUartAbsent) {
    const struct {
        const char* path;
        const char* why;
    } cases[] = {
        {"/nonexistent/ttyUSB9", "/nonexistent/ttyUSB9 cannot be opened (No such file or directory)"},
        {"/dev/null", "/dev/null is no serial device (Inappropriate ioctl for device)"},
    };
    for (const auto& c : cases) {
        wire_2f8_to(c.path);
        EXPECT_EQ(host::device_absence(c.path), c.why);
        ::testing::internal::CaptureStderr();
        bios::write_port(0x2FB, 0x1B);
        // Ports of an absent UART read as FFh. The message expected below appears once although
        // the write and these eight reads all touch the UART.
        for (uint16_t port = 0x2F8; port < 0x300; ++port) EXPECT_EQ(bios::read_port(port), 0xFF) << c.path;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  std::string("unit_tests: the UART at 2F8 is absent for this run: ") + c.why + "\n");
        EXPECT_EQ(bios::read_port(0x3FB), 0x03) << "the other UART is there";
    }
    EXPECT_EQ(host::device_absence(slave()), "");
}

}  // namespace
