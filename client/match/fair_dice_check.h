// FairDiceCheck: recomputes every die of a match from its seeds and says whether the dice were
// fair, or names the first roll that does not hold up. It is the same check wherever a match is
// shown (the result screen, the history detail) and what `ludo-verify-dice` runs.
//
//   code of roll n = HMAC-SHA-256(key = server seed, "clientSeed:clientSeed:...:n")
//   die            = 1 + (first byte of the code below 252) % 6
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
        NoDice,    // nothing to check: no die was rolled (or the mode deals a fixed list)
    };
    struct Result {
        Verdict verdict = Verdict::NoDice;
        int firstBadRoll = 0;  // Failed: the first roll that cannot be trusted, from 1
        int rolls = 0;         // dice in the record
        std::string reason;    // Failed: why, in words for the player
        // "Dice verified", or "Dice check failed at roll N"; empty for NoDice.
        std::string Headline() const;
    };

    // What this client saw itself during the match: its own seed and seat, and the numbered dice
    // that reached it. Without it the record is only checked against itself (the history page).
    struct Witness {
        int seat = -1;
        std::string clientSeed;  // what this client sent ("" when it sent none)
        std::vector<DiceRoll> seen;
    };

    static Result Check(const FairDiceRecord& record, const Witness* witness = nullptr);
    // The record of a match from its game history entry (the history detail page's check).
    static FairDiceRecord FromHistory(const Networking::DataModels::BattleHistoryInfo& info);

    // The die of roll `rollNumber` for these seeds (1..6), or 0 when it cannot be computed.
    static int DeriveDie(std::string_view serverSeed, const std::vector<std::string>& clientSeeds,
                         int rollNumber);
    // HMAC-SHA-256 code of one roll, lowercase hex (what `openssl dgst -hmac` prints).
    static std::string RollCode(std::string_view serverSeed, const std::vector<std::string>& clientSeeds,
                                int rollNumber);
};

}  // namespace Kelmir::Ludo::Data
