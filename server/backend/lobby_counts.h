// What the lobby shows of the game server: users online per game mode and players waiting per battle.
// The game server fills it (GameServer::Counts); the lobby server only reads it. Several instances
// on one database add up each other's counts, passed around as text.
#pragma once

#include <map>
#include <string>

namespace Kelmir::Server {

struct LobbyCounts {
    std::map<std::string, int> onlineByGame;  // game mode ("1".."4") -> users seated in a room of it
    std::map<int, int> waitingByBattle;       // battle id -> users in its waiting room
    int userCount = 0;                        // users seated in any live room
    int roomCount = 0;                        // live rooms (waiting or playing)
    int tournamentRoomCount = 0;              // live tournament entries
    int lobbyUserCount = 0;                   // users with a verified lobby socket (the lobby server's)

    bool operator==(const LobbyCounts&) const = default;

    // Adds another instance's counts to these (the lobby shows every instance's players).
    void Add(const LobbyCounts& other);
    // As text, for the instances table; Decode of anything malformed is empty counts.
    std::string Encode() const;
    static LobbyCounts Decode(const std::string& text);
};

}  // namespace Kelmir::Server
