// ClientLimits: the sizes the client accepts from the network, applied once at start-up. Anything
// larger is dropped with an error log and its connection or request handled as a failure.
// Thread safety: Apply may be called from any thread, before connections are opened.
#pragma once

#include <cstddef>

#include "engine/json/json_record.h"

namespace Kelmir::Networking {

struct ClientLimits {
    // The largest record the game and lobby sockets carry, a four-seat room snapshot, is a few KiB.
    static constexpr std::size_t MaxSocketMessageBytes = 1024 * 1024;
    // The longest pages (history, transactions) stay far below this.
    static constexpr std::size_t MaxResponseBytes = 4 * 1024 * 1024;
    // Our records nest at most six deep; the parser refuses anything deeper than this.
    static constexpr int MaxJsonDepth = 64;
    static_assert(MaxJsonDepth == Engine::Json::MaxDepth, "the parser's nesting limit is the client's");

    // Sets the network layer's message and body limits.
    static void Apply();
};

}  // namespace Kelmir::Networking
