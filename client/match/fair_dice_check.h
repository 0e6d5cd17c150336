// FairDiceCheck: recomputes every die of a match of any mode from its seeds and says whether the
// dice were fair, or names the first roll that does not hold up; with what this client witnessed
// it also proves the order: its seed went out only after the service had committed. It is the same check
// wherever a match is shown (the result screen, the history detail) and what `ludo-verify-dice` runs.
//
//   code of roll n = HMAC-SHA-256(key = server seed, "clientSeed:clientSeed:...:n")
//   die            = 1 + (first byte of the code below 252) % 6
//   dealt modes    : value p of the k-th of n seats is roll p * n + k + 1
//
// docs/FAIRNESS.md explains the scheme. Pure computation: no state, no I/O, any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/backend/data_models/battle_history_info.h"
#include "client/match/fair_dice_record.h"

namespace Kelmir::Ludo::Data {

class FairDiceCheck {
public:
    enum class Verdict {
        Verified,  // every die follows from the seeds
        Failed,    // see firstBadRoll and reason
        NoDice,    // nothing to check: no die was played
    };
    struct Result {
        Verdict verdict = Verdict::NoDice;
        int firstBadRoll = 0;  // Failed: the first roll that cannot be trusted, from 1
        int rolls = 0;         // dice in the record
        std::string reason;    // Failed: why, in words for the player
        // With a witness: what the order of the messages proves ("Your seed went out 0.4 s after
        // the promise arrived."), empty without one.
        std::string order;
        // "Dice verified", or "Dice check failed at roll N"; empty for NoDice.
        std::string Headline() const;
    };

    // What this client saw itself during the match: its own seed and seat, when the commitment
    // arrived and when its seed went out (engine clock, seconds), the numbered dice that reached
    // it and, in the dealt modes, its whole stack as first shown. Without it the record is only
    // checked against itself (the history page, the tools).
    struct Witness {
        int seat = -1;
        std::string clientSeed;  // what this client sent ("" when it sent none)
        bool seedSent = false;
        double commitmentAt = -1;  // -1: no commitment arrived before the seed was due
        double seedSentAt = -1;
        std::vector<DiceRoll> seen;
        std::vector<int> dealtStack;
    };

    static Result Check(const FairDiceRecord& record, const Witness* witness = nullptr);
    // The record of a match from its game history entry (the history detail page's check).
    static FairDiceRecord FromHistory(const Networking::DataModels::BattleHistoryInfo& info);

    // The draw behind a dealt value: value `position` (from 0) of the seat at `seatIndex` of
    // `seatCount` seats in seat order.
    static int DealtRollNumber(int seatIndex, int position, int seatCount) {
        return position * seatCount + seatIndex + 1;
    }
    // The die of roll `rollNumber` for these seeds (1..6), or 0 when it cannot be computed.
    static int DeriveDie(std::string_view serverSeed, const std::vector<std::string>& clientSeeds,
                         int rollNumber);
    // HMAC-SHA-256 code of one roll, lowercase hex (what `openssl dgst -hmac` prints).
    static std::string RollCode(std::string_view serverSeed, const std::vector<std::string>& clientSeeds,
                                int rollNumber);
};

}  // namespace Kelmir::Ludo::Data
