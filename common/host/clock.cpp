// The emulated PC's clock: the host's local time, shifted by the offset that
// set date keeps in the machine state. machine.ini's [clock] power_on sets
// what the clock reads at the PC's first use; it runs on from there. The host
// clock itself is never changed.
#include <time.h>

#include <cerrno>

#include "../services.h"
#include "machine.h"
#include "terminal.h"

namespace {

constexpr int64_t seconds_per_day = 86400;

struct Instant {
    int64_t local_seconds;  // local civil time as seconds since 1970
    int hundredths;
};

Instant host_now() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    tm local;
    localtime_r(&now.tv_sec, &local);
    return {host::civil_seconds(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                local.tm_sec),
            int(now.tv_nsec / 10000000)};
}

// At the first use the clock starts at power_on, or at the host's time without it.
void start_clock(host::MachineState& state, int64_t host_local_seconds) {
    if (state.clock_started) return;
    state.clock_started = true;
    const auto& power_on = host::machine_config().power_on;
    state.clock_offset_seconds = power_on ? *power_on - host_local_seconds : 0;
}

Instant emulated_now() {
    const Instant now = host_now();
    host::MachineState state = host::read_machine_state();
    if (!state.clock_started && host::machine_config().power_on)
        host::change_machine_state([&](host::MachineState& stored) {
            start_clock(stored, now.local_seconds);
            state = stored;
        });
    return {now.local_seconds + state.clock_offset_seconds, now.hundredths};
}

int64_t day_of(int64_t seconds) { return (seconds >= 0 ? seconds : seconds - (seconds_per_day - 1)) / seconds_per_day; }

}  // namespace

namespace dos {

Date get_date() {
    int64_t year;
    int month, day;
    host::civil_from_days(day_of(emulated_now().local_seconds), year, month, day);
    return {int16_t(year), uint8_t(month), uint8_t(day)};
}

Time get_time() {
    const Instant now = emulated_now();
    const int64_t second_of_day = now.local_seconds - day_of(now.local_seconds) * seconds_per_day;
    return {uint8_t(second_of_day / 3600), uint8_t(second_of_day / 60 % 60), uint8_t(second_of_day % 60),
            uint8_t(now.hundredths)};
}

bool set_date(Date date) {
    if (date.year < 1980 || date.year > 2099 || date.month < 1 || date.month > 12 || date.day < 1) return false;
    const int64_t target_day = host::days_from_civil(date.year, date.month, date.day);
    int64_t year;
    int month, day;
    host::civil_from_days(target_day, year, month, day);
    if (month != date.month || day != date.day) return false;

    // Whole days, so that the time of day runs on undisturbed.
    const Instant now = host_now();
    host::change_machine_state([&](host::MachineState& state) {
        start_clock(state, now.local_seconds);
        const int64_t today = day_of(now.local_seconds + state.clock_offset_seconds);
        state.clock_offset_seconds += (target_day - today) * seconds_per_day;
    });
    return true;
}

// Sleeps to the next tenth-of-a-second boundary of the host clock, on which
// the hundredths of get_time turn.
void idle_until_next_tenth() {
    // Keys typed over a countdown would garble it.
    host::stop_echo();
    timespec next;
    clock_gettime(CLOCK_REALTIME, &next);
    next.tv_nsec = (next.tv_nsec / 100000000 + 1) * 100000000;
    if (next.tv_nsec == 1000000000) {
        next.tv_nsec = 0;
        ++next.tv_sec;
    }
    while (clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &next, nullptr) == EINTR) {
    }
}

}  // namespace dos
