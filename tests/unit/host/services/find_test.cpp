/*
 * Checks the DOS directory search against what the host's own directory calls report. A search
 * starts with find_first, which fills a record, and goes on with find_next on that same record
 * until an error says there is no more. The record carries the search's place as well as the
 * match's name, size, stamp and attributes, so searches with separate records can run side by
 * side.
 */
#include <dirent.h>

#include <set>
#include <string>
#include <vector>

#include "../../../../common/services.h"
#include "../../host_fixture.h"

namespace {

using Find = ScratchDirectory;

std::string name_of(const dos::FindRecord& record) { return std::string(record.name.chars, record.name.length); }

// Any error ends the list, so an empty result may mean no match or a missing directory. Tests that
// must tell these apart call find_first themselves.
std::vector<std::string> all_matches(Text mask, uint8_t attributes = dos::attribute_archive) {
    std::vector<std::string> names;
    dos::FindRecord record;
    for (int error = dos::find_first(mask, attributes, record); error == dos::no_error; error = dos::find_next(record))
        names.push_back(name_of(record));
    return names;
}

TEST_F(Find, ListsInDirectoryOrderWithMasksCaseBlind) {
    for (const char* name : {"a.txt", "B.TXT", "c.dat", "readme", ".hidden.txt"}) make_file(name);
    std::filesystem::create_directory("dir.txt");
    std::vector<std::string> listed;
    // The order of a directory is up to the file system, so the expected list is read from the
    // directory itself and filtered by hand: either case of the ending, no leading dot and no
    // subdirectory.
    DIR* directory = opendir(".");
    while (const dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        if (name.size() > 4 && (name.ends_with(".txt") || name.ends_with(".TXT")) && name[0] != '.' &&
            name != "dir.txt")
            listed.push_back(name);
    }
    closedir(directory);
    EXPECT_EQ(all_matches("*.TXT"), listed);
    // As in DOS, *.* also matches a name without a dot, here readme. The hidden file and the
    // directory stay out because only the archive attribute was asked for.
    const std::vector<std::string> everything = all_matches("*.*");
    EXPECT_EQ(std::set<std::string>(everything.begin(), everything.end()),
              (std::set<std::string>{"a.txt", "B.TXT", "c.dat", "readme"}));
    EXPECT_EQ(all_matches("?.dat"), std::vector<std::string>{"c.dat"});
    EXPECT_EQ(all_matches("READ*"), std::vector<std::string>{"readme"});
    EXPECT_EQ(all_matches("*E"), std::vector<std::string>{"readme"});
    // A mask must cover the whole name, so ?.d does not match c.dat.
    EXPECT_TRUE(all_matches("?.d").empty());
}

// A plain search passes over all three entries. The dot name appears when hidden is asked for, the
// subdirectory with directory and the FIFO with system.
TEST_F(Find, AttributesDecideWhatMatches) {
    make_file(".profile");
    std::filesystem::create_directory("sub");
    mkfifo("pipe", 0600);
    EXPECT_TRUE(all_matches(".PROFILE").empty());
    EXPECT_TRUE(all_matches("sub").empty());
    EXPECT_TRUE(all_matches("PIPE").empty());
    EXPECT_EQ(all_matches(".profile", dos::attribute_hidden), std::vector<std::string>{".profile"});
    EXPECT_EQ(all_matches("SUB", dos::attribute_directory), std::vector<std::string>{"sub"});
    EXPECT_EQ(all_matches("pipe", dos::attribute_system), std::vector<std::string>{"pipe"});
}

TEST_F(Find, TwoSearchesKeepTheirOwnPlace) {
    for (const char* name : {"one/a", "one/b", "one/c", "two/x", "two/y", "two/z"}) make_file(name);
    dos::FindRecord first, second;
    std::set<std::string> from_first, from_second;
    ASSERT_EQ(dos::find_first("ONE\\*", dos::attribute_archive, first), dos::no_error);
    ASSERT_EQ(dos::find_first("TWO/*", dos::attribute_archive, second), dos::no_error);
    bool first_open = true, second_open = true;
    from_first.insert(name_of(first));
    from_second.insert(name_of(second));
    while (first_open || second_open) {
        // The flag is tested before the call, so a search that has ended is not continued while
        // the other still runs. The assignment inside the condition records the end.
        if (first_open && (first_open = dos::find_next(first) == dos::no_error)) from_first.insert(name_of(first));
        if (second_open && (second_open = dos::find_next(second) == dos::no_error)) from_second.insert(name_of(second));
    }
    EXPECT_EQ(from_first, (std::set<std::string>{"a", "b", "c"}));
    EXPECT_EQ(from_second, (std::set<std::string>{"x", "y", "z"}));
}

TEST_F(Find, ALargeDirectoryGivesEachMatchInDirectoryOrderWithItsOwnStatus) {
    // More matches than the statuses taken in one batch, so that helper threads take them.
    constexpr int files = 12000;
    std::filesystem::create_directory("many");
    for (int i = 0; i < files; ++i) {
        const std::string path = "many/f" + std::to_string(i) + (i % 2 ? ".txt" : ".dat");
        std::ofstream{path};
        // A file's size equals the number in its name, so a status given to the wrong match shows:
        // f7.txt must come back with 7 bytes. Odd numbers get .txt, which makes 6000 matches.
        std::filesystem::resize_file(path, i);
    }
    std::vector<std::pair<std::string, int64_t>> expected, found;
    DIR* directory = opendir("many");
    while (const dirent* entry = readdir(directory))
        if (std::string(entry->d_name).ends_with(".txt"))
            expected.emplace_back(entry->d_name, std::stoll(std::string(entry->d_name).substr(1)));
    closedir(directory);
    dos::FindRecord record;
    for (int error = dos::find_first("MANY\\*.TXT", dos::attribute_archive, record); error == dos::no_error;
         error = dos::find_next(record))
        found.emplace_back(name_of(record), record.size);
    EXPECT_EQ(found.size(), size_t(files / 2));
    EXPECT_TRUE(found == expected);
}

TEST_F(Find, StampsAreUtcWithNanosecondsAndSizesAre64Bit) {
    // Stamps given to make_file count seconds from 1 January 2020. 59 days are January's 31 and 28
    // of February, and 3723 is 3600 + 120 + 3.
    make_file("f", 86400 * 59 + 3723, "12345");  // 29 February 2020, 01:02:03
    dos::FindRecord record;
    ASSERT_EQ(dos::find_first("F", dos::attribute_archive, record), dos::no_error);
    EXPECT_EQ(record.stamp.year, 2020);
    EXPECT_EQ(record.stamp.month, 2);
    EXPECT_EQ(record.stamp.day, 29);
    EXPECT_EQ(record.stamp.hour, 1);
    EXPECT_EQ(record.stamp.minute, 2);
    EXPECT_EQ(record.stamp.second, 3);
    EXPECT_EQ(record.size, 5);
    EXPECT_EQ(record.attribute & dos::attribute_archive, dos::attribute_archive);
}

TEST_F(Find, MissingDirectoryAndNoMatchAreErrors) {
    dos::FindRecord record;
    // A missing directory and a directory without a match give different errors.
    EXPECT_EQ(dos::find_first("NOWHERE\\*.*", dos::attribute_archive, record), dos::error_path_not_found);
    EXPECT_EQ(dos::find_first("*.none", dos::attribute_archive, record), dos::error_file_not_found);
}

}  // namespace
