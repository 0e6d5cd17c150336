// The game server's answer to Init (broadcast "VERIFIED").
#pragma once

#include "client/socket/json_convertible.h"

namespace Kelmir::Ludo::Data {

struct UserVerified : Networking::JsonConvertible {
    int user_id = 0;
    int room_size = 0;
    bool success = false;
    int battle_id = 0;
    Engine::Json::Text profile_picture;
    int game_id = 0;
    Engine::Json::Text username;
    // The game token: a credential, never logged.
    Engine::Json::Text token;

    JSON_FIELDS(UserVerified, user_id, room_size, success, battle_id, profile_picture, game_id, username,
                token)
};

}  // namespace Kelmir::Ludo::Data
