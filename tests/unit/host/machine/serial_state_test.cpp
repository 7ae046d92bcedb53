// The serial hardware in the machine state: kept between runs while
// machine.ini's [serial] stands, powered on afresh when it changes.

#include "../../../../common/services.h"
#include "../../../../host/machine/machine_ini.h"
#include "../../host_fixture.h"

namespace {

class Serial : public ScratchMachine {};

uint16_t com_table_word(int port) {
    return uint16_t(bios::read_data_area(uint16_t(2 * port - 2)) | bios::read_data_area(uint16_t(2 * port - 1)) << 8);
}

TEST_F(Serial, RegistersLastWhileTheUartsStandAndStartAgainWhenTheyChange) {
    start_machine("");
    bios::write_port(0x3FB, 0x1B);
    bios::write_port(0x2FF, 0x5A);
    bios::write_data_area(0x00, 0x00);
    bios::write_data_area(0x01, 0x00);
    ASSERT_TRUE(host::end_machine_transaction());

    start_machine("[serial]\n3F8 = 16550\n");  // the same hardware, written out
    EXPECT_EQ(bios::read_port(0x3FB), 0x1B);
    EXPECT_EQ(bios::read_port(0x2FF), 0x5A);
    EXPECT_EQ(com_table_word(1), 0) << "the table is the programs' to change";

    const struct {
        const char* ini;
        uint16_t com[4];
    } changes[] = {
        {"[serial]\n3E8 = 16550\n2E8 = 16550\n", {0x3F8, 0x2F8, 0x3E8, 0x2E8}},  // added
        {"[serial]\n3F8 =\n3E8 = 16550\n", {0x2F8, 0x3E8, 0, 0}},                // one removed
        {"[serial]\n3F8 =\n3E8 = 8250\n", {0x2F8, 0x3E8, 0, 0}},                 // a type changed
    };
    for (const auto& change : changes) {
        bios::write_port(0x2FB, 0x1B);
        ASSERT_TRUE(host::end_machine_transaction());
        start_machine(change.ini);
        EXPECT_EQ(bios::read_port(0x2FB), 0x03) << change.ini;
        EXPECT_EQ(bios::read_port(0x2FF), 0x00) << change.ini;
        for (int port = 1; port <= 4; ++port) EXPECT_EQ(com_table_word(port), change.com[port - 1]) << change.ini;
    }
    EXPECT_EQ(bios::read_port(0x3EF), 0xFF) << "an 8250 has no scratch register";
    EXPECT_EQ(bios::read_port(0x3FB), 0xFF) << "no UART at 3F8 any more";
}

TEST_F(Serial, APowerOnIsKeptByARunThatOnlyLooks) {
    start_machine("");
    bios::write_data_area(0x04, 0xE8);
    bios::write_data_area(0x05, 0x03);
    ASSERT_TRUE(host::end_machine_transaction());

    start_machine("[serial]\n2F8 =\n");
    EXPECT_EQ(com_table_word(3), 0);
    ASSERT_TRUE(host::end_machine_transaction());

    start_machine("");  // 2F8 back: from power-on again, not the table of two runs ago
    const uint16_t power_on_table[] = {0x3F8, 0x2F8, 0, 0};
    for (int port = 1; port <= 4; ++port) EXPECT_EQ(com_table_word(port), power_on_table[port - 1]) << port;
}

TEST(SerialConfig, AtMostEightUarts) {
    // Beside the two of the default, six more fit and a seventh does not.
    std::string ini = "[serial]\n";
    for (const char* base : {"100", "108", "110", "118", "120", "128", "130"}) ini += std::string(base) + " = 16550\n";
    host::MachineConfig config;
    int line;
    host::IniProblem problem;
    EXPECT_FALSE(host::read_machine_ini(ini, config, line, problem));
    EXPECT_EQ(line, 8);
    EXPECT_EQ(problem, "key 130: more than 8 UARTs");
    EXPECT_EQ(config.uarts.size(), 8u);
}

}  // namespace
