/*
 * Checks that the screen's mode, cells and cursor outlive a run, and that machine.ini's mode takes
 * effect at first and when it changes. A second group reads machine.ini text directly to test
 * which values of mode are accepted.
 */
#include <gtest/gtest.h>

#include "../../../../host/machine/machine_ini.h"
#include "../../../../host/machine/machine_state.h"
#include "../../../../common/services.h"
#include "../../host_fixture.h"

namespace {

class ScreenDevice : public ScratchMachine {
protected:
    // The run ends (its state written) and the next one starts from machine.ini.
    static void next_run(const std::string& ini) {
        host::end_machine_use();
        start_machine(ini);
    }
};

TEST_F(ScreenDevice, PowersOnInTheModeOfMachineIniAndKeepsWhatIsLeftOnIt) {
    start_machine("[screen]\nmode = 13\n");
    EXPECT_EQ(bios::video_mode(), 0x13);
    next_run("[screen]\nmode = 7\n");
    EXPECT_EQ(bios::video_mode(), 7) << "a changed mode powers the screen off and on";
    EXPECT_EQ(bios::read_data_area(0x49), 7);
    // Row 3, column 4. The data area keeps the column at 50h and the row at 51h, hence the 4
    // before the 3 below.
    bios::set_cursor_position({3, 4});
    bios::write_cell_at_cursor('z', 0x70);
    next_run("[screen]\nmode = 7\n");
    // The attribute is the high byte and the character the low one: 70h and 'z', 7Ah.
    EXPECT_EQ(bios::read_cell_at_cursor(), 0x707A) << "what a run leaves on the screen is there for the next";
    EXPECT_EQ(bios::read_data_area(0x50), 4);
    EXPECT_EQ(bios::read_data_area(0x51), 3);
    bios::set_video_mode(3);
    next_run("");
    EXPECT_EQ(bios::video_mode(), 3);
    // Setting the mode cleared the screen, so the cell is a blank, 20h, in attribute 07h.
    EXPECT_EQ(bios::read_cell_at_cursor(), 0x0720);
}

TEST(MachineIniScreen, ModeIsOneOrTwoHexDigits) {
    for (const char* good : {"3", "07", "13", "ff"}) {
        host::MachineConfig config;
        int line;
        host::IniProblem problem;
        EXPECT_TRUE(host::read_machine_ini(std::string("[screen]\nmode = ") + good + "\n", config, line, problem))
            << good;
    }
    for (const char* bad : {"", "100", "3h", "x", "-1"}) {
        host::MachineConfig config;
        int line;
        host::IniProblem problem;
        EXPECT_FALSE(host::read_machine_ini(std::string("[screen]\nmode = ") + bad + "\n", config, line, problem))
            << bad;
        // The problem is placed at the line of the key, the second, not at the section's heading.
        EXPECT_EQ(line, 2);
    }
    host::MachineConfig config;
    int line;
    host::IniProblem problem;
    EXPECT_FALSE(host::read_machine_ini("[screen]\ncolours = 16\n", config, line, problem));
    EXPECT_NE(problem.find("COLOURS"), std::string::npos) << problem;
}

}  // namespace
