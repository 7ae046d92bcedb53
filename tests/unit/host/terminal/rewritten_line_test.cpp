/*
 * Feeds bytes one at a time through host::fits_terminal_line and compares what it lets through
 * with what a terminal of a given width should receive.
 */
#include <gtest/gtest.h>

#include <string>

#include "../../../../host/terminal/rewritten_line.h"

namespace {

std::string on_terminal(const std::string& output, int columns) {
    host::RewrittenLine line;
    std::string kept;
    for (const char c : output)
        if (host::fits_terminal_line(line, uint8_t(c), columns)) kept += c;
    return kept;
}

TEST(RewrittenLine, ALineWrittenAgainInPlaceIsCutAtTheTerminalsWidth) {
    const std::string status = "Com1: 3F8h  9600N81 IG00  cdrr drool dopfbTT   ";
    // The first 19 characters pass at 20 columns, so the last column stays free and the carriage
    // return still finds the same line.
    EXPECT_EQ(on_terminal("\r" + status + "\r" + status, 20), "\rCom1: 3F8h  9600N81\rCom1: 3F8h  9600N81");
    EXPECT_EQ(on_terminal("\r" + status + "\n", 80), "\r" + status + "\n") << "a line that fits stays whole";
    EXPECT_EQ(on_terminal("\rab\n" + status, 10), "\rab\n" + status) << "after a line feed lines wrap as usual";
    EXPECT_EQ(on_terminal("\r\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90", 3), "\r\xe2\x95\x90\xe2\x95\x90")
        << "a UTF-8 character takes one column, whole or not at all";
}

}  // namespace
