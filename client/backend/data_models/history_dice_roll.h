// One die of a finished match, as the game history hands it out: its number from 1, seat, value.
#pragma once

#include "engine/json/json_record.h"

namespace Kelmir::Networking::DataModels {

struct HistoryDiceRoll {
    int roll_number = 0;
    int player_id = 0;
    int dice = 0;
    JSON_FIELDS(HistoryDiceRoll, roll_number, player_id, dice)
};

}  // namespace Kelmir::Networking::DataModels
