// FairDiceRecorder: the client's side of the dice check during one match. It keeps the seed this
// client sent, the server's commitment from the first started snapshot (before any die), and
// every numbered die that reached the client; after "GameOver" it runs FairDiceCheck on the
// revealed seeds and keeps the result for the result screen. Each step is a few copies, so
// nothing here holds up a roll.
// Thread safety: main thread only (the match state store drives it).
#pragma once

#include <string>
#include <vector>

#include "client/match/fair_dice_check.h"
#include "client/match/game_room.h"
#include "client/match/gameover.h"
#include "client/match/player_input.h"

namespace Kelmir::Ludo::Data {

class FairDiceRecorder {
public:
    // A fresh seed for this client's part of the dice: 32 hex digits from the system's secure
    // generator; empty when it cannot be had (the client then joins without one, and shows it).
    static std::string NewClientSeed();

    // A new match: forget the last one and remember the seed this client joins with.
    void Begin(std::string clientSeed);
    void OnRoom(const GameRoom& room);
    void OnInput(const PlayerInput& input);
    // Checks the revealed dice; `seat` is the signed-in user's seat (-1: not known).
    void OnGameover(const Gameover& gameover, int seat);

    const std::string& ClientSeed() const { return clientSeed; }
    const std::string& Commitment() const { return commitment; }
    bool Checked() const { return checked; }
    // Valid once Checked().
    const FairDiceRecord& Record() const { return record; }
    const FairDiceCheck::Result& Result() const { return result; }

private:
    std::string clientSeed;
    std::string commitment;
    bool commitmentChanged = false;
    bool classic = true;
    std::vector<DiceRoll> seen;
    bool checked = false;
    FairDiceRecord record;
    FairDiceCheck::Result result;
};

}  // namespace Kelmir::Ludo::Data
