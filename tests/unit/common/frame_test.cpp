/*
 * Checks the text, number, argument and text-file helpers by calling them with literal inputs and
 * comparing what they return. The two number readers are driven from tables of text, verdict and
 * value. Argument tests first hand a made-up argv to the host layer through set_arguments, which
 * replaces the words that later calls see, so each of them sets its own. The file tests write
 * their input through the fixture before opening it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "../../../dos/command_words.h"
#include "../../../common/frame.h"
#include "../../../host/services/start_up.h"
#include "../../../common/services.h"
#include "../../../common/text_file.h"
#include "../host_fixture.h"
#include "../text_string.h"

namespace {

struct NumberCase {
    const char* text;
    bool accepted;
    int32_t value;
};

TEST(ReadWholeNumber, AcceptsAndRefuses) {
    // Hexadecimal is taken as a 32-bit pattern, decimal as a magnitude up to 2147483647 under
    // either sign. So $FFFFFFFF is -1 and -$80000000 is INT32_MIN, while -2147483648 is refused.
    // Leading zeros do not count towards the eight hexadecimal digits. 4294967297 is 2^32 + 1,
    // which a reader that wrapped round would take for 1.
    const NumberCase cases[] = {
        {"$FF", true, 255},       {" 12", true, 12},         {"   -7", true, -7},
        {"-$10", true, -16},      {"+42", true, 42},         {"0", true, 0},
        {"2147483647", true, 2147483647},                    {"-2147483647", true, -2147483647},
        {"$FFFFFFFF", true, -1},  {"$0000000FF", true, 255}, {"$80000000", true, INT32_MIN},
        {"-$80000000", true, INT32_MIN},                     {"$7fffffff", true, 2147483647},
        {"12 ", false, 0},        {"+", false, 0},           {"$", false, 0},
        {"1.5", false, 0},        {"2147483648", false, 0},  {"-2147483648", false, 0},
        {"$100000000", false, 0}, {"", false, 0},            {"   ", false, 0},
        {"--1", false, 0},        {"$-1", false, 0},         {"12x", false, 0},
        {"\t12", false, 0},       {"$G", false, 0},          {"99999999999999999999", false, 0},
        {"4294967297", false, 0}, {"99999999999", false, 0},
    };
    for (const NumberCase& c : cases) {
        // A start value that no case expects, so an accepted text whose value was never stored
        // fails. After a refusal the value is not looked at.
        int32_t value = 12345;
        const Text text{c.text, int(std::char_traits<char>::length(c.text))};
        EXPECT_EQ(read_whole_number(text, value), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

TEST(Switches, AreASlashAndTheLetterInEitherCaseAlone) {
    EXPECT_TRUE(is_switch("/S", 'S'));
    EXPECT_TRUE(is_switch("/s", 'S'));
    EXPECT_TRUE(is_switch("/7", '7'));
    for (const Text word : {Text("S"), Text("/"), Text("/SS"), Text("-S"), Text("\\S"), Text("/T"), Text("")})
        EXPECT_FALSE(is_switch(word, 'S')) << str(word);
}

TEST(DecimalText, WritesEveryValue) {
    EXPECT_EQ(str(decimal_text(0)), "0");
    EXPECT_EQ(str(decimal_text(7)), "7");
    EXPECT_EQ(str(decimal_text(-5)), "-5");
    EXPECT_EQ(str(decimal_text(1457664)), "1457664");
    EXPECT_EQ(str(decimal_text(2147483647)), "2147483647");
    EXPECT_EQ(str(decimal_text(INT32_MIN)), "-2147483648");
    EXPECT_EQ(str(decimal_text(68719476736)), "68719476736");
    EXPECT_EQ(str(decimal_text(1000000000000000000)), "1000000000000000000");
    EXPECT_EQ(str(decimal_text(INT64_MAX)), "9223372036854775807");
    // The magnitude here is one more than INT64_MAX, so negating the number as an int64_t before
    // taking its digits would overflow.
    EXPECT_EQ(str(decimal_text(INT64_MIN)), "-9223372036854775808");
}

struct ByteCountCase {
    const char* text;
    bool accepted;
    int64_t value;
};

// The host's figures are 64-bit; the same form as read_whole_number.
TEST(ReadByteCount, TakesSixtyFourBitsOnTheHost) {
    // The table below holds only for 64-bit figures, so the test stops here if the backend reports
    // another width.
    ASSERT_EQ(dos::figure_bits(), 64);
    const ByteCountCase cases[] = {
        {"0", true, 0},
        {"3000000000", true, 3000000000},
        {"50000000000", true, 50000000000},
        {"9223372036854775807", true, INT64_MAX},
        {"-9223372036854775807", true, -INT64_MAX},
        {" +12", true, 12},
        {"$FFFFFFFF", true, 4294967295},
        {"$FFFFFFFFFFFFFFFF", true, -1},
        {"$8000000000000000", true, INT64_MIN},
        {"$00000000000000000001", true, 1},
        {"9223372036854775808", false, 0},
        {"-9223372036854775808", false, 0},
        {"99999999999999999999", false, 0},
        {"$10000000000000000", false, 0},
        {"12 ", false, 0},
        {"$", false, 0},
        {"", false, 0},
    };
    for (const ByteCountCase& c : cases) {
        int64_t value = 12345;
        const Text text{c.text, int(std::char_traits<char>::length(c.text))};
        EXPECT_EQ(read_byte_count(text, value), c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

// The first entry stands for the program's name and never becomes a word. The casts only satisfy
// argv's type: the entries point at string literals, which must not be written to.
void set_arguments(std::initializer_list<const char*> words) {
    std::vector<char*> argv{const_cast<char*>("program")};
    for (const char* w : words) argv.push_back(const_cast<char*>(w));
    host::set_command_tail(int(argv.size()), argv.data());
}

TEST(ArgumentWords, EachArgumentIsOneWordTrimmedAndEmptyOnesDropped) {
    // Five arguments give three words. Blanks and the tab inside the first stay, since trimming
    // works only at the ends; 7Fh stays because only codes up to 20h are trimmed; the empty and
    // the all-blank argument vanish.
    set_arguments({"a  b\tc", " \t\"two\n", "", "\x01x\x7f\x20", "   "});
    ASSERT_EQ(argument_count(), 3);
    EXPECT_EQ(str(argument_word(1)), "a  b\tc");
    EXPECT_EQ(str(argument_word(2)), "\"two");
    EXPECT_EQ(str(argument_word(3)), "x\x7f");
    EXPECT_EQ(str(argument_word(0)), "");
    EXPECT_EQ(str(argument_word(4)), "");
    EXPECT_EQ(str(dos::command_tail()), "a  b\tc \"two x\x7f");

    set_arguments({});
    EXPECT_EQ(argument_count(), 0);
    EXPECT_EQ(str(argument_word(1)), "");
    EXPECT_EQ(str(dos::command_tail()), "");
}

TEST(DosCommandTail, SplitAtControlCharactersAndBlanks) {
    // Unlike host arguments, a DOS tail is one text: blanks inside it always split, and a
    // quotation mark is an ordinary character that groups nothing, so "two words" becomes two
    // words.
    const Text tail = "a  b\tc \"two words\" \x01x\x7f ";
    const dos_words::Words words = dos_words::split(tail);
    const char* expected[] = {"a", "b", "c", "\"two", "words\"", "x\x7f"};
    ASSERT_EQ(words.count, 6);
    for (int i = 0; i < words.count; ++i)
        EXPECT_EQ(std::string(tail.chars + words.start[i], words.length[i]), expected[i]) << i;
    EXPECT_EQ(dos_words::split("  \t ").count, 0);

    // 127 characters hold at most 64 words.
    std::string most;
    // This makes 128 characters; passing a length of 127 leaves off the last blank, so 64 words
    // and the 63 blanks between them fill the tail exactly.
    for (int i = 0; i < 64; ++i) most += "x ";
    EXPECT_EQ(dos_words::split({most.data(), 127}).count, 64);
}

TEST(ArgumentWords, HelpWordIsExactlyOneQuestionMarkOrAHelpOptionAlone) {
    for (const char* word : {"?", "--help", "-h", "--version"}) {
        set_arguments({word});
        EXPECT_TRUE(help_word_given()) << word;
    }
    // A question mark counts as the first word even when more follow, whereas an option such as
    // --help counts only when it stands alone, as the last case shows.
    set_arguments({"?", "x"});
    EXPECT_TRUE(help_word_given());
    for (const char* word : {"/?", "??", "x", "--HELP", "-H", "--versio", "-help"}) {
        set_arguments({word});
        EXPECT_FALSE(help_word_given()) << word;
    }
    set_arguments({"--help", "x"});
    EXPECT_FALSE(help_word_given());
}

// On a terminal both streams are one: the output written before a refusal comes before it.
TEST(Refusal, ComesAfterTheOutputWrittenBeforeIt) {
    char name[] = "/tmp/batkit-refusal-XXXXXX";
    const int both = mkstemp(name);
    ASSERT_GE(both, 0);
    const int saved_out = dup(STDOUT_FILENO), saved_error = dup(STDERR_FILENO);
    // Both streams now share one open file and its write position, so the bytes land in the order
    // in which they were really written.
    dup2(both, STDOUT_FILENO);
    dup2(both, STDERR_FILENO);
    write_out("outcome, ");
    dos::write_refusal("Refused.");
    dos::flush_standard_output();
    dup2(saved_out, STDOUT_FILENO);
    dup2(saved_error, STDERR_FILENO);
    close(saved_out);
    close(saved_error);
    char bytes[64] = {};
    // Read from offset 0 explicitly, because the shared position stands at the end after the
    // writes. A failed read gives -1, which the comparison below turns into an empty text.
    const ssize_t count = pread(both, bytes, sizeof bytes - 1, 0);
    close(both);
    unlink(name);
    EXPECT_EQ(std::string(bytes, size_t(count > 0 ? count : 0)), "outcome, Refused.\n");
}

TEST(UpperCase, TouchesOnlyAsciiLetters) {
    // The brace and the backquote are the neighbours of z and a in ASCII, so a range test off by
    // one at either end shows here.
    EXPECT_EQ(str(upper_case("abz AZ 09 \x82\xe9{`")), "ABZ AZ 09 \x82\xe9{`");
}

TEST(ShortText, CutsSilentlyAtItsMaximum) {
    ShortText<5> t = Text("abcdefgh");
    EXPECT_EQ(str(t), "abcde");
    t.append('x');
    EXPECT_EQ(str(t), "abcde");
    // Dropping two characters leaves "cde" and room for two more, so only "XY" of the next text
    // fits.
    t.drop_front(2);
    t.append("XYZ");
    EXPECT_EQ(str(t), "cdeXY");
}

TEST(CreditLine, UnscramblesToTwentySixCharactersOnce) {
    const Text credit = credit_line();
    EXPECT_EQ(credit.length, 26);
    EXPECT_EQ(str(credit), "Written by the batkit team");
    EXPECT_EQ(str(credit_line()), "Written by the batkit team");
}

}  // namespace

namespace {

using TextFileReading = ScratchDirectory;

TEST_F(TextFileReading, LinesAndWordsWithEitherLineEnd) {
    // The first line has 11 characters: 8 are kept and the rest is passed over, so the next read
    // starts at the second line. A carriage return is dropped only before a line feed; the one
    // inside "ab\rc" stays. The end of the file reads as an empty text, just like an empty line.
    make_file("crlf", 0, "12345678901\r\nab\rc\r\n\r\nlast");
    TextFile file;
    ASSERT_TRUE(open_text_file("crlf", file));
    EXPECT_EQ(str(read_line<8>(file)), "12345678");
    EXPECT_EQ(str(read_line<8>(file)), "ab\rc");
    EXPECT_EQ(str(read_line<8>(file)), "");
    EXPECT_EQ(str(read_line<8>(file)), "last");
    EXPECT_EQ(str(read_line<8>(file)), "");
    close_text_file(file);

    // A word that ends at a line end leaves that line end for skip_line.
    make_file("lf", 0, "  5000\n1234 x\n\n\t-1 old\n" + std::string(100, '9'));
    ASSERT_TRUE(open_text_file("lf", file));
    EXPECT_EQ(str(read_word<32>(file)), "5000");
    skip_line(file);
    EXPECT_EQ(str(read_word<32>(file)), "1234");
    skip_line(file);
    // Reading a word passes over the empty line and the tab in front of it.
    EXPECT_EQ(str(read_word<32>(file)), "-1");
    skip_line(file);
    // The 68 nines that do not fit are consumed with the word, so the next read finds the end of
    // the file.
    EXPECT_EQ(str(read_word<32>(file)), std::string(32, '9'));
    EXPECT_EQ(str(read_word<32>(file)), "");
    close_text_file(file);

    EXPECT_FALSE(open_text_file("missing", file));
}

TEST_F(TextFileReading, AFileEndsWhereNoRecordCanReach) {
    // The x's and their line end fill exactly longest_text_file bytes, so "next" lies past the
    // limit and is never returned.
    make_file("long", 0, std::string(longest_text_file - 2, 'x') + "\r\nnext\r\n");
    TextFile file;
    ASSERT_TRUE(open_text_file("long", file));
    EXPECT_EQ(str(read_line<8>(file)), "xxxxxxxx");
    EXPECT_EQ(str(read_line<8>(file)), "");
    close_text_file(file);

    // A terabyte of nothing, read to its end 64 bytes at a time, would take hours.
    make_file("huge");
    // Extending the file this way stores no data; it reads as zero bytes, which are ordinary
    // characters to the line reader.
    ASSERT_EQ(truncate("huge", int64_t(1) << 40), 0);
    ASSERT_TRUE(open_text_file("huge", file));
    EXPECT_EQ(str(read_line<8>(file)), std::string(8, '\0'));
    skip_line(file);
    EXPECT_EQ(str(read_word<32>(file)), "");
    close_text_file(file);
}

}  // namespace
