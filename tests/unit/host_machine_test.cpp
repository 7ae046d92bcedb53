/*
 * Checks how machine.ini sets up drives and the clock, how the state file keeps values, and that
 * calendar conversion can be reversed. The fixture gives each Machine test an empty scratch
 * directory as the machine directory, so a test that needs machine.ini writes it before calling
 * load_machine_config. Drives are numbered from 0 for A.
 */
#include <cstdlib>
#include <fstream>
#include <string>

#include "host_fixture.h"

namespace {

using Machine = ScratchMachine;

TEST_F(Machine, DefaultsWithoutAFile) {
    host::load_machine_config();
    const std::string here = std::filesystem::current_path();
    EXPECT_EQ(host::drive_root(2), here + "/C");
    EXPECT_FALSE(std::filesystem::exists(here + "/C"));  // looking a drive up creates nothing
    EXPECT_EQ(host::drive_root(25), "/");
    EXPECT_TRUE(host::drive_read_only(25));
    EXPECT_FALSE(host::drive_read_only(2));
    EXPECT_EQ(host::drive_root(0), "");
    EXPECT_EQ(host::current_drive(), 2);
    EXPECT_FALSE(host::machine_config().power_on);
}

TEST_F(Machine, ReadsDrivesAndClockWithComments) {
    write_ini("; a machine\n[drives]\nd = disk d ; inline comment\nC =\nZ = /srv\nE = /mnt/e Read-Only\ncurrent = d:\n"
              "[Clock]\npower_on = 1991-04-05 13:23:07\n");
    host::load_machine_config();
    const std::string here = std::filesystem::current_path();
    // A relative path is resolved against the machine directory; the inline comment and the space
    // before it are gone, while the space inside the name stays.
    EXPECT_EQ(host::drive_root(3), here + "/disk d");
    EXPECT_EQ(host::drive_root(2), "");
    EXPECT_EQ(host::drive_root(25), "/srv");
    // An entry replaces the default as a whole: Z is read-only by default, but not when given a
    // path without the Read-Only word.
    EXPECT_FALSE(host::drive_read_only(25));
    EXPECT_EQ(host::drive_root(4), "/mnt/e");
    EXPECT_TRUE(host::drive_read_only(4));
    EXPECT_EQ(host::current_drive(), 3);
    EXPECT_EQ(host::machine_config().power_on, host::civil_seconds(1991, 4, 5, 13, 23, 7));
}

TEST_F(Machine, RefusesBadKeysAndValuesNamingFileLineAndKey) {
    // The messages are regular expressions, so literal brackets are escaped.
    const struct {
        const char* ini;
        const char* message;
    } cases[] = {
        {"[drives]\ncolour = red\n", "machine.ini, line 2: unknown key COLOUR in \\[DRIVES\\]"},
        {"[drives]\ncurrent = CD\n", "line 2: bad value \"CD\" for key CURRENT"},
        {"\n[clock]\npower_on = 1991-02-29 10:00:00\n", "line 3: bad value .* for key POWER_ON"},
        {"[clock]\npower_on = 1979-12-31 10:00:00\n", "line 2: bad value .* for key POWER_ON"},
        {"[serial ports]\n", "line 1: unknown section \\[SERIAL PORTS\\]"},
        {"[drives]\njust words\n", "line 2: expected key = value"},
        {"C = C\n", "line 1: unknown key C"},
    };
    for (const auto& c : cases) {
        write_ini(c.ini);
        // EXPECT_EXIT runs the call in a child process, so its exit with code 1 doesn't end the
        // test program.
        EXPECT_EXIT(host::load_machine_config(), ::testing::ExitedWithCode(1), c.message) << c.ini;
    }
}

TEST_F(Machine, StateSurvivesAndDamageReadsAsPowerOn) {
    host::load_machine_config();
    EXPECT_FALSE(host::read_machine_state().clock_started);
    host::change_machine_state([](host::MachineState& state) {
        state.clock_started = true;
        state.clock_offset_seconds = -86400;
    });
    EXPECT_TRUE(host::read_machine_state().clock_started);
    EXPECT_EQ(host::read_machine_state().clock_offset_seconds, -86400);

    std::fstream state("state", std::ios::in | std::ios::out | std::ios::binary);
    state.seekp(30);
    state.put('\x55');
    // Closing writes the changed byte out before the state is read again.
    state.close();
    EXPECT_FALSE(host::read_machine_state().clock_started);

    std::ofstream("state") << "garbage";
    EXPECT_FALSE(host::read_machine_state().clock_started);
}

TEST(Calendar, CivilDaysRoundTrip) {
    EXPECT_EQ(host::days_from_civil(1970, 1, 1), 0);
    EXPECT_EQ(host::days_from_civil(1980, 1, 1), 3652);
    // 800000 days is about 2190 years, so the dates run from before year 1 to after year 4100.
    for (int64_t days = -800000; days < 800000; days += 37) {
        int64_t year;
        int month, day;
        host::civil_from_days(days, year, month, day);
        ASSERT_EQ(host::days_from_civil(year, month, day), days);
    }
}

}  // namespace
