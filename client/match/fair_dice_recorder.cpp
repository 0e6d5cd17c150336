// What the client witnessed of the dice, and the check after the match.
#include "client/match/fair_dice_recorder.h"

#include <openssl/rand.h>

#include "common/digest.h"
#include "engine/core/log.h"

namespace Kelmir::Ludo::Data {

using Engine::Log;

std::string FairDiceRecorder::NewClientSeed() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return "";
    return Digest::HexText(bytes, sizeof bytes);
}

void FairDiceRecorder::Begin(std::string seed) {
    *this = FairDiceRecorder{};
    clientSeed = std::move(seed);
}

void FairDiceRecorder::OnRoom(const GameRoom& room, double now) {
    if (checked) return;
    const bool running = room.roomState == RoomState::STARTED || room.roomState == RoomState::COMPLETED;
    // Only a commitment that arrived before the match started and before any die counts (one that
    // comes later is none at all); one that changes later is a fault.
    if (commitment.empty() && !started && seen.empty() && !room.serverSeedHash.IsNullOrEmpty()) {
        commitment = room.serverSeedHash.str();
        commitmentAt = now;
    } else if (!commitment.empty() && room.serverSeedHash.str() != commitment) {
        commitmentChanged = true;
    }
    if (!running) return;
    // Move and tournament modes deal each seat its dice before the first turn: the first started
    // snapshot shows this client's whole stack.
    dealt = room.gameId == "3" || room.gameId == "4";
    if (dealt && !started) dealtStack = room.diceStack;
    started = true;
}

bool FairDiceRecorder::MaySendSeed() const {
    return !clientSeed.empty() && !commitment.empty() && !commitmentChanged && !started && !checked;
}

void FairDiceRecorder::OnSeedSent(double now) {
    if (seedSent) return;
    seedSent = true;
    seedSentAt = now;
}

void FairDiceRecorder::OnInput(const PlayerInput& input) {
    if (checked) return;
    DiceRoll roll;
    roll.rollNumber = input.rollNumber;
    roll.playerId = input.currentPlayerId;
    roll.dice = input.dice;
    seen.push_back(roll);
}

void FairDiceRecorder::OnGameover(const Gameover& gameover, int seat) {
    if (checked) return;  // a rejoin after the end resends the same record
    checked = true;
    record = FairDiceRecord{};
    record.serverSeedHash = commitment;
    record.serverSeed = gameover.serverSeed;
    record.clientSeeds = gameover.clientSeeds;
    // How the dice were drawn follows from the mode this client played, not from what the
    // record claims.
    record.dealt = dealt;
    record.diceRolls = gameover.diceRolls;
    FairDiceCheck::Witness witness;
    witness.seat = seat;
    witness.clientSeed = clientSeed;
    witness.seedSent = seedSent;
    witness.commitmentAt = commitmentAt;
    witness.seedSentAt = seedSentAt;
    witness.seen = seen;
    witness.dealtStack = dealtStack;
    result = FairDiceCheck::Check(record, &witness);
    if (commitmentChanged && result.verdict != FairDiceCheck::Verdict::NoDice) {
        result.verdict = FairDiceCheck::Verdict::Failed;
        result.firstBadRoll = 1;
        result.reason = "The game server changed its commitment during the match.";
    }
    if (result.verdict == FairDiceCheck::Verdict::NoDice) return;
    // The seed is no secret any more: the record lets anyone re-run the check (ludo-verify-dice).
    Log::Info("Dice record: " + record.ToJson());
    if (result.verdict == FairDiceCheck::Verdict::Verified)
        Log::Info("Dice check: " + result.Headline() + " (" + std::to_string(result.rolls) + " rolls). " +
                  result.order);
    else
        Log::Warning("Dice check: " + result.Headline() + ": " + result.reason);
}

}  // namespace Kelmir::Ludo::Data
