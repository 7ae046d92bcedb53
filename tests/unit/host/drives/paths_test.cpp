#include <climits>
#include <string>
#include <vector>

#include "../../../../common/services.h"
#include "../../../../host/drives/paths.h"
#include "../../../../host/services/start_up.h"
#include "../../host_fixture.h"

namespace {

using HostPaths = ScratchMachine;

TEST_F(HostPaths, NamesThatDifferOnlyInCaseAreTriedUntilThePathIsFound) {
    start_machine("");
    for (const char* file : {"C/dd/f", "C/DD/g", "C/Dd/h", "C/x/only", "C/X/y/z", "C/file", "C/FILE/inside"})
        make_file(file);
    const std::string root = std::filesystem::current_path().string() + "/C/";
    const struct {
        Text path;
        const char* found;
    } cases[] = {
        {"C:\\dd\\f", "dd/f"},           // the exact name, when it leads to the file
        {"C:\\dd\\g", "DD/g"},           // the exact name leads nowhere: the other spelling does
        {"C:\\DD\\H", "Dd/h"},
        {"C:\\x\\y\\z", "X/y/z"},
        {"C:\\file\\inside", "FILE/inside"},  // a file of the exact name is no directory to look in
        {"C:\\dd\\new", "dd/new"},       // found nowhere: the exact name, the rest as typed
        {"C:\\DD\\NEW", "DD/NEW"},
        {"C:\\d\\e", "d/e"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path.chars, c.path.length));
        std::string host_path;
        ASSERT_TRUE(host::resolve_path(c.path, host_path));
        EXPECT_EQ(host_path, root + c.found);
    }
}

void set_words(std::vector<const char*> words) {
    words.insert(words.begin(), "program");
    host::set_command_tail(int(words.size()), const_cast<char**>(words.data()));
}

TEST_F(HostPaths, TheCaseOfTheTypedWordIsTriedFirst) {
    start_machine("");
    for (const char* file : {"C/Src/Main.c", "C/SRC/MAIN.C", "C/src/main.c"}) make_file(file);
    const std::string root = std::filesystem::current_path().string() + "/C/";
    const struct {
        const char* typed;
        Text given;         // upper-cased by the program, perhaps with a drive put before it
        const char* found;  // by resolve_path
        const char* name;   // the last name, kept as typed by resolve_directory_and_name
    } cases[] = {
        {"c:\\Src\\Main.c", "C:\\SRC\\MAIN.C", "Src/Main.c", "Main.c"},
        {"src\\main.c", "C:SRC\\MAIN.C", "src/main.c", "main.c"},
        {"\\SRC\\main.c\\", "C:\\SRC\\MAIN.C", "SRC/MAIN.C", "main.c"},  // not there as typed: the other case
        {"other", "C:\\SRC\\MAIN.C", "SRC/MAIN.C", "MAIN.C"},          // from no word: as given
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        set_words({c.typed});
        const std::string found = root + c.found;
        std::string host_path, directory, name;
        ASSERT_TRUE(host::resolve_path(c.given, host_path));
        EXPECT_EQ(host_path, found);
        ASSERT_TRUE(host::resolve_directory_and_name(c.given, directory, name));
        EXPECT_EQ(directory, found.substr(0, found.rfind('/')));
        EXPECT_EQ(name, c.name);
    }
    set_words({});
}

TEST_F(HostPaths, ManySpellingsAtManyLevelsCostABoundedSearch) {
    start_machine("");
    std::string directory = "C";
    for (int level = 0; level < 24; ++level) {
        std::filesystem::create_directories(directory + "/A");
        std::filesystem::create_directories(directory + "/a");
        directory += "/a";
    }
    std::string typed = "C:";
    for (int level = 0; level < 24; ++level) typed += "\\A";
    typed += "\\missing";
    std::string host_path;
    ASSERT_TRUE(host::resolve_path({typed.data(), int(typed.size())}, host_path));
    EXPECT_TRUE(host_path.ends_with("/missing"));
}

// A mask of PATH_MAX characters may be one cut there: "*" would match every
// file where the whole name matches none.
TEST_F(HostPaths, APathOfPathMaxCharactersOrMoreIsNotFound) {
    start_machine("");
    make_file("C/f");
    const std::string longest = "C:\\" + std::string(PATH_MAX - 4, '*');
    const std::string too_long = longest + "x";
    std::string host_path, directory, name;
    dos::FindRecord record;
    EXPECT_TRUE(host::resolve_directory_and_name({longest.data(), int(longest.size())}, directory, name));
    EXPECT_EQ(dos::find_first({longest.data(), int(longest.size())}, dos::attribute_archive, record), dos::no_error);
    EXPECT_EQ(dos::find_next(record), dos::error_no_more_files);
    EXPECT_FALSE(host::resolve_path({too_long.data(), int(too_long.size())}, host_path));
    EXPECT_FALSE(host::resolve_directory_and_name({too_long.data(), int(too_long.size())}, directory, name));
    EXPECT_EQ(dos::find_first({too_long.data(), int(too_long.size())}, dos::attribute_archive, record),
              dos::error_path_not_found);
}

}  // namespace
