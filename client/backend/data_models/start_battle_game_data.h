// Data of "game/start": what a battle match needs to join, with the battle's terms.
#pragma once

#include "client/backend/data_models/battle_info.h"
#include "client/backend/data_models/start_game_data.h"

namespace Kelmir::Networking::DataModels {

struct StartBattleGameData : StartGameData {
    BattleInfo battle_info;
    JSON_FIELDS_DERIVED(StartBattleGameData, StartGameData, battle_info)
};

}  // namespace Kelmir::Networking::DataModels
