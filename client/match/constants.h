// The event names of the game socket: Events go from the client to the server, Broadcasts come
// back from it. "Chat" is both.
#pragma once

#include <string_view>

namespace Kelmir::Ludo::Data {

struct Constants {
    struct Events {
        static constexpr std::string_view Init = "Init";
        static constexpr std::string_view Ping = "Ping";
        static constexpr std::string_view RollDice = "RollDice";
        static constexpr std::string_view MovePawn = "MovePawn";
        static constexpr std::string_view Chat = "Chat";
        static constexpr std::string_view LeaveGame = "LeaveGame";
        static constexpr std::string_view Available = "Available";
        // This client's seed for the match's dice, sent once it holds the service's commitment.
        static constexpr std::string_view ClientSeed = "ClientSeed";
    };
    struct Broadcasts {
        static constexpr std::string_view Verified = "VERIFIED";
        static constexpr std::string_view RoomUpdated = "RoomUpdated";
        static constexpr std::string_view PlayerTurn = "PlayerTurn";
        static constexpr std::string_view PlayerInput = "PlayerInput";
        static constexpr std::string_view PawnMove = "PawnMove";
        static constexpr std::string_view Gameover = "GameOver";
        static constexpr std::string_view Pong = "Pong";
        static constexpr std::string_view Chat = "Chat";
        static constexpr std::string_view Error = "Error";
        static constexpr std::string_view ClientSeedResult = "ClientSeedResult";
        // Lobby socket only.
        static constexpr std::string_view LobbyData = "Data";
    };
};

}  // namespace Kelmir::Ludo::Data
