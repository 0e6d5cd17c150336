// Data of "tournaments/join": what a tournament match needs to join, and whether it may start now.
#pragma once

#include <string>

#include "client/backend/data_models/start_game_data.h"
#include "client/backend/data_models/tournament_info.h"

namespace Kelmir::Networking::DataModels {

struct StartTournamentData : StartGameData {
    TournamentInfo tournament_info;
    bool can_play = false;
    std::string message;
    JSON_FIELDS_DERIVED(StartTournamentData, StartGameData, tournament_info, can_play, message)
};

}  // namespace Kelmir::Networking::DataModels
