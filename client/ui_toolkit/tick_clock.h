// TickClock: the wall clock in 100 ns ticks from 1 January of year 1 (UTC), the time base the
// pings carry and the logs print. Not the frame clock: it reads the system clock.
// Thread safety: stateless; any thread.
#pragma once

#include <cstdint>

namespace Kelmir::Extensions {

class TickClock {
public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    // Ticks from 1 January of year 1 to 1 January 1601, where Windows file times start.
    static constexpr std::int64_t FileTimeEpoch = 504'911'232'000'000'000;

    static std::int64_t Now();
};

}  // namespace Kelmir::Extensions
