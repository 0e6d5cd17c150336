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

void FairDiceRecorder::OnRoom(const GameRoom& room) {
    if (room.roomState != RoomState::STARTED && room.roomState != RoomState::COMPLETED) return;
    // Move and tournament modes play a dealt list, not a die per roll.
    classic = room.gameId != "3" && room.gameId != "4";
    // Only a commitment made before the first die counts (one that comes later is none at all);
    // one that changes later is a fault.
    if (commitment.empty() && seen.empty())
        commitment = room.serverSeedHash.str();
    else if (!commitment.empty() && room.serverSeedHash.str() != commitment)
        commitmentChanged = true;
}

void FairDiceRecorder::OnInput(const PlayerInput& input) {
    if (!classic || checked) return;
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
    record.diceRolls = gameover.diceRolls;
    if (!classic) {
        result = FairDiceCheck::Result{};
        return;
    }
    FairDiceCheck::Witness witness;
    witness.seat = seat;
    witness.clientSeed = clientSeed;
    witness.seen = seen;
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
        Log::Info("Dice check: " + result.Headline() + " (" + std::to_string(result.rolls) + " rolls)");
    else
        Log::Warning("Dice check: " + result.Headline() + ": " + result.reason);
}

}  // namespace Kelmir::Ludo::Data
