// The join record: the first event on every (re)connection of the game socket.
#pragma once

#include "client/socket/json_convertible.h"

namespace Kelmir::Ludo::Data {

struct Init : Networking::JsonConvertible {
    // The signed-in user's numeric id as decimal text.
    Engine::Json::Text user_id;
    // The room to join: the start-game room at first, the last snapshot's room on a reconnect,
    // "0" after the user left.
    Engine::Json::Text room_id;
    // The game token: a credential, masked wherever a frame is logged.
    Engine::Json::Text token;
    Engine::Json::Text socket_url;
    int room_size = 0;
    // Always empty from this client: its seed goes in a record of its own once it holds the
    // service's commitment (docs/FAIRNESS.md). The key stays for services that read it.
    Engine::Json::Text client_seed;

    JSON_FIELDS(Init, user_id, room_id, token, socket_url, room_size, client_seed)
};

}  // namespace Kelmir::Ludo::Data
