// A full snapshot of a game room (broadcast "RoomUpdated").
#pragma once

#include <numeric>
#include <vector>

#include "client/match/game_status.h"
#include "client/match/player.h"
#include "client/match/room_state.h"
#include "client/match/user.h"

namespace Kelmir::Ludo::Data {

struct GameRoom : Networking::JsonConvertible {
    Engine::Json::Text roomId;
    int updateId = 0;
    Engine::Json::Text title;
    Engine::Json::Text entryFee;
    // Prize per finishing place.
    std::vector<float> winAmounts;
    RoomState roomState = RoomState::WAITING;
    GameStatus gameStatus = GameStatus::ILDE;
    // The match state store moves the signed-in user to index 0 on receipt.
    std::vector<User> users;
    // Empty before the game starts.
    std::vector<Player> players;
    int roomSize = 0;
    Engine::Json::Text gameId;
    Engine::Json::Text battleId;
    // Dice values still to come, next first.
    std::vector<int> diceStack;
    // Remaining game time in milliseconds.
    int gameTimer = 0;
    Engine::Json::Text topScoreMessage;
    Engine::Json::Text topScoreUsername;
    Engine::Json::Text topScoreUserImage;
    int topScore = 0;
    Engine::Json::Text tournamentId;
    // SHA-256 of the match's secret server seed, in every snapshot from the room's first: the
    // service's promise of the dice to come, made before this client sends its own seed.
    Engine::Json::Text serverSeedHash;
    // Whether the service holds this client's seed for the match (a returning client sends none).
    bool clientSeedReceived = false;

    // The sum of winAmounts; computed, never on the wire.
    float prizePool() const { return std::accumulate(winAmounts.begin(), winAmounts.end(), 0.0f); }

    JSON_FIELDS(GameRoom, roomId, updateId, title, entryFee, winAmounts, roomState, gameStatus, users,
                players, roomSize, gameId, battleId, diceStack, gameTimer, topScoreMessage, topScoreUsername,
                topScoreUserImage, topScore, tournamentId, serverSeedHash, clientSeedReceived)
};

}  // namespace Kelmir::Ludo::Data
