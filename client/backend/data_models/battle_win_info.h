// The prize of one rank of a battle; `amount` is a decimal number in text.
#pragma once

#include <string>

#include "engine/json/json_record.h"

namespace Kelmir::Networking::DataModels {

struct BattleWinInfo {
    std::string id;
    std::string battle_id;
    std::string rank;
    std::string amount;
    JSON_FIELDS(BattleWinInfo, id, battle_id, rank, amount)
};

}  // namespace Kelmir::Networking::DataModels
