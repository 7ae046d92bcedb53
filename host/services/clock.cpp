// The emulated PC's clock: the host's local time, shifted by the offset that
// the machine state keeps. machine.ini's [clock] power_on sets what the clock
// reads when it starts, at the PC's first use; it runs on from there, until
// a different power_on starts it again. Set date moves it by whole days. The
// host clock itself is never changed.
#include <time.h>

#include <cerrno>

#include "../../common/services.h"
#include "../system/civil_time.h"
#include "../machine/machine.h"
#include "../machine/machine_state.h"
#include "../terminal/terminal.h"
#include "polling.h"

namespace {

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

const std::optional<int64_t>& configured_power_on() { return host::machine_config().power_on; }

bool started_from_configured_power_on(const pc::Clock& clock) {
    const auto& power_on = configured_power_on();
    if (clock.power_on_kind == pc::power_on_unknown) return true;
    if (!power_on) return clock.power_on_kind == pc::power_on_host_time;
    return clock.power_on_kind == pc::power_on_given && pc::quad_at(clock.power_on_seconds) == *power_on;
}

void record_power_on(pc::Clock& clock) {
    const auto& power_on = configured_power_on();
    clock.power_on_kind = power_on ? pc::power_on_given : pc::power_on_host_time;
    pc::put_quad(clock.power_on_seconds, power_on.value_or(0));
}

bool needs_settling(const pc::Clock& clock) {
    if (!pc::clock_started(clock)) return configured_power_on().has_value();
    return clock.power_on_kind == pc::power_on_unknown || !started_from_configured_power_on(clock);
}

// A clock started from another power_on than machine.ini's powers off; a
// clock not running starts (at power_on, or at the host's time) when
// power_on is given or `start` asks for it.
void settle(pc::Clock& clock, int64_t host_local_seconds, bool start) {
    if (pc::clock_started(clock) && !started_from_configured_power_on(clock)) pc::power_on(clock);
    if (pc::clock_started(clock)) {
        if (clock.power_on_kind == pc::power_on_unknown) record_power_on(clock);
        return;
    }
    const auto& power_on = configured_power_on();
    if (!start && !power_on) return;
    clock.started = 1;
    record_power_on(clock);
    pc::set_clock_offset(clock, power_on ? *power_on - host_local_seconds : 0);
}

int64_t offset_of(const pc::Clock& clock) { return pc::clock_started(clock) ? pc::clock_offset(clock) : 0; }

Instant emulated_now() {
    const Instant now = host_now();
    if (needs_settling(host::machine_state().clock))
        host::keep_up_machine_state([&](host::MachineState& state) { settle(state.clock, now.local_seconds, false); });
    return {now.local_seconds + offset_of(host::machine_state().clock), now.hundredths};
}

}  // namespace

namespace dos {

Date get_date() {
    int64_t year;
    int month, day;
    host::civil_from_days(host::day_of(emulated_now().local_seconds), year, month, day);
    return {int16_t(year), uint8_t(month), uint8_t(day)};
}

Time get_time() {
    const Instant now = emulated_now();
    const int64_t second_of_day = host::second_of_day(now.local_seconds);
    return {uint8_t(second_of_day / 3600), uint8_t(second_of_day / 60 % 60), uint8_t(second_of_day % 60),
            uint8_t(now.hundredths)};
}

bool set_date(Date date) {
    if (date.year < 1980 || date.year > 2099 || !host::is_civil_date(date.year, date.month, date.day)) return false;
    const int64_t target_day = host::days_from_civil(date.year, date.month, date.day);
    // Whole days, so that the time of day runs on undisturbed.
    const Instant now = host_now();
    pc::Clock& clock = host::machine_state().clock;
    settle(clock, now.local_seconds, true);
    const int64_t today = host::day_of(now.local_seconds + offset_of(clock));
    pc::set_clock_offset(clock, offset_of(clock) + (target_day - today) * host::seconds_per_day);
    return true;
}

// Sleeps to the next tenth-of-a-second boundary of the host clock, on which
// the hundredths of get_time turn.
void idle_until_next_tenth() {
    host::hand_back_machine();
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
