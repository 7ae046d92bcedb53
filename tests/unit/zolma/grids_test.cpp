// The grids' paths that the start-up keeps a command line from reaching: the
// mode test (the start-up has already left any graphics mode) and a
// Ctrl-Break while a grid waits for its key.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "../../../common/frame.h"
#include "../../../host/services/keyboard_bios.h"
#include "../../../common/services.h"
#include "../../../zolma/grids.h"
#include "../../../zolma/screen.h"
#include "../host_fixture.h"

namespace {

class Grids : public ScratchMachine {
protected:
    void SetUp() override {
        ScratchMachine::SetUp();
        start_machine("");
    }
    static std::string output() {
        std::stringstream text;
        text << std::ifstream("out.txt").rdbuf();
        return text.str();
    }
    static uint16_t cell_as_the_next_run_finds_it(int row, int column) {
        host::start_new_run();
        bios::set_cursor_position({uint8_t(row), uint8_t(column)});
        return bios::read_cell_at_cursor();
    }
};

// In a graphics mode the ASCII table leaves the screen alone; the colour grid clears it first.
TEST_F(Grids, OutsideTextModesTheTableAndTheColourGridRefuse) {
    struct Job {
        int (*run)();
        uint16_t cell_left;
    };
    for (const Job& job : {Job{ascii_table, 0x1E78}, Job{color_grid, 0x0720}}) {
        bios::set_video_mode(0x13);
        bios::write_video_cell(0xB800, 0, 0, 'x', 0x1E);
        host::end_machine_transaction();
        EXPECT_EXIT(
            {
                ::dup2(::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
                end_program(job.run());
            },
            ::testing::ExitedWithCode(1), "");
        EXPECT_EQ(output(), "System must be in text mode.\n");
        EXPECT_EQ(cell_as_the_next_run_finds_it(0, 0), job.cell_left);
    }
}

TEST_F(Grids, CtrlBreakWhileTheGridWaitsEndsTheRunWithCaretC) {
    bios::set_video_mode(3);
    start_screen();
    ASSERT_TRUE(host::type_ahead(0x1E61));
    EXPECT_EXIT(
        {
            bios::write_data_area(0x71, 0x80);
            alignment_grid();
        },
        ::testing::KilledBySignal(SIGINT), "");
    EXPECT_EQ(cell_as_the_next_run_finds_it(0, 0), 0x075E) << "^C at the cursor, the top left";
    EXPECT_EQ(cell_as_the_next_run_finds_it(0, 1), 0x0743);
    EXPECT_EQ(cell_as_the_next_run_finds_it(0, 2), 0x07CD) << "the grid stands beside it";
}

}  // namespace
