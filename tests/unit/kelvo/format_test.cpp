/*
 * Checks how dollar codes in a format text turn into pieces of a date or of the clock, and how a
 * text is tested for such codes. The date cases pass the date in as text, so they need no machine;
 * the clock case first loads a machine configuration with a known start time.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "../../../host/machine/machine.h"
#include "../../../kelvo/format_text.h"
#include "../host_fixture.h"
#include "../text_string.h"

namespace {

Text text(const std::string& s) { return {s.data(), int(s.size())}; }

std::string substituted(const std::string& format, const std::string& date) {
    return str(substitute(text(format), text(date)));
}

TEST(Substitute, DatePiecesComeFromTheDate) {
    EXPECT_EQ(substituted("$DW $Dw $MN $Mn $MO $Mo $DA $Da $TH $CN $YR", "800405"),
              "Saturday Sat April Apr 04 4 05 5 th 19 80");
    EXPECT_EQ(substituted("$DA.$MO.19$YR", "910405"), "05.04.1991");
    EXPECT_EQ(substituted("$DA.$MO.19$YR", "91/04/05"), "05.04.1991");
    // The century follows from the two-digit year: 05 gives 20 here, while 80 in the first case
    // gives 19.
    EXPECT_EQ(substituted("$CN$YR", "050101"), "2005");
    EXPECT_EQ(substituted("$Mo/$Da $MN $Da$TH", "791122"), "11/22 November 22nd");
}

TEST(Substitute, OtherTextStaysAsTyped) {
    EXPECT_EQ(substituted("$hr $xy $$DW", "800405"), "$hr $xy $$DW");
    // A lone dollar at the very end is dropped, but one followed by an unknown code stays.
    EXPECT_EQ(substituted("ends with $", "800405"), "ends with ");
    EXPECT_EQ(substituted("ends with $D", "800405"), "ends with $D");
    EXPECT_EQ(substituted("$", "800405"), "");
    EXPECT_EQ(substituted("  two  blanks  ", "800405"), "  two  blanks  ");
}

TEST(Substitute, OutputKeepsEightyCharacters) {
    std::string format, pieces;
    for (int i = 0; i < 9; ++i) {
        format += "$DW";
        pieces += "Wednesday";
    }
    // Nine times the nine letters of Wednesday make 81, so the last y is cut off.
    EXPECT_EQ(substituted(format, "800910"), pieces.substr(0, 80));
}

TEST(HasReplacementCode, MatchesWithCase) {
    EXPECT_TRUE(has_replacement_code("Today is $DW"));
    EXPECT_TRUE(has_replacement_code("$YR"));
    EXPECT_FALSE(has_replacement_code("$dw $hr $Yr"));
    EXPECT_FALSE(has_replacement_code(""));
    EXPECT_FALSE(has_replacement_code("$"));
}

using SubstituteTime = ScratchDirectory;

TEST_F(SubstituteTime, TimePiecesComeFromTheClock) {
    setenv("BATKIT_MACHINE", std::filesystem::current_path().c_str(), 1);
    // The temporary stream closes the file when this statement ends, so the file is complete
    // before the configuration is loaded.
    std::ofstream("machine.ini") << "[clock]\npower_on = 1980-04-05 13:23:07\n";
    host::load_machine_config();
    // The clock runs on from second 07, so 08 passes too.
    EXPECT_TRUE(std::regex_match(substituted("$24 $HR $Hr $MI $SC $AP", "800405"), std::regex("13 01 1 23 0[78] pm")));
}

}  // namespace
