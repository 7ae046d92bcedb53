/*
 * Pins down how the free-space record is read and written, working on TOVRIN.$$$ in directories
 * that stand for drives. The reading tests plant raw bytes and compare the two figures they yield;
 * the writing tests look at the bytes in the file and then read them back. The fixture begins with
 * C only, so D has to be mapped before a record can go there.
 */
#include <gtest/gtest.h>

#include <string>

#include "../../../tovrin/record.h"
#include "../../../host/drives/drives.h"
#include "tovrin_machine.h"

namespace {

using FreeSpaceRecordFile = EmulatedMachine;

std::string record_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct RecordCase {
    const char* content;
    int64_t disk;
    int64_t memory;
};

TEST_F(FreeSpaceRecordFile, ReadsTwoNumbersOneALineWhateverTheLineEnds) {
    // With "12" after these 31 zeros the 32nd character is the 1, so the figure reads as 1 and the
    // 2 is skipped with its line.
    const std::string long_token(31, '0');
    const std::string blanks(100, ' ');
    // A bad first number leaves both figures at -1, because the reader stops before the 5 on the
    // next line; a bad second number costs only the memory figure. 9223372036854775808 is one more
    // than int64_t holds and counts as bad.
    const RecordCase cases[] = {
        {"1457664\r\n-1\r\n", 1457664, -1},
        {"12\n34\n", 12, 34},
        {"12\r\n34", 12, 34},
        {"", 0, 0},
        {"5000\r\n", 5000, 0},
        {"\r\n\r\n  7 and the rest of the line\r\n\t8 more\r\n9\r\n", 7, 8},
        {"-2147483647\r\n2147483647\r\n", -2147483647, 2147483647},
        {"x12\r\n5\r\n", -1, -1},
        {"12x\r\n5\r\n", -1, -1},
        {"$10\r\n5\r\n", -1, -1},
        {"9223372036854775807\r\n68719476736\r\n", INT64_MAX, 68719476736},
        {"9223372036854775808\r\n5\r\n", -1, -1},
        {"12\r\nx\r\n", 12, -1},
        {"12\r\n$10\r\n", 12, -1},
    };
    for (const RecordCase& c : cases) {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before it is read.
        std::ofstream("C/TOVRIN.$$$", std::ios::binary) << c.content;
        const FreeSpaceRecord record = read_free_space_record('C');
        EXPECT_EQ(record.disk, c.disk) << c.content;
        EXPECT_EQ(record.memory, c.memory) << c.content;
    }

    // A token is taken to its 32nd character; the rest of it goes with its line.
    std::ofstream("C/TOVRIN.$$$", std::ios::binary) << long_token << "12\r\n34\r\n";
    EXPECT_EQ(read_free_space_record('C').disk, 1);
    EXPECT_EQ(read_free_space_record('C').memory, 34);
    // Figures past the reader's first piece of the file.
    std::ofstream("C/TOVRIN.$$$", std::ios::binary) << blanks << "42" << blanks << "\n" << blanks << "43\n";
    EXPECT_EQ(read_free_space_record('C').disk, 42);
    EXPECT_EQ(read_free_space_record('C').memory, 43);
}

TEST_F(FreeSpaceRecordFile, NoFileOrNoDriveMeansNoFigures) {
    for (const char drive : {'C', 'D', root_of_current_drive}) {
        const FreeSpaceRecord record = read_free_space_record(drive);
        EXPECT_EQ(record.disk, -1) << drive;
        EXPECT_EQ(record.memory, -1) << drive;
    }
}

TEST_F(FreeSpaceRecordFile, WritesTwoCrLfLinesInTheDrivesRoot) {
    map_drives("D = D\ncurrent = D\n");
    std::filesystem::create_directories("D/SUB");
    // Drive 3 is D, counted from A = 0. The record must still land in the root, because its name
    // starts with a backslash.
    host::set_drive_current_directory(3, "SUB");
    write_free_space_record('D', {1457664, -1});
    EXPECT_EQ(record_bytes("D/TOVRIN.$$$"), "1457664\r\n-1\r\n");
    // D is the current drive, so this replaces the record written just above.
    write_free_space_record(root_of_current_drive, {-2147483647, 0});
    EXPECT_EQ(record_bytes("D/TOVRIN.$$$"), "-2147483647\r\n0\r\n");
    const FreeSpaceRecord record = read_free_space_record('D');
    EXPECT_EQ(record.disk, -2147483647);
    EXPECT_EQ(record.memory, 0);
    EXPECT_FALSE(std::filesystem::exists("D/SUB/TOVRIN.$$$"));
}

TEST_F(FreeSpaceRecordFile, AFailedWriteIsSilent) {
    write_free_space_record('Q', {1, 2});
    // A directory of that name cannot be opened as a file for writing.
    std::filesystem::create_directory("C/TOVRIN.$$$");
    write_free_space_record('C', {1, 2});
    EXPECT_TRUE(std::filesystem::is_directory("C/TOVRIN.$$$"));
}

}  // namespace
