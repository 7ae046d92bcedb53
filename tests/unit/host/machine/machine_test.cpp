/*
 * Checks how the machine configuration is read and what it settles: the machine directory, the
 * drive table, the current drive and the clock's power-on time. A fixture test lays out
 * environment variables and files first, calls host::load_machine_config, and then reads the
 * result through the drive functions or machine_config. Loads that must be refused end the
 * process, so they run as death tests in a child, whose exit code and message are matched. The
 * tests at HomeDirectory and Calendar call their helpers directly and load no configuration.
 */
#include <pwd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "../../../../host/system/civil_time.h"
#include "../../../../host/drives/drives.h"
#include "../../host_fixture.h"

namespace {

using Machine = ScratchMachine;

TEST_F(Machine, DefaultsWithoutAFile) {
    host::load_machine_config();
    const std::string here = std::filesystem::current_path();
    // Loading makes the C directory, so it is taken away here; otherwise the check that a lookup
    // creates nothing could not hold.
    std::filesystem::remove(here + "/C");
    EXPECT_EQ(host::drive_root(2), here + "/C");
    EXPECT_FALSE(std::filesystem::exists(here + "/C"));  // looking a drive up creates nothing
    EXPECT_EQ(host::drive_root(25), "/");
    EXPECT_TRUE(host::drive_read_only(25));
    EXPECT_FALSE(host::drive_read_only(2));
    // Drives count from 0 for A, so 2 is C and 25 is Z. An empty root means there is no such
    // drive.
    EXPECT_EQ(host::drive_root(0), "");
    EXPECT_EQ(host::current_drive(), 2);
    EXPECT_FALSE(host::machine_config().power_on);
    EXPECT_TRUE(host::machine_config().drive_read_only[25]);
    EXPECT_FALSE(host::machine_config().drive_read_only[2]);
}

TEST_F(Machine, MakesTheMachineDirectoryWithItsParentsOrRefusesIt) {
    setenv("BATKIT_MACHINE", "new/pcs/one", 1);
    host::load_machine_config();
    EXPECT_TRUE(std::filesystem::is_directory("new/pcs/one/C"));
    std::ofstream("in the way") << "a file";
    setenv("BATKIT_MACHINE", "in the way", 1);
    EXPECT_EXIT(host::load_machine_config(), ::testing::ExitedWithCode(1),
                "^unit_tests: in the way: the machine directory cannot be created \\(Not a directory\\); "
                "set BATKIT_MACHINE to choose another\n$");
    // Here the obstacle is a parent of the wanted directory, so the message names both: the whole
    // path first, then in parentheses the component that failed.
    setenv("BATKIT_MACHINE", "in the way/below", 1);
    EXPECT_EXIT(host::load_machine_config(), ::testing::ExitedWithCode(1),
                "^unit_tests: in the way/below: the machine directory cannot be created \\(in the way: Not a "
                "directory\\); set BATKIT_MACHINE to choose another\n$");
}

// Sets an environment variable for the length of a test.
class ScopedVariable {
public:
    // A null value unsets the variable. The name is kept as a pointer, not copied, so it must
    // outlive the object; the string literals used here do.
    ScopedVariable(const char* name, const char* value) : name_(name) {
        // The old value is copied before the change, because setenv may invalidate what getenv
        // returned. The optional keeps "was unset" apart from "was empty", so the destructor can
        // put back either.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedVariable() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(Machine, DefaultDirectoryIsInAnAbsoluteStateHomeOrTheHome) {
    const std::string here = std::filesystem::current_path();
    const ScopedVariable machine("BATKIT_MACHINE", nullptr);
    const ScopedVariable home("HOME", (here + "/home").c_str());
    // A relative XDG_STATE_HOME is passed over, so the directory falls back to .local/state below
    // HOME and nothing named "state" appears.
    const ScopedVariable relative_state("XDG_STATE_HOME", "state");
    host::load_machine_config();
    EXPECT_EQ(host::machine_config().directory, here + "/home/.local/state/batkit");
    EXPECT_TRUE(std::filesystem::is_directory(here + "/home/.local/state/batkit/C"));
    EXPECT_FALSE(std::filesystem::exists("state"));
    // A second guard on the same variable: it saves "state" and, being destroyed first, restores
    // that before relative_state puts back the value from before the test.
    const ScopedVariable state("XDG_STATE_HOME", (here + "/state").c_str());
    host::load_machine_config();
    EXPECT_EQ(host::machine_config().directory, here + "/state/batkit");
}

TEST(HomeDirectory, ComesFromThePasswordDatabaseWhenHomeIsUnsetOrEmpty) {
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    // A home of "/" in the password database counts as no home, for which home_directory gives an
    // empty string.
    const std::string from_database = std::string(entry->pw_dir) == "/" ? "" : entry->pw_dir;
    {
        const ScopedVariable home("HOME", "/srv/somebody");
        EXPECT_EQ(host::home_directory(), "/srv/somebody");
    }
    // The cast gives both list elements one type, which a bare nullptr beside "" would not have.
    // The null case unsets HOME, the other sets it empty.
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        const ScopedVariable home("HOME", value);
        EXPECT_EQ(host::home_directory(), from_database);
    }
}

// A user the password database does not know, with HOME unset, has no home:
// neither the default machine directory nor a drive below ~ is made up.
TEST_F(Machine, WithoutAHomeRefusesTheDefaultDirectoryAndDrivesBelowTilde) {
    constexpr uid_t stranger = 54321;
    if (::geteuid() != 0 || ::getpwuid(stranger)) GTEST_SKIP() << "needs root and a user id nobody has";
    const ScopedVariable home("HOME", nullptr);
    // Called only inside EXPECT_EXIT: giving up root cannot be undone, so it must happen in the
    // child. Exit code 3 keeps a failed setuid from passing for the refusal, which exits with 1.
    const auto as_stranger = [] {
        if (::setuid(stranger) != 0) std::_Exit(3);
        host::load_machine_config();
    };
    write_ini("[drives]\nD = ~/floppy\n");
    ::chmod(std::filesystem::current_path().c_str(), 0777);
    EXPECT_EXIT(as_stranger(), ::testing::ExitedWithCode(1),
                "machine.ini, line 2: bad value \"~/floppy\" for key D \\(expected a directory; there is no home "
                "directory for ~\\)");
    // With both variables unset the default directory is needed, so the load stops before there is
    // any directory to look for machine.ini in.
    const ScopedVariable machine("BATKIT_MACHINE", nullptr);
    const ScopedVariable state("XDG_STATE_HOME", nullptr);
    EXPECT_EXIT(as_stranger(), ::testing::ExitedWithCode(1),
                "^unit_tests: no home directory to hold the machine directory \\(HOME is unset, and the password "
                "database names none\\); set BATKIT_MACHINE to choose another\n$");
}

// Root may write anywhere, so the run that meets the unwritable home is nobody's.
TEST_F(Machine, NamesTheDirectoryThatCannotBeMadeAndWhy) {
    const std::string here = std::filesystem::current_path();
    ::chmod(here.c_str(), 0755);
    // The home exists but cannot be written to, so .local is the first component that fails, and
    // it is the one the message gives in parentheses.
    std::filesystem::create_directory("home");
    ::chmod("home", 0555);
    const ScopedVariable machine("BATKIT_MACHINE", nullptr);
    const ScopedVariable state("XDG_STATE_HOME", nullptr);
    const ScopedVariable home("HOME", (here + "/home").c_str());
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && ::setuid(65534) != 0) std::_Exit(3);
            host::load_machine_config();
        },
        ::testing::ExitedWithCode(1),
        "^unit_tests: .*/home/\\.local/state/batkit: the machine directory cannot be created \\(.*/home/\\.local: "
        "Permission denied\\); set BATKIT_MACHINE to choose another\n$");
}

TEST_F(Machine, ReadsDrivesAndClockWithComments) {
    // Section names, keys and the read-only word are accepted in any case, a value may hold
    // spaces, and text from the semicolon on is dropped. An empty value takes away the default C,
    // and giving Z a directory also clears its default read-only flag.
    write_ini(
        "; a machine\n[drives]\nd = disk d ; inline comment\nC =\nZ = /srv\ncurrent = d:\n"
        "e = ~/floppy Read-Only\n[Clock]\npower_on = 1991-04-05 13:23:07\n");
    host::load_machine_config();
    const std::string here = std::filesystem::current_path();
    EXPECT_EQ(host::drive_root(3), here + "/disk d");
    EXPECT_EQ(host::drive_root(2), "");
    EXPECT_EQ(host::drive_root(25), "/srv");
    EXPECT_FALSE(host::machine_config().drive_read_only[25]);
    EXPECT_EQ(host::drive_root(4), std::string(getenv("HOME")) + "/floppy");
    EXPECT_TRUE(host::machine_config().drive_read_only[4]);
    EXPECT_EQ(host::current_drive(), 3);
    EXPECT_EQ(host::machine_config().power_on, host::civil_seconds(1991, 4, 5, 13, 23, 7));
}

TEST_F(Machine, RefusesBadKeysAndValuesNamingFileLineAndKey) {
    // The text is a std::string because two cases hold a NUL, and their explicit lengths (26 and
    // 40) carry it past the point where a C string would end. The messages are regular expressions
    // found anywhere in the output; they show keys in upper case, a NUL as \x00, and only the
    // first 40 characters of a 16 MiB value.
    const struct {
        std::string ini;
        const char* message;
    } cases[] = {
        {"[drives]\ncolour = red\n", "machine.ini, line 2: unknown key COLOUR in \\[DRIVES\\]"},
        {"[drives]\ncurrent = CD\n", "line 2: bad value \"CD\" for key CURRENT"},
        {"\n[clock]\npower_on = 1991-02-29 10:00:00\n", "line 3: bad value .* for key POWER_ON"},
        {"[clock]\npower_on = 1979-12-31 10:00:00\n", "line 2: bad value .* for key POWER_ON"},
        {"[serial ports]\n", "line 1: unknown section \\[SERIAL PORTS\\]"},
        {"[drives]\njust words\n", "line 2: expected key = value"},
        {"C = C\n", "line 1: unknown key C"},
        {"[drives]\nZ = read-only\n", "line 2: bad value \"read-only\" for key Z"},
        {std::string("[drives]\ncurrent = C\0junk\n", 26), "line 2: bad value \"C\\\\x00junk\" for key CURRENT"},
        {std::string("[clock]\npower_on = 1991-04-05 13:23:07\0\n", 40), "line 2: bad value .* for key POWER_ON"},
        {"[drives]\ncurrent = " + std::string(16 << 20, 'x') + "\n",
         "line 2: bad value \"x{40}\\.\\.\\.\" for key CURRENT \\(expected"},
    };
    for (const auto& c : cases) {
        write_ini(c.ini);
        // Only the first 80 characters label a failure, so the 16 MiB case cannot flood the log.
        EXPECT_EXIT(host::load_machine_config(), ::testing::ExitedWithCode(1), c.message) << c.ini.substr(0, 80);
    }
}

TEST_F(Machine, RefusesAMachineIniThatCannotBeRead) {
    std::filesystem::create_directory("machine.ini");
    EXPECT_EXIT(host::load_machine_config(), ::testing::ExitedWithCode(1), "machine.ini: cannot be read");
    std::filesystem::remove("machine.ini");
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so the load has
    // to refuse it without waiting.
    ASSERT_EQ(::mkfifo("machine.ini", 0666), 0);
    EXPECT_EXIT(host::load_machine_config(), ::testing::ExitedWithCode(1),
                "machine.ini: cannot be read \\(not a regular file\\)");
    std::filesystem::remove("machine.ini");
    write_ini("");
    std::filesystem::resize_file("machine.ini", uintmax_t(1) << 32);  // sparse: 4 GiB of NULs on no disk space
    EXPECT_EXIT(host::load_machine_config(), ::testing::ExitedWithCode(1),
                "machine.ini: cannot be read \\(larger than 64 MiB\\)");
    std::filesystem::remove("machine.ini");
    // Root can read a file whatever its mode, so this case has meaning only for other users.
    if (::geteuid() != 0) {
        write_ini("");
        ::chmod("machine.ini", 0);
        EXPECT_EXIT(host::load_machine_config(), ::testing::ExitedWithCode(1), "machine.ini: cannot be read");
    }
}

TEST(Calendar, CivilDaysRoundTrip) {
    EXPECT_EQ(host::days_from_civil(1970, 1, 1), 0);
    // Ten years of 365 days, plus the leap days of 1972 and 1976: 3650 + 2 = 3652.
    EXPECT_EQ(host::days_from_civil(1980, 1, 1), 3652);
    // Covers about 2190 years on either side of 1970, so negative day counts and years below zero
    // are included. The step of 37 days moves the samples through different months and days while
    // keeping the loop short.
    for (int64_t days = -800000; days < 800000; days += 37) {
        int64_t year;
        int month, day;
        host::civil_from_days(days, year, month, day);
        // An assertion rather than an expectation, so the first mismatch ends the loop instead of
        // being repeated for thousands of days.
        ASSERT_EQ(host::days_from_civil(year, month, day), days);
    }
}

}  // namespace
