// The tick clock from the system clock.
#include "client/ui_toolkit/tick_clock.h"

#include <chrono>

namespace Kelmir::Extensions {

namespace {

// Ticks from 1 January of year 1 to the Unix epoch.
constexpr std::int64_t UnixEpoch = 621'355'968'000'000'000;

}  // namespace

std::int64_t TickClock::Now() {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    const auto sinceUnixEpoch = std::chrono::system_clock::now().time_since_epoch();
    return UnixEpoch + std::chrono::duration_cast<Ticks>(sinceUnixEpoch).count();
}

}  // namespace Kelmir::Extensions
