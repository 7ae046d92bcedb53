/*
 * Checks how the command line becomes a job with its drive, space and path. A helper splits each
 * tail into words, hands them to the host as program arguments and runs the reader; the table then
 * compares the fields that matter for the job found.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../../../host/services/start_up.h"
#include "../../../tovrin/command_line.h"

namespace {

Command read(const std::string& tail) {
    std::vector<std::string> words{"tovrin"};
    std::istringstream split(tail);
    for (std::string word; split >> word;) words.push_back(word);
    // The pointers are taken once all words are stored, because a growing vector moves its strings
    // and would leave earlier pointers dangling.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    host::set_command_tail(int(argv.size()), argv.data());
    return read_command_line();
}

// A space of -1 means that none was given. For jobs other than disk and memory, drive, space and
// path are fillers that are not compared.
struct CommandCase {
    const char* tail;
    Job job;
    char drive;
    int64_t space;
    const char* path;
};

TEST(TovrinCommandLine, ReadsEachForm) {
    // The second word after a drive is tried as a number first and then as a path.
    // 9223372036854775808 is one past the 64-bit range, so after a drive it becomes a path; after
    // /M, which takes no path, it is an invalid option. One trailing backslash is removed from a
    // path, so a single backslash becomes empty and two leave one.
    const CommandCase cases[] = {
        {"", Job::disk, 'A', -1, ""},
        {"?", Job::help, 'A', -1, ""},
        {"? C", Job::help, 'A', -1, ""},
        {"C 0 X", Job::help, 'A', -1, ""},
        {"??", Job::invalid_drive, 'A', -1, ""},
        {"/?", Job::invalid_drive, 'A', -1, ""},
        {"a", Job::disk, 'A', -1, ""},
        {"z:", Job::disk, 'Z', -1, ""},
        {"ab", Job::invalid_drive, 'A', -1, ""},
        {"a:\\", Job::invalid_drive, 'A', -1, ""},
        {"1", Job::invalid_drive, 'A', -1, ""},
        {"/m", Job::memory, 'A', -1, ""},
        {"/M 0", Job::memory, 'A', 0, ""},
        {"/M -5", Job::memory, 'A', -5, ""},
        {"/M $FFFF", Job::memory, 'A', 65535, ""},
        {"/M dos", Job::invalid_option, 'A', -1, ""},
        {"/M 12345678901", Job::memory, 'A', 12345678901, ""},
        {"/M 9223372036854775808", Job::invalid_option, 'A', -1, ""},
        {"c 1990", Job::disk, 'C', 1990, ""},
        {"c -5", Job::disk, 'C', -5, ""},
        {"c 9223372036854775807", Job::disk, 'C', INT64_MAX, ""},
        {"c $FFFFFFFF", Job::disk, 'C', 4294967295, ""},
        {"c 9223372036854775808", Job::disk, 'C', -1, "9223372036854775808"},
        {"d dos", Job::disk, 'D', -1, "DOS"},
        {"d dos\\", Job::disk, 'D', -1, "DOS"},
        {"d \\dos\\", Job::disk, 'D', -1, "\\DOS"},
        {"d \\", Job::disk, 'D', -1, ""},
        {"d \\\\", Job::disk, 'D', -1, "\\"},
        {"d w*?\x7f~", Job::disk, 'D', -1, "W*?\x7f~"},
        // Whole on the host, where DOS cuts at 40 characters.
        {"d abcdefghij\\abcdefghij\\abcdefghij\\abcdefghij\\", Job::disk, 'D', -1,
         "ABCDEFGHIJ\\ABCDEFGHIJ\\ABCDEFGHIJ\\ABCDEFGHIJ"},
        {"d dos.old", Job::invalid_path_character, 'D', -1, ""},
        {"d c:\\dos", Job::invalid_path_character, 'D', -1, ""},
        // On the host a slash separates names, as a backslash does; DOS refuses it.
        {"d a/b", Job::disk, 'D', -1, "A/B"},
        {"d \"a\"", Job::invalid_path_character, 'D', -1, ""},
        {"d a=b", Job::invalid_path_character, 'D', -1, ""},
        {"d caf\xc3\xa9", Job::invalid_path_character, 'D', -1, ""},
    };
    for (const CommandCase& c : cases) {
        const Command command = read(c.tail);
        EXPECT_EQ(int(command.job), int(c.job)) << c.tail;
        // The drive counts for the disk job alone; a memory job may leave it at anything.
        if (command.job == Job::disk) {
            EXPECT_EQ(command.drive, c.drive) << c.tail;
        }
        if (command.job == Job::disk || command.job == Job::memory) {
            EXPECT_EQ(command.space, c.space) << c.tail;
            EXPECT_EQ(std::string(command.path.chars, command.path.length), c.path) << c.tail;
        }
    }
}

TEST(TovrinCommandLine, KnowsWhetherASecondWordCame) {
    EXPECT_FALSE(read("/M").second_word);
    EXPECT_TRUE(read("/M 0").second_word);
    // A lone backslash leaves an empty path and a space of -1, the same as no second word, so this
    // flag is what tells the two apart.
    EXPECT_TRUE(read("C \\").second_word);
}

}  // namespace
