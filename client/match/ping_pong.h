// Event "Ping" and its echo, broadcast "Pong".
#pragma once

#include <cstdint>

#include "client/socket/json_convertible.h"

namespace Kelmir::Ludo::Data {

struct PingPong : Networking::JsonConvertible {
    // The sender's local clock when the ping left, in 100 ns ticks from 1 January of year 1.
    std::int64_t sTime = 0;

    PingPong() = default;
    explicit PingPong(std::int64_t sTime) : sTime(sTime) {}

    JSON_FIELDS(PingPong, sTime)
};

}  // namespace Kelmir::Ludo::Data
