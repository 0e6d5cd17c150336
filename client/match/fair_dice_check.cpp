// The dice check: commitment, seeds, numbering, then every die, stopping at the first fault.
#include "client/match/fair_dice_check.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <array>
#include <map>

#include "common/digest.h"

namespace Kelmir::Ludo::Data {

namespace {

using Code = std::array<unsigned char, 32>;

// Recomputes a match's dice from the revealed seeds and compares them with the match record and,
// when a witness is given, with the dice this client saw. FromHistory turns a stored battle into
// the record that Check takes. Check ties the server seed to its earlier hash, puts the client
// seeds in seat order, then derives each die with HMAC-SHA256, keyed by the server seed. It
// returns at the first fault, so the order of its tests decides which reason the player reads.
bool Hmac(std::string_view key, const std::string& message, Code& out) {
    unsigned int size = 0;
    return HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
                reinterpret_cast<const unsigned char*>(message.data()), message.size(), out.data(),
                &size) != nullptr &&
           size == out.size();
}

// Seeds "a" and "b" with roll 3 give "a:b:3". An empty seed still adds its colon, so the order and
// number of seeds both change the dice.
std::string Message(const std::vector<std::string>& clientSeeds, int rollNumber) {
    std::string message;
    for (const std::string& seed : clientSeeds) message += seed + ":";
    return message + std::to_string(rollNumber);
}

FairDiceCheck::Result Fail(int roll, int rolls, std::string reason) {
    FairDiceCheck::Result result;
    result.verdict = FairDiceCheck::Verdict::Failed;
    result.firstBadRoll = roll;
    result.rolls = rolls;
    result.reason = std::move(reason);
    return result;
}

}  // namespace

std::string FairDiceCheck::Result::Headline() const {
    switch (verdict) {
        case Verdict::Verified:
            return "Dice verified";
        case Verdict::Failed:
            return "Dice check failed at roll " + std::to_string(firstBadRoll);
        case Verdict::NoDice:
            break;
    }
    return "";
}

// Gives the hex text of the code that DeriveDie reads in its first round, or an empty string if
// the HMAC fails.
std::string FairDiceCheck::RollCode(std::string_view serverSeed, const std::vector<std::string>& clientSeeds,
                                    int rollNumber) {
    Code code{};
    if (!Hmac(serverSeed, Message(clientSeeds, rollNumber), code)) return "";
    return Digest::HexText(code.data(), code.size());
}

// Takes the first byte below 252 as the die: for bytes 253, 100 the first is skipped and 100 % 6 +
// 1 gives 5. If all 32 bytes are too high, the next round hashes the message with ":1" added. A
// result of 0 means failure and is no face of a die.
int FairDiceCheck::DeriveDie(std::string_view serverSeed, const std::vector<std::string>& clientSeeds,
                             int rollNumber) {
    const std::string message = Message(clientSeeds, rollNumber);
    // 252 = 42 * 6: below it every face has exactly 42 byte values; above it a face would gain.
    for (int round = 0; round < 1000; ++round) {
        Code code{};
        if (!Hmac(serverSeed, round == 0 ? message : message + ":" + std::to_string(round), code)) return 0;
        for (unsigned char byte : code)
            if (byte < 252) return byte % 6 + 1;
    }
    return 0;
}

FairDiceRecord FairDiceCheck::FromHistory(const Networking::DataModels::BattleHistoryInfo& info) {
    FairDiceRecord record;
    record.serverSeedHash = info.server_seed_hash;
    record.serverSeed = info.server_seed;
    for (const auto& seed : info.client_seeds) {
        ClientSeed s;
        s.playerId = seed.player_id;
        s.clientSeed = seed.client_seed;
        record.clientSeeds.push_back(s);
    }
    // The rolls keep their stored order, which matters because Check expects roll n at position n
    // - 1.
    for (const auto& roll : info.dice_rolls) {
        DiceRoll r;
        r.rollNumber = roll.roll_number;
        r.playerId = roll.player_id;
        r.dice = roll.dice;
        record.diceRolls.push_back(r);
    }
    return record;
}

FairDiceCheck::Result FairDiceCheck::Check(const FairDiceRecord& record, const Witness* witness) {
    const int count = static_cast<int>(record.diceRolls.size());
    // An empty record counts as no dice only if the witness saw none either; otherwise the checks
    // go on and report the missing die.
    if (count == 0 && (!witness || witness->seen.empty())) return Result{};
    // A fault in the seeds spoils every roll, so it is reported at the first one.
    const int first = 1;
    if (record.serverSeedHash.IsNullOrEmpty())
        return Fail(first, count, "The game server made no commitment to its seed before the first roll.");
    if (record.serverSeed.IsNullOrEmpty())
        return Fail(first, count, "The game server did not reveal its seed after the match.");
    // Compares hex text exactly, so the commitment has to use the same letter case as Sha256Hex.
    if (Digest::Sha256Hex(record.serverSeed.str()) != record.serverSeedHash.str())
        return Fail(first, count, "The revealed server seed is not the one the game server committed to.");

    std::vector<ClientSeed> seats = record.clientSeeds;
    // The seed order is part of the hashed message, so it must not depend on how the record lists
    // the seats. Sorting also puts entries of the same seat side by side, which the duplicate test
    // below needs.
    std::stable_sort(seats.begin(), seats.end(),
                     [](const ClientSeed& a, const ClientSeed& b) { return a.playerId < b.playerId; });
    std::vector<std::string> clientSeeds;
    for (size_t i = 0; i < seats.size(); ++i) {
        if (i > 0 && seats[i].playerId == seats[i - 1].playerId)
            return Fail(first, count, "The record names a seat's client seed twice.");
        clientSeeds.push_back(seats[i].clientSeed.str());
    }
    if (witness) {
        auto own = std::find_if(seats.begin(), seats.end(),
                                [&](const ClientSeed& s) { return s.playerId == witness->seat; });
        // Fails both when the witness's seat is absent and when it carries another seed.
        if (own == seats.end() || own->clientSeed.str() != witness->clientSeed)
            return Fail(first, count, "Your client's seed was not used for the dice.");
    }

    // The dice this client saw must be the dice of the record, so nothing was swapped after.
    std::map<int, DiceRoll> seen;
    if (witness) {
        for (size_t i = 0; i < witness->seen.size(); ++i) {
            const DiceRoll& roll = witness->seen[i];
            // Without a valid number the die cannot be matched to a roll, so the fault is reported
            // at its place among the dice seen.
            if (roll.rollNumber < 1)
                return Fail(static_cast<int>(i) + 1, count, "A die you saw came without its roll number.");
            seen.emplace(roll.rollNumber, roll);
        }
    }
    // Runs past the record if the client saw later dice: with 40 recorded and number 42 seen, the
    // loop reaches 41 and fails there.
    const int last = std::max(count, seen.empty() ? 0 : seen.rbegin()->first);
    for (int number = 1; number <= last; ++number) {
        const auto saw = seen.find(number);
        // Has to come before the lookup below, which would otherwise read past the end of
        // diceRolls.
        if (number > count)
            return Fail(number, count, "A die you saw is missing from the record of the match.");
        const DiceRoll& roll = record.diceRolls[static_cast<size_t>(number - 1)];
        // Each position must hold its own number, so a gap, a repeat or a swap fails: numbers 1,
        // 2, 4 stop at roll 3.
        if (roll.rollNumber != number)
            return Fail(number, count, "Roll " + std::to_string(number) + " is missing from the record.");
        // Rolls the client did not see skip this test and are checked against the seeds alone.
        if (saw != seen.end() && (saw->second.dice != roll.dice || saw->second.playerId != roll.playerId))
            return Fail(number, count,
                        "You saw a " + std::to_string(saw->second.dice) + " here, the record says " +
                            std::to_string(roll.dice) + ".");
        const int die = DeriveDie(record.serverSeed.str(), clientSeeds, number);
        if (die != roll.dice)
            return Fail(number, count,
                        "The seeds give a " + std::to_string(die) + ", the match rolled a " +
                            std::to_string(roll.dice) + ".");
    }
    Result result;
    result.verdict = Verdict::Verified;
    result.rolls = count;
    return result;
}

}  // namespace Kelmir::Ludo::Data
