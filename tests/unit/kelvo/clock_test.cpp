// The host's emulated clock and the clock texts read from it.
#include <gtest/gtest.h>
#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../../../host/machine/machine.h"
#include "../../../host/machine/machine_state.h"
#include "../../../common/services.h"
#include "../../../kelvo/clock_texts.h"
#include "../host_fixture.h"
#include "../text_string.h"

namespace {

// Tells a new PC from a later run of the same one. The clock is kept in the file "state": power_on
// deletes that file, while next_run stores the changes and starts again with the file in place.
class Clock : public ScratchMachine {
protected:
    void SetUp() override {
        ScratchMachine::SetUp();
        power_on("");
    }
    // A new PC whose clock starts at `when` ("" for the host's time).
    static void power_on(const std::string& when) {
        // Has to come before the start, or the machine would pick up the clock stored by an
        // earlier case.
        std::filesystem::remove("state");
        start_machine(when.empty() ? "" : "[clock]\npower_on = " + when + "\n");
    }
    // This run ends, its changes stored, and the next starts from `ini`.
    static void next_run(const std::string& ini) {
        // The changes must be stored before the restart, since the next run knows them only from
        // the file.
        EXPECT_TRUE(host::end_machine_use());
        start_machine(ini);
    }
    // Numbers are not padded, so 5 April 1991 reads "1991-4-5".
    static std::string date_now() {
        const dos::Date d = dos::get_date();
        return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
    }
};

TEST_F(Clock, StartsAtPowerOnAndKeepsRunningFromThere) {
    power_on("1991-04-05 13:23:07");
    EXPECT_EQ(date_now(), "1991-4-5");
    const dos::Time t = dos::get_time();
    EXPECT_EQ(t.hour, 13);
    EXPECT_EQ(t.minute, 23);
    // The clock is running, so the seconds may have gone from 07 to 08 by now.
    EXPECT_LE(t.second - 7, 1);
    EXPECT_TRUE(pc::clock_started(host::machine_state().clock));
    // Once started, the same machine.ini lets it run on; a changed power_on starts it again.
    next_run("[clock]\npower_on = 1991-04-05 13:23:07\n");
    EXPECT_EQ(date_now(), "1991-4-5");
    // Moves the clock away from the configured date. If the next run, with the same power_on,
    // still shows 1992, the stored clock has taken precedence over the setting.
    EXPECT_TRUE(dos::set_date({1992, 2, 29}));
    next_run("[clock]\npower_on = 1991-04-05 13:23:07\n");
    EXPECT_EQ(date_now(), "1992-2-29");
    next_run("[clock]\npower_on = 2001-01-01 00:00:00\n");
    EXPECT_EQ(date_now(), "2001-1-1");
}

TEST_F(Clock, FollowsTheHostWithoutPowerOnUntilADateIsSet) {
    const time_t now = time(nullptr);
    tm local;
    localtime_r(&now, &local);
    // The hour is read from the host once and compared later. In the last minute of an hour it
    // could change in between, so the test is skipped.
    if (local.tm_min == 59) GTEST_SKIP() << "too close to the end of an hour";
    // tm counts years from 1900 and months from 0.
    EXPECT_EQ(date_now(), std::to_string(local.tm_year + 1900) + "-" + std::to_string(local.tm_mon + 1) + "-" +
                              std::to_string(local.tm_mday));
    EXPECT_EQ(dos::get_time().hour, local.tm_hour);
    // Reading the clock alone creates no state file.
    EXPECT_FALSE(std::filesystem::exists("state"));

    EXPECT_TRUE(dos::set_date({1991, 4, 5}));
    EXPECT_EQ(date_now(), "1991-4-5");
    // Setting the date leaves the time of day as it was, still the host's.
    EXPECT_EQ(dos::get_time().hour, local.tm_hour);
}

TEST_F(Clock, SetDateShiftsWholeDaysAndRefusesWhatDosRefuses) {
    power_on("1991-04-05 13:23:07");
    EXPECT_TRUE(dos::set_date({1992, 2, 29}));
    EXPECT_EQ(date_now(), "1992-2-29");
    EXPECT_EQ(dos::get_time().hour, 13);
    EXPECT_EQ(dos::get_time().minute, 23);
    // The dates just outside 1980 to 2099, then days and months that do not exist, such as 29
    // February in a common year. After each refusal the date must still be the one set before.
    for (const dos::Date refused :
         {dos::Date{1979, 12, 31}, dos::Date{2100, 1, 1}, dos::Date{1991, 2, 29}, dos::Date{1991, 4, 31},
          dos::Date{1991, 13, 1}, dos::Date{1991, 0, 1}, dos::Date{1991, 1, 0}, dos::Date{2001, 1, 80}}) {
        EXPECT_FALSE(dos::set_date(refused)) << refused.year << "-" << int(refused.month) << "-" << int(refused.day);
        EXPECT_EQ(date_now(), "1992-2-29");
    }
    // The last and first dates of the range are themselves accepted.
    EXPECT_TRUE(dos::set_date({2099, 12, 31}));
    EXPECT_EQ(date_now(), "2099-12-31");
    EXPECT_TRUE(dos::set_date({1980, 1, 1}));
    EXPECT_EQ(date_now(), "1980-1-1");
    // The date set is kept for later runs.
    next_run("[clock]\npower_on = 1991-04-05 13:23:07\n");
    EXPECT_EQ(date_now(), "1980-1-1");
}

TEST_F(Clock, IdlingEndsAtTheNextTenthOfASecond) {
    for (int i = 0; i < 5; ++i) {
        timespec before, after;
        clock_gettime(CLOCK_REALTIME, &before);
        dos::idle_until_next_tenth();
        clock_gettime(CLOCK_REALTIME, &after);
        // Numbers the tenths of a second since the epoch: 12.34 s lies in tenth 123, so the wait
        // must end in tenth 124. Returning early fails the check, and so does overrunning into
        // tenth 125.
        const int64_t before_tenth = (before.tv_sec * 1000000000LL + before.tv_nsec) / 100000000;
        const int64_t after_tenth = (after.tv_sec * 1000000000LL + after.tv_nsec) / 100000000;
        EXPECT_EQ(after_tenth, before_tenth + 1);
    }
}

TEST_F(Clock, TimeTextsOfTheTwelveAndTwentyFourHourClock) {
    // The edges of the twelve-hour clock: the hour after midnight is 12am, noon is 12pm, and 13:07
    // becomes 01:07pm.
    const struct {
        const char* power_on;
        const char* twelve;
        const char* twenty_four;
    } cases[] = {
        {"1991-04-05 00:05:00", "12:05am", "00:05:0"}, {"1991-04-05 01:00:00", "01:00am", "01:00:0"},
        {"1991-04-05 11:59:00", "11:59am", "11:59:0"}, {"1991-04-05 12:00:00", "12:00pm", "12:00:0"},
        {"1991-04-05 13:07:00", "01:07pm", "13:07:0"}, {"1991-04-05 23:59:00", "11:59pm", "23:59:0"},
    };
    for (const auto& c : cases) {
        power_on(c.power_on);
        EXPECT_EQ(str(time12_text()), c.twelve) << c.power_on;
        // Compares up to the tens of the seconds only, so the clock may run for up to nine seconds
        // before it is read.
        EXPECT_EQ(str(time24_text()).substr(0, 7), c.twenty_four) << c.power_on;
    }
    power_on("2005-01-09 10:00:00");
    // Year, month and day, each padded to two digits: 9 January 2005 is "05/01/09".
    EXPECT_EQ(str(today_text()), "05/01/09");
}

}  // namespace
