// A new turn begins (broadcast "PlayerTurn").
#pragma once

#include <cstdint>
#include <vector>

#include "client/match/game_status.h"
#include "client/match/player.h"

namespace Kelmir::Ludo::Data {

struct PlayerTurn : Networking::JsonConvertible {
    GameStatus gameStatus = GameStatus::PLAYER_TURN;
    int currentPlayerId = 0;
    // Milliseconds; only the difference between the two is used.
    std::int64_t endTime = 0;
    std::int64_t startTime = 0;
    std::vector<Player> players;
    int gameTimer = 0;
    // Banner text for this turn; may be empty.
    Engine::Json::Text message;
    Engine::Json::Text topScoreMessage;
    Engine::Json::Text topScoreUsername;
    Engine::Json::Text topScoreUserImage;
    int topScore = 0;

    // Length of the turn in milliseconds; computed, never on the wire.
    std::int64_t turnTime() const { return endTime - startTime; }

    JSON_FIELDS(PlayerTurn, gameStatus, currentPlayerId, endTime, startTime, players, gameTimer, message,
                topScoreMessage, topScoreUsername, topScoreUserImage, topScore)
};

}  // namespace Kelmir::Ludo::Data
