// What a match needs to join its game server; the base of the battle and tournament start data.
// `room_size` and `game_id` are filled in by the session when the start data is stored.
// `token` is a credential (the match's join token): it is never logged.
#pragma once

#include <string>

#include "engine/json/json_record.h"

namespace Kelmir::Networking::DataModels {

struct StartGameData {
    std::string socket_url;
    std::string token;
    float from_main = 0;
    float from_win = 0;
    float from_bonus = 0;
    float from_cashback = 0;
    std::string room_id;
    int room_size = 0;
    std::string game_id;

    // The session holds either form behind this base.
    StartGameData() = default;
    StartGameData(const StartGameData&) = default;
    StartGameData(StartGameData&&) = default;
    StartGameData& operator=(const StartGameData&) = default;
    StartGameData& operator=(StartGameData&&) = default;
    virtual ~StartGameData() = default;

    JSON_FIELDS(StartGameData, socket_url, token, from_main, from_win, from_bonus, from_cashback, room_id,
                room_size, game_id)
};

}  // namespace Kelmir::Networking::DataModels
