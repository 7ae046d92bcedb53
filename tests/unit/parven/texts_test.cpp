/*
 * Checks the texts about serial ports: hex numbers, the reading of a statement such as COM1=3F8,
 * and the description of a port from its register values. A statement is first copied into a
 * buffer and upper-cased, then checked; the description cases pass in register values or a port
 * number out of range, so no emulated machine is started.
 */
#include <gtest/gtest.h>

#include <string>

#include "../../../parven/hex_text.h"
#include "../../../parven/port_description.h"
#include "../../../parven/port_statement.h"
#include "../text_string.h"

namespace {

TEST(ParvenHexText, WordsAddressesAndValues) {
    EXPECT_EQ(str(hex_text<4>(0x03F8)), "03F8");
    EXPECT_EQ(str(hex_text<4>(0xABCD)), "ABCD");
    EXPECT_EQ(str(address_text(0x2F8)), "2F8");
    EXPECT_EQ(str(address_text(0)), "000");
    // An address shows its low three hex digits, so the leading 1 is lost.
    EXPECT_EQ(str(address_text(0x13F8)), "3F8");
    EXPECT_EQ(str(hex_text<2>(0x0F)), "0F");
    EXPECT_EQ(hex_text_value("3F8"), 0x3F8);
    EXPECT_EQ(hex_text_value("FFF"), 0xFFF);
    EXPECT_EQ(hex_text_value("000"), 0);
}

// An empty fault means the statement was accepted. With a fault, port and address are both 0.
struct StatementCase {
    const char* word;
    const char* fault;
    int port;
    uint16_t address;
};

TEST(ParvenPortStatement, ChecksInOrder) {
    // Length comes first: COM1=3F8 has eight characters, and seven or nine are incomplete whatever
    // they say. PORT=3F8 has eight, so it gets as far as the check of the word COM, which precedes
    // that of the port number.
    const StatementCase cases[] = {
        {"COM1=3F8", "", 1, 0x3F8},
        {"com2=2f8", "", 2, 0x2F8},
        {"COM4=000", "", 4, 0},
        {"COM1=03F8", "Incomplete statement", 0, 0},
        {"COM1=3F", "Incomplete statement", 0, 0},
        {"PORT1=3F8", "Incomplete statement", 0, 0},
        {"/?", "Incomplete statement", 0, 0},
        {"PORT=3F8", "Bad format", 0, 0},
        {"COM0=3F8", "Bad port number", 0, 0},
        {"COM5=3F8", "Bad port number", 0, 0},
        {"COM1:3F8", "Missing \"=\"", 0, 0},
        {"COM1=3G8", "Bad address character", 0, 0},
        {"COM1= F8", "Bad address character", 0, 0},
    };
    for (const StatementCase& c : cases) {
        const StatementBuffer buffer = statement_buffer(Text(c.word, int(std::string(c.word).size())));
        const PortStatement statement = check_port_statement(buffer);
        EXPECT_EQ(str(statement.fault), c.fault) << c.word;
        EXPECT_EQ(statement.port, c.port) << c.word;
        EXPECT_EQ(statement.address, c.address) << c.word;
    }
}

TEST(ParvenPortStatement, BufferIsCutTo80AndUpperCased) {
    // A hundred characters go in, to pass the limit of 80.
    const std::string long_word(100, 'x');
    const StatementBuffer buffer = statement_buffer(Text(long_word.data(), int(long_word.size())));
    EXPECT_EQ(str(buffer), std::string(80, 'X'));
}

TEST(ParvenDescription, TablesOfDivisorsAndLineControl) {
    // The rate is 115200 divided by the divisor, so 12 gives 9600. Divisors outside the table are
    // Bad even where the rate is a whole number, as 2 would give 57600.
    const std::pair<uint16_t, const char*> rates[] = {
        {1, "115200"}, {2, "Bad"}, {3, "38400"}, {6, "19200"}, {12, "9600"}, {24, "4800"}, {48, "2400"},
        {96, "1200"}, {192, "600"}, {384, "300"}, {768, "150"}, {1047, "Bad"}, {0, "Bad"}, {0x3FF, "Bad"},
    };
    for (const auto& [divisor, text] : rates) EXPECT_EQ(str(baud_text(divisor)), text) << divisor;
    // Parity sits in bits 3 to 5 of line control. Even parity without its enable bit, 0x10, is
    // Bad.
    const std::pair<uint8_t, const char*> parities[] = {
        {0x00, "N"}, {0x08, "O"}, {0x18, "E"}, {0x28, "S"}, {0x10, "Bad"}, {0x20, "Bad"}, {0x30, "Bad"}, {0x38, "Bad"},
    };
    for (const auto& [lcr, text] : parities) EXPECT_EQ(str(parity_text(lcr)), text) << int(lcr);
    EXPECT_EQ(str(data_bits_text(0x00)), "5");
    // The low two bits plus 5 give the data bits: 0x1E ends in binary 10, so 2 + 5 = 7.
    EXPECT_EQ(str(data_bits_text(0x1E)), "7");
    EXPECT_EQ(str(data_bits_text(0xFF)), "8");
    EXPECT_EQ(str(stop_bits_text(0x03)), "1");
    // Bit 2 alone decides between one stop bit and two.
    EXPECT_EQ(str(stop_bits_text(0x04)), "2");
}

struct DescriptionCase {
    int port;
    bool long_form;
    uint16_t base;
    PortRegisters registers;
    const char* text;
};

TEST(ParvenDescription, LongAndShortForms) {
    // The long form names the interrupt line, 4 for port 1 and 3 for ports 2 and 4, with on or
    // off. The short form runs rate, parity, data and stop bits together, and adds IE when the
    // line is enabled.
    const DescriptionCase cases[] = {
        {1, true, 0x3F8, {12, 0x03, 0x00, false}, "Com1: Adr=3F8 bd=9600 par=N DB=8 SB=1 IGn=00 IEn4=off"},
        {1, false, 0x3F8, {12, 0x03, 0x0F, true}, "Com1: 3F8h  9600N81 IG0F IE"},
        {1, false, 0x3F8, {12, 0x03, 0x0F, false}, "Com1: 3F8h  9600N81 IG0F"},
        {2, true, 0x2F8, {1, 0x1E, 0x05, true}, "Com2: Adr=2F8 bd=115200 par=E DB=7 SB=2 IGn=05 IEn3=on"},
        {4, true, 0x2E8, {0, 0xFF, 0xFF, false}, "Com4: Adr=2E8 bd=Bad par=Bad DB=8 SB=2 IGn=FF IEn3=off"},
        {3, false, 0x3E8, {0, 0xFF, 0xFF, false}, "Com3: 3E8h  BadBad82 IGFF"},
    };
    for (const DescriptionCase& c : cases)
        EXPECT_EQ(str(installed_port_text(c.port, c.long_form, c.base, c.registers)), c.text);
}

// The long form repeats the number it was given, the short form does not.
TEST(ParvenDescription, PortNumberOutOfRangeReadsNothing) {
    EXPECT_EQ(str(port_description(0, true)), "Invalid port number 0");
    EXPECT_EQ(str(port_description(-3, true)), "Invalid port number -3");
    EXPECT_EQ(str(port_description(5, false)), "BadPort");
}

}  // namespace
