// LudoDataManager: where the state of the current match lives and from where it fans out to the
// board and the match screens. It decides who self is: the signed-in user goes first in the room's
// user list, and the user's seat is read from rooms that are starting or started.
//
// The room, users, ids and own seat are process-wide: they outlive a match and are overwritten by
// the next one's first snapshot (the seat only once the new room starts). The last turn, input,
// move and game-over records belong to the store instance the match controller makes per match.
// The signed-in user's id comes from whoever starts the match (SetSelfUserId).
//
// Listeners are called synchronously in the order they were added. During the room and game-over
// and chat passes they may add or remove listeners; during the other passes they must not (a
// change made anyway is logged and applied after the pass).
// Thread safety: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/match/chat.h"
#include "client/match/fair_dice_recorder.h"
#include "client/match/game_room.h"
#include "client/match/gameover.h"
#include "client/match/i_ludo_data.h"
#include "client/match/pawn_move.h"
#include "client/match/player_input.h"
#include "client/match/player_turn.h"
#include "client/match/user.h"
#include "client/match/user_verified.h"

namespace Kelmir::Ludo::Data {

class LudoDataManager {
public:
    LudoDataManager() = default;

    static void SetSelfUserId(const std::string& userId);
    // A match begins: the dice record starts over with the seed this client will send.
    static void BeginDiceRecord(const std::string& clientSeed);
    // This client's seed went out now (the controller sends it once the commitment is here).
    static void DiceSeedSent();
    // The dice this client witnessed and, after the game over, their check (process-wide).
    static const FairDiceRecorder& DiceRecord();

    // Logs the listener's object name, then appends it (no duplicate check).
    static void AddDataListener(ILudoData* listener);
    static void RemoveListener(ILudoData* listener);
    static void ClearAllListeners();
    static std::size_t ListenerCount();

    // Tells every listener; nothing is stored.
    static void SetUserVerified(const UserVerified& userVerified);
    // Stores the snapshot (self first, own seat), then tells every listener.
    static void SetRoomData(GameRoom room);
    // Store the record in this instance, then tell every listener.
    void SetTurnData(const PlayerTurn& turn);
    void SetInputData(const PlayerInput& input);
    void SetPawnMoveData(const PawnMove& move);
    void SetGameoverData(const Gameover& gameover);
    // Tells every listener; nothing is stored.
    static void SetChatData(const Chat& chat);

    // The stored snapshot; empty before the first one.
    static std::shared_ptr<const GameRoom> Room();
    // The stored room's users, self first (empty before the first snapshot).
    static const std::vector<User>& Users();
    static const User& SelfUser();
    static const std::string& SelfUserId();
    static const std::string& RoomId();
    // The stored room's roomSize, 0 without a room.
    static int RoomSize();
    static const std::string& GameId();
    static const std::string& BattleId();
    static const std::string& TournamentId();
    // The signed-in user's seat, -1 until a starting or started room lists the user.
    static int SelfPlayerId();
    // The stored room's updateId, 0 without a room.
    static int RoomUpdateId();
    // The stored room's state, WAITING without a room.
    static RoomState roomState();

    // The last records this instance received.
    const std::optional<PlayerTurn>& TurnData() const { return turnData; }
    const std::optional<PlayerInput>& InputData() const { return inputData; }
    const std::optional<PawnMove>& PawnMoveData() const { return pawnMoveData; }
    const std::optional<Gameover>& GameoverData() const { return gameoverData; }

private:
    std::optional<PlayerTurn> turnData;
    std::optional<PlayerInput> inputData;
    std::optional<PawnMove> pawnMoveData;
    std::optional<Gameover> gameoverData;
};

}  // namespace Kelmir::Ludo::Data
