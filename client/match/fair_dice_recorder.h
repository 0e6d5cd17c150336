// FairDiceRecorder: the client's side of the dice check during one match. It keeps the seed this
// client will send, the service's commitment with the time it arrived (before the seed may go
// out), when the seed went out, every numbered die that reached the client and, in the dealt
// modes, the client's own stack as first shown; after "GameOver" it runs FairDiceCheck on the
// revealed seeds and keeps the result for the result screens. Each step is a few copies, so
// nothing here holds up a roll.
// Thread safety: main thread only (the match state store and the match controller drive it).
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
    // generator; empty when it cannot be had (the client then sends none, and shows it).
    static std::string NewClientSeed();

    // A new match: forget the last one and remember the seed this client will send.
    void Begin(std::string clientSeed);
    // `now`: the engine's unscaled time in seconds, for the order of commitment and seed.
    void OnRoom(const GameRoom& room, double now);
    void OnInput(const PlayerInput& input);
    // The seed may go out: a commitment arrived before the match started, and it has not changed.
    // (A reconnect before the start sends the same seed again when the service has none.)
    bool MaySendSeed() const;
    // The match has not started yet as far as this client knows: a room snapshot may still bring
    // the commitment, or say the service has no seed from this client.
    bool BeforeStart() const { return !started && !checked; }
    // The seed went out at `now` (the first time counts: a resend after a reconnect is the same).
    void OnSeedSent(double now);
    // Checks the revealed dice; `seat` is the signed-in user's seat (-1: not known).
    void OnGameover(const Gameover& gameover, int seat);

    const std::string& ClientSeed() const { return clientSeed; }
    const std::string& Commitment() const { return commitment; }
    bool SeedSent() const { return seedSent; }
    bool Checked() const { return checked; }
    // Valid once Checked().
    const FairDiceRecord& Record() const { return record; }
    const FairDiceCheck::Result& Result() const { return result; }

private:
    std::string clientSeed;
    std::string commitment;
    double commitmentAt = -1;
    bool commitmentChanged = false;
    bool started = false;
    bool seedSent = false;
    double seedSentAt = -1;
    bool dealt = false;
    std::vector<int> dealtStack;
    std::vector<DiceRoll> seen;
    bool checked = false;
    FairDiceRecord record;
    FairDiceCheck::Result result;
};

}  // namespace Kelmir::Ludo::Data
