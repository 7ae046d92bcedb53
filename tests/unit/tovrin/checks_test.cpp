/*
 * Checks the tests made on a drive before it is used: whether it is ready, whether a path exists
 * on it, and how much disk and memory is free. Host directories stand in for DOS drives through a
 * drive map. The path test changes drives and directories to find its answer, so the cases also
 * check that both are put back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../../../common/services.h"
#include "../../../tovrin/checks.h"
#include "tovrin_machine.h"

namespace {

using TovrinChecks = EmulatedMachine;

// Drives count from 1 here, with 0 for the current one, unlike current_drive, where C is 2. The
// text has no drive letter and no leading backslash.
std::string current_directory(int drive) {
    dos::DirectoryText directory;
    EXPECT_EQ(dos::get_current_directory(drive, directory), dos::no_error);
    return std::string(directory.chars, directory.length);
}

TEST_F(TovrinChecks, ReadyWhenTheRecordOpensOrIsMissing) {
    map_drives("D = D\nE = NOWHERE\nF = F.TXT\nG = G\n");
    std::filesystem::create_directories("D");
    std::filesystem::create_directories("G/TOVRIN.$$$");
    std::ofstream("F.TXT") << "a file";
    EXPECT_TRUE(drive_is_ready('C'));
    EXPECT_TRUE(drive_is_ready('D'));
    std::ofstream("D/tovrin.$$$") << "1\r\n2\r\n";
    EXPECT_TRUE(drive_is_ready('D'));
    EXPECT_FALSE(drive_is_ready('A'));  // not mapped
    EXPECT_FALSE(drive_is_ready('E'));  // its directory is missing
    EXPECT_FALSE(drive_is_ready('F'));  // a file, no directory
    EXPECT_FALSE(drive_is_ready('G'));  // the record is a directory
}

TEST_F(TovrinChecks, PathTestPutsTheDrivesAndDirectoriesBack) {
    map_drives("D = D\n");
    for (const char* directory : {"C/SUB", "D/X/Y", "D/TOP"}) std::filesystem::create_directories(directory);
    std::ofstream("D/X/FILE") << "x";
    // Both drives leave their root, so that a directory not put back would show.
    ASSERT_EQ(dos::change_directory("C:\\SUB"), dos::no_error);
    ASSERT_EQ(dos::change_directory("D:\\X"), dos::no_error);

    struct PathCase {
        char drive;
        const char* path;
        bool exists;
    };
    // A path without a leading backslash starts at the drive's current directory: TOP lies in D's
    // root and is not found from \X. An empty path is that directory itself, and a file is no
    // match.
    const PathCase cases[] = {
        {'D', "Y", true},      {'D', "y", true},     {'D', "\\TOP", true}, {'D', "TOP", false},
        {'D', "\\X\\Y", true}, {'D', "FILE", false}, {'D', "\\", true},    {'C', "\\SUB", true},
        {'C', "SUB", false},   {'C', "", true},      {'Q', "X", false},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(path_exists(c.drive, Text(c.path, int(strlen(c.path)))), c.exists) << c.drive << ' ' << c.path;
        EXPECT_EQ(dos::current_drive(), 2) << c.drive << ' ' << c.path;
        EXPECT_EQ(current_directory(4), "X") << c.drive << ' ' << c.path;
        EXPECT_EQ(current_directory(0), "SUB") << c.drive << ' ' << c.path;
    }
}

TEST_F(TovrinChecks, AFailedReturnToTheSavedDirectoryMeansNoPath) {
    map_drives("D = D\n");
    std::filesystem::create_directories("C/GONE");
    std::filesystem::create_directories("D/THERE");
    ASSERT_EQ(dos::change_directory("C:\\GONE"), dos::no_error);
    // Removing the current directory makes the way back fail, so the answer is no although THERE
    // exists.
    std::filesystem::remove("C/GONE");
    EXPECT_FALSE(path_exists('D', "THERE"));
    EXPECT_EQ(dos::current_drive(), 2);
}

TEST_F(TovrinChecks, MeasuresDiskAndMemory) {
    // -1 marks a drive that gives no answer, so it can't be mistaken for a full disk with 0 bytes
    // free.
    EXPECT_EQ(free_disk_bytes('Q'), -1);
    EXPECT_GT(free_disk_bytes('C'), 0);
    EXPECT_GT(free_memory_bytes(), 30096);
}

}  // namespace
