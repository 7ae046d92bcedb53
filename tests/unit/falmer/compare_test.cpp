/*
 * Checks the order of file stamps and the choice of the newest or largest file that matches a
 * mask. The stamp tests build their values with at and need no files. The pick tests make real
 * files, search for them with an upper-case mask and read the winner's name, in the host's lower
 * case, from the record that the pick function filled.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <string>

#include "../../../falmer/compare.h"
#include "../host_fixture.h"

namespace {

dos::FileStamp at(int year, int month, int day, int hour, int minute = 0, int second = 0, uint32_t ns = 0) {
    // Braces refuse a narrowing from int, hence the casts; the year stays an int, so 300000 fits
    // as well as 1970.
    return {year, uint8_t(month), uint8_t(day), uint8_t(hour), uint8_t(minute), uint8_t(second), ns};
}

TEST(StampIsNewer, FollowsTheCalendar) {
    EXPECT_TRUE(stamp_is_newer(at(1992, 2, 29, 15), at(1992, 2, 29, 10)));
    // A larger unit outranks the smaller ones: 1 March at 9:00 is newer than 29 February at 15:00,
    // though its day and hour are lower.
    EXPECT_TRUE(stamp_is_newer(at(1992, 3, 1, 9), at(1992, 2, 29, 15)));
    EXPECT_FALSE(stamp_is_newer(at(1992, 2, 29, 15), at(1992, 3, 1, 9)));
    EXPECT_TRUE(stamp_is_newer(at(1981, 1, 1, 0), at(1980, 12, 31, 23, 59, 59)));
    EXPECT_FALSE(stamp_is_newer(at(2000, 5, 5, 5), at(2000, 5, 5, 5)));
    EXPECT_TRUE(stamp_is_newer(at(2024, 1, 1, 10, 0, 1), at(2024, 1, 1, 10, 0, 0)));
    EXPECT_TRUE(stamp_is_newer(at(2024, 1, 1, 10, 0, 0, 1), at(2024, 1, 1, 10, 0, 0, 0)));
}

TEST(StampIsNewer, LateAndEarlyYearsKeepTheirOrder) {
    for (int year = 2071; year <= 2107; ++year) {
        EXPECT_TRUE(stamp_is_newer(at(year, 1, 1, 0), at(year - 1, 12, 31, 23, 59, 58))) << year;
        EXPECT_TRUE(stamp_is_newer(at(year, 1, 1, 0), at(1980, 1, 1, 0))) << year;
    }
    // Host files can be older than 1980 (the Unix epoch) and far in the future.
    EXPECT_TRUE(stamp_is_newer(at(1980, 1, 1, 0), at(1979, 12, 31, 23, 59, 59)));
    EXPECT_TRUE(stamp_is_newer(at(1977, 3, 1, 0), at(1976, 2, 29, 0)));
    EXPECT_TRUE(stamp_is_newer(at(1976, 3, 1, 0), at(1976, 2, 29, 0)));
    EXPECT_TRUE(stamp_is_newer(at(1970, 1, 2, 0), at(1970, 1, 1, 0)));
    EXPECT_TRUE(stamp_is_newer(at(300000, 1, 1, 0), at(2107, 12, 31, 23, 59, 58)));
}

TEST(StampIsNewer, ImpossibleMonthsStayOutsideTheYear) {
    EXPECT_TRUE(stamp_is_newer(at(1990, 13, 1, 0), at(1990, 12, 31, 0)));
}

using PickNewest = ScratchDirectory;
using PickLargest = ScratchDirectory;

// Sizes past 4 GiB (sparse files), which a size cut to 32 bits would misorder.
TEST_F(PickLargest, ComparesTheWholeSize) {
    const struct {
        const char* name;
        off_t size;
    } files[] = {{"a.dat", 4294967295}, {"b.dat", 4294967297}, {"c.dat", 1024}};
    // Cut to 32 bits, b.dat's size would be 1, and even c.dat with its 1024 bytes would beat it.
    for (const auto& file : files) {
        make_file(file.name);
        ASSERT_EQ(truncate(file.name, file.size), 0);
    }
    dos::FindRecord choice;
    ASSERT_TRUE(pick_largest("*.DAT", choice));
    EXPECT_EQ(std::string(choice.name.chars, choice.name.length), "b.dat");
    EXPECT_EQ(choice.size, 4294967297);
}

TEST_F(PickNewest, OfEqualStampsTheFirstListedStays) {
    for (const char* name : {"p.log", "q.log", "r.log", "s.log"}) make_file(name, 100, "xx");
    // Older and shorter than the others, this file must lose both picks wherever it is listed, so
    // the loop below passes over it.
    make_file("old.log", 50, "x");
    std::string first_listed;
    // The order of directory entries is up to the host file system, so the expected name is read
    // from there and not assumed to be p.log.
    DIR* directory = opendir(".");
    while (const dirent* entry = readdir(directory))
        if (first_listed.empty() && entry->d_name[0] != '.' && std::string(entry->d_name) != "old.log")
            first_listed = entry->d_name;
    closedir(directory);
    dos::FindRecord choice;
    ASSERT_TRUE(pick_newest("*.LOG", choice));
    EXPECT_EQ(std::string(choice.name.chars, choice.name.length), first_listed);
    ASSERT_TRUE(pick_largest("*.LOG", choice));
    EXPECT_EQ(std::string(choice.name.chars, choice.name.length), first_listed);
}

}  // namespace
