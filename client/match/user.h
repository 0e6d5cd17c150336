// A user in a room, as the game server lists it (every field is text).
#pragma once

#include "client/socket/json_convertible.h"

namespace Kelmir::Ludo::Data {

struct User : Networking::JsonConvertible {
    Engine::Json::Text userId;
    Engine::Json::Text username;
    Engine::Json::Text mobileNumber;
    Engine::Json::Text profilePicture;
    Engine::Json::Text playedGames;
    Engine::Json::Text wonGames;
    Engine::Json::Text winningRate;
    Engine::Json::Text totalEarnings;
    Engine::Json::Text totalBalance;
    // The service plays this seat itself (a computer filled it); absent from older services.
    bool isBot = false;

    JSON_FIELDS(User, userId, username, mobileNumber, profilePicture, playedGames, wonGames, winningRate,
                totalEarnings, totalBalance, isBot)
};

}  // namespace Kelmir::Ludo::Data
