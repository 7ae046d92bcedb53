// The emulated PC's clock as the state keeps it: the offset of its local
// time from the host's, and the machine.ini power_on it was started from, so
// that a changed power_on can be noticed and the clock started again.
#pragma once

#include <cstdint>

#include "bytes.h"

namespace pc {

struct Clock {
    uint8_t started;              // 1 once the clock has been started since power-on
    uint8_t offset_seconds[8];    // emulated local time minus host local time
    uint8_t power_on_kind;        // what the clock was started from (PowerOnKind)
    uint8_t power_on_seconds[8];  // the power_on, as local seconds since 1970, for power_on_given
};

enum PowerOnKind : uint8_t {
    power_on_unknown = 0,  // kept from a state that did not record it: taken as the current power_on
    power_on_host_time = 1,
    power_on_given = 2,
};

inline bool clock_started(const Clock& clock) { return clock.started == 1; }
inline int64_t clock_offset(const Clock& clock) { return quad_at(clock.offset_seconds); }
inline void set_clock_offset(Clock& clock, int64_t seconds) { put_quad(clock.offset_seconds, seconds); }

// A clock that has not been started keeps no offset.
inline void power_on(Clock& clock) { clock = Clock{}; }

}  // namespace pc
