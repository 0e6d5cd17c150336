// The listener interface of the match state store: everything that shows the match hears the
// game socket's records through it, in the order the store receives them.
// Thread safety: called on the main thread only.
#pragma once

#include "client/match/chat.h"
#include "client/match/game_room.h"
#include "client/match/gameover.h"
#include "client/match/pawn_move.h"
#include "client/match/player_input.h"
#include "client/match/player_turn.h"
#include "client/match/user_verified.h"

namespace Kelmir::Ludo::Data {

// Every operation has an empty default, so a listener overrides only what it shows.
class ILudoData {
public:
    virtual ~ILudoData() = default;

    virtual void OnUserVerified(const UserVerified& userVerified) { (void)userVerified; }
    virtual void OnRoomUpdated(const GameRoom& room) { (void)room; }
    virtual void OnPlayerTurn(const PlayerTurn& turn) { (void)turn; }
    virtual void OnPlayerInput(const PlayerInput& input) { (void)input; }
    virtual void OnPawnMove(const PawnMove& move) { (void)move; }
    virtual void OnGameover(const Gameover& gameover) { (void)gameover; }
    virtual void OnChat(const Chat& chat) { (void)chat; }
};

}  // namespace Kelmir::Ludo::Data
