/*
 * Checks that starting a new run hands run-wide values to their forget function, if they have one,
 * and then sets them back to their initial state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../../../host/system/run_wide.h"

namespace {

struct Held {
    int descriptor = -1;
    std::vector<std::string> names;
};

std::vector<int> closed;

void close_held(Held& held) { closed.push_back(held.descriptor); }

TEST(RunWide, ANewRunFindsEveryPieceAsAtFirstAfterItsForget) {
    closed.clear();
    host::RunWide<Held> kept(close_held);
    host::RunWide<int> count;
    {
        host::RunWide<std::string> gone;  // off the list when it ends
        *gone = "x";
    }
    kept->descriptor = 7;
    kept->names = {"A", "B"};
    *count = 3;
    host::start_new_run();
    // The function saw 7, the old descriptor, so it ran before the reset to -1.
    EXPECT_EQ(closed, std::vector<int>{7});
    EXPECT_EQ(kept->descriptor, -1);
    EXPECT_TRUE(kept->names.empty());
    EXPECT_EQ(*count, 0);
}

}  // namespace
