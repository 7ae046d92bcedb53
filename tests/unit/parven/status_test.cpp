// The status letters and the port setup record, on the emulated PC's UARTs.
#include <string>

#include "../../../common/services.h"
#include "../../../parven/port_setup.h"
#include "../../../parven/port_status.h"
#include "../host_fixture.h"
#include "../text_string.h"

namespace {

// Letters follow the bits from the lowest up: the upper four of MSR, the lower five of MCR, the
// lower seven of LSR. A set bit gives a capital, so MCR 0x0B, bits 0, 1 and 3, reads DRoOl.
TEST(ParvenStatusLetters, EachBitItsLetterAndNoOther) {
    const struct {
        uint8_t msr, mcr, lsr;
        const char* letters;
    } cases[] = {
        {0x00, 0x00, 0x00, "cdrr drool dopfbtt"},
        {0x0F, 0xE0, 0x80, "cdrr drool dopfbtt"},  // deltas, MCR's unused bits, LSR's FIFO error
        {0xF0, 0x1F, 0x7F, "CDRR DROOL DOPFBTT"},
        {0x30, 0x0B, 0x60, "CDrr DRoOl dopfbTT"},
        {0x40, 0x10, 0x08, "cdRr drooL dopFbtt"},
        {0x80, 0x04, 0x15, "cdrR drOol DoPfBtt"},
    };
    for (const auto& c : cases) EXPECT_EQ(str(status_letters(c.msr, c.mcr, c.lsr)), c.letters) << c.letters;
}

class ParvenOnThePc : public ScratchMachine {
protected:
    void SetUp() override {
        // This override replaces the base set-up, so it has to call it itself, before the machine
        // starts.
        ScratchMachine::SetUp();
        start_machine("");
    }
};

TEST_F(ParvenOnThePc, StatusLettersTakeTheDeltasAndErrorsTheyShow) {
    bios::write_port(0x3FC, 0x13);  // loop-back: DTR and RTS come back as DSR and CTS
    bios::write_port(0x3F8, 0x41);  // and the byte is received
    EXPECT_EQ(str(port_status_letters(1)), "CDrr DRooL DopfbTT");
    // Reading MSR clears its four delta bits, so zero here shows that the letters came from the
    // register itself.
    EXPECT_EQ(bios::read_port(0x3FE) & 0x0F, 0) << "MSR was read: its deltas are gone";
    // Byte 0x41 was not read from the receive buffer, so the bytes that follow overrun it.
    bios::write_port(0x3F8, 0x42);
    bios::write_port(0x3F8, 0x43);  // no FIFO: overrun
    EXPECT_EQ(str(port_status_letters(1)), "CDrr DRooL DOpfbTT");
    // Reading LSR clears the overrun but not data ready, which stays until the byte is taken;
    // hence D remains a capital while O falls back.
    EXPECT_EQ(str(port_status_letters(1)), "CDrr DRooL DopfbTT") << "LSR was read: the overrun is gone";
}

TEST_F(ParvenOnThePc, StatusLettersOfAPortNotInstalledReadNothing) {
    // The first word of the BIOS data area holds COM1's base address; zero means that the port is
    // not installed.
    bios::write_data_area(0x00, 0x00);
    bios::write_data_area(0x01, 0x00);
    EXPECT_EQ(str(port_status_letters(1)), "cdrr drool dopfbtt");
}

TEST(ParvenPortSetup, RecordBytesInFileOrder) {
    // The six single bytes are stored as they stand, then the vector's offset and segment, low
    // byte first: 0x5678 becomes 78 56.
    const PortSetup setup = {0x01, 0x80, 0x1B, 0x0B, 0x10, 0x0F, {0x5678, 0x1234}};
    char record[port_setup_record_size];
    encode_port_setup(setup, record);
    EXPECT_EQ(std::string(record, sizeof record), std::string("\x01\x80\x1B\x0B\x10\x0F\x78\x56\x34\x12", 10));
    const PortSetup back = decode_port_setup(record);
    char again[port_setup_record_size];
    encode_port_setup(back, again);
    EXPECT_EQ(std::string(again, sizeof again), std::string(record, sizeof record));
}

TEST_F(ParvenOnThePc, RestoreLeavesTheUartAsSavedWithNothingPending) {
    bios::write_port(0x21, 0xE8);
    dos::set_interrupt_vector(0x0C, {0x5678, 0x1234});
    // Bit 7 of line control turns 0x3F8 and 0x3F9 into the divisor. It has to be cleared again by
    // 0x1B before 0x3F9 can take the interrupt enable value.
    bios::write_port(0x3FB, 0x83);
    bios::write_port(0x3F8, 0x01);
    bios::write_port(0x3F9, 0x00);
    bios::write_port(0x3FB, 0x1B);
    bios::write_port(0x3FC, 0x1B);  // loop-back
    bios::write_port(0x3F9, 0x0D);
    const PortSetup saved = save_port_setup(1);
    EXPECT_EQ(saved.divisor_low, 0x01);
    EXPECT_EQ(saved.line_control, 0x1B);
    EXPECT_EQ(saved.modem_control, 0x1B);
    EXPECT_EQ(saved.interrupt_enable, 0x0D);
    EXPECT_EQ(saved.line_mask_bit, 0x00);
    EXPECT_EQ(saved.vector.segment, 0x1234);

    bios::write_port(0x3F8, 0x55);  // received in loop-back
    // Registers, mask and vector now get other values, so the checks after the restore can't pass
    // on what was left over.
    bios::write_port(0x3F9, 0x00);
    bios::write_port(0x3FC, 0x00);
    bios::write_port(0x3FB, 0x03);
    bios::write_port(0x21, 0xF8);
    dos::set_interrupt_vector(0x0C, {0, 0});
    // Modem control 0x1B loops DTR, RTS and OUT2 back as DSR, CTS and DCD: 0x20 + 0x10 + 0x80
    // gives the 0xB0 expected from MSR, with no deltas.
    restore_port_setup(1, saved);
    // The received byte and the deltas of the lines that loop-back brought back are taken.
    EXPECT_EQ(bios::read_port(0x3FE), 0xB0);
    // The mask leaves data ready and the error bits, and drops the transmitter bits, which are set
    // when it is idle.
    EXPECT_EQ(bios::read_port(0x3FD) & 0x1F, 0x00);
    EXPECT_EQ(bios::read_port(0x3F9), 0x0D);
    EXPECT_EQ(bios::read_port(0x3FB), 0x1B);
    EXPECT_EQ(bios::read_port(0x21), 0xE8);
    EXPECT_EQ(dos::get_interrupt_vector(0x0C).offset, 0x5678);
}

TEST_F(ParvenOnThePc, APortNotInstalledKeepsOnlyItsLinesMaskBitAndVector) {
    bios::write_data_area(0x02, 0x00);
    bios::write_data_area(0x03, 0x00);
    // The emulated UART still answers here, so the zero saved for line control shows that it was
    // not read.
    bios::write_port(0x2FB, 0x1B);
    const PortSetup saved = save_port_setup(2);
    EXPECT_EQ(saved.line_control, 0x00);
    EXPECT_EQ(saved.line_mask_bit, 0x08);
    PortSetup changed = saved;
    // A line control other than the 0x1B in the UART would show if the restore wrote to it.
    changed.line_control = 0x07;
    changed.line_mask_bit = 0x00;
    changed.vector = {0x0002, 0x0001};
    restore_port_setup(2, changed);
    EXPECT_EQ(bios::read_port(0x2FB), 0x1B) << "no UART written";
    EXPECT_EQ(bios::read_port(0x21), 0xF0);
    EXPECT_EQ(dos::get_interrupt_vector(0x0B).segment, 0x0001);
}

}  // namespace
