// The game-mode identifiers, used everywhere as decimal text.
#pragma once

#include <string_view>

namespace Kelmir::Networking::DataModels {

struct GameIds {
    static constexpr std::string_view ludo_classic = "1";
    static constexpr std::string_view ludo_classic_quick = "2";
    static constexpr std::string_view ludo_move = "3";
    static constexpr std::string_view ludo_tournament = "4";
};

}  // namespace Kelmir::Networking::DataModels
