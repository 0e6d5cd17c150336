// The dice check: commitment, seeds, numbering, then every die, stopping at the first fault.
#include "client/match/fair_dice_check.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <optional>

#include "common/digest.h"

namespace Kelmir::Ludo::Data {

namespace {

using Code = std::array<unsigned char, 32>;

// True only when OpenSSL returned a code and it fills all 32 bytes of `out`; callers must not use
// `out` after false. The cast is there because HMAC takes the key length as an int.
bool Hmac(std::string_view key, const std::string& message, Code& out) {
    unsigned int size = 0;
    return HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
                reinterpret_cast<const unsigned char*>(message.data()), message.size(), out.data(),
                &size) != nullptr &&
           size == out.size();
}

// Every seed is followed by a colon, an empty one too, so a seat without a seed still holds its
// place: seeds "ab" and "cd" with roll 7 give "ab:cd:7", while "" and "cd" give ":cd:7". The order
// of the seeds changes the code, so callers pass them in seat order.
std::string Message(const std::vector<std::string>& clientSeeds, int rollNumber) {
    std::string message;
    for (const std::string& seed : clientSeeds) message += seed + ":";
    return message + std::to_string(rollNumber);
}

// `roll` is where the check stopped and `rolls` the number of dice in the record, so the first can
// exceed the second when a die is missing from the end.
FairDiceCheck::Result Fail(int roll, int rolls, std::string reason) {
    FairDiceCheck::Result result;
    result.verdict = FairDiceCheck::Verdict::Failed;
    result.firstBadRoll = roll;
    result.rolls = rolls;
    result.reason = std::move(reason);
    return result;
}

}  // namespace

// A fault in the seeds is filed under roll 1, so it reads as a failure at roll 1 here; the cause
// is in `reason`. Without dice the headline is empty.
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

// The code of round 0 in DeriveDie, as text: the first of its bytes below 252 decides the die.
// Empty when the HMAC fails.
std::string FairDiceCheck::RollCode(std::string_view serverSeed, const std::vector<std::string>& clientSeeds,
                                    int rollNumber) {
    Code code{};
    if (!Hmac(serverSeed, Message(clientSeeds, rollNumber), code)) return "";
    return Digest::HexText(code.data(), code.size());
}

// Takes the first byte below 252 of the roll's code: bytes 253, 100 skip the 253 and give 100 % 6
// + 1 = 5. Returns 0, which is no face of a die, when the HMAC fails or no round yields a usable
// byte.
int FairDiceCheck::DeriveDie(std::string_view serverSeed, const std::vector<std::string>& clientSeeds,
                             int rollNumber) {
    const std::string message = Message(clientSeeds, rollNumber);
    // 252 = 42 * 6: below it every face has exactly 42 byte values; above it a face would gain.
    for (int round = 0; round < 1000; ++round) {
        Code code{};
        // Round 0 signs the plain message; a later round, needed only if all 32 bytes were 252 or
        // more, appends its number ("ab:cd:7:1") to get fresh bytes.
        if (!Hmac(serverSeed, round == 0 ? message : message + ":" + std::to_string(round), code)) return 0;
        for (unsigned char byte : code)
            if (byte < 252) return byte % 6 + 1;
    }
    return 0;
}

// Dice and seeds keep the order of the history entry. Check sorts the seeds itself but reads the
// dice by position, so reordering the dice here would make a good record fail.
FairDiceRecord FairDiceCheck::FromHistory(const Networking::DataModels::BattleHistoryInfo& info) {
    FairDiceRecord record;
    record.serverSeedHash = info.server_seed_hash;
    record.serverSeed = info.server_seed;
    // The mode decides how the dice were drawn; the record's flag only for an entry without one.
    record.dealt = info.game_id == 3 || info.game_id == 4 || (info.game_id == 0 && info.dice_dealt);
    for (const auto& seed : info.client_seeds) {
        ClientSeed s;
        s.playerId = seed.player_id;
        s.clientSeed = seed.client_seed;
        s.source = seed.source;
        record.clientSeeds.push_back(s);
    }
    for (const auto& roll : info.dice_rolls) {
        DiceRoll r;
        r.rollNumber = roll.roll_number;
        r.playerId = roll.player_id;
        r.dice = roll.dice;
        record.diceRolls.push_back(r);
    }
    return record;
}

namespace {

std::string Seconds(double seconds) {
    char text[32];
    // One decimal, with a negative span shown as 0.0.
    std::snprintf(text, sizeof text, "%.1f", seconds < 0 ? 0.0 : seconds);
    return text;
}

}  // namespace

// Runs from the seeds to the single dice and returns at the first fault, since a die can only be
// derived once the seeds are settled. A null witness skips every comparison with what this client
// saw and leaves the record's own consistency.
FairDiceCheck::Result FairDiceCheck::Check(const FairDiceRecord& record, const Witness* witness) {
    const int count = static_cast<int>(record.diceRolls.size());
    // An empty record ends here only if the witness holds no dice either; otherwise the check goes
    // on, so that dice seen but not recorded are reported.
    if (count == 0 && (!witness || (witness->seen.empty() && witness->dealtStack.empty()))) return Result{};
    // A fault in the seeds or in their order spoils every roll, so it is reported at the first one.
    const int first = 1;
    if (record.serverSeedHash.IsNullOrEmpty())
        return Fail(first, count, "The game server made no commitment to its seed before your seed was due.");
    std::string order;
    // A negative `commitmentAt` means that no commitment arrived.
    if (witness && (witness->commitmentAt >= 0 || witness->seedSent)) {
        // The order the messages came in is what proves the service could not pick its seed after
        // seeing this client's: the commitment was here before the seed went out. (The tools know
        // only a seat and a seed, and skip this.)
        if (witness->commitmentAt < 0)
            return Fail(first, count, "Your seed went out before the game server's commitment arrived.");
        if (!witness->seedSent && !witness->clientSeed.empty())
            return Fail(first, count, "Your seed was never sent: the match started first.");
        if (witness->seedSent && witness->seedSentAt < witness->commitmentAt)
            return Fail(first, count, "Your seed went out before the game server's commitment arrived.");
        if (witness->seedSent)
            order = "Your seed went out only after the service's promise had arrived (" +
                    Seconds(witness->seedSentAt - witness->commitmentAt) +
                    " s later): its seed was fixed before it saw yours.";
    }
    if (record.serverSeed.IsNullOrEmpty())
        return Fail(first, count, "The game server did not reveal its seed after the match.");
    // The hash is taken over the seed's text as revealed and compared as text, so letter case
    // counts.
    if (Digest::Sha256Hex(record.serverSeed.str()) != record.serverSeedHash.str())
        return Fail(first, count,
                    "The revealed server seed is not the one the game server committed to before your "
                    "seed went out.");

    // A sorted copy, because the record is const and the HMAC message needs seat order. Sorting
    // also puts equal seats side by side, which the duplicate test below relies on.
    std::vector<ClientSeed> seats = record.clientSeeds;
    std::stable_sort(seats.begin(), seats.end(),
                     [](const ClientSeed& a, const ClientSeed& b) { return a.playerId < b.playerId; });
    std::vector<std::string> clientSeeds;
    std::map<int, int> seatIndex;  // seat -> its place in seat order
    for (size_t i = 0; i < seats.size(); ++i) {
        if (i > 0 && seats[i].playerId == seats[i - 1].playerId)
            return Fail(first, count, "The record names a seat's client seed twice.");
        clientSeeds.push_back(seats[i].clientSeed.str());
        // Seats numbered 2 and 5 get places 0 and 1; DealtRollNumber works with places, not seat
        // numbers.
        seatIndex[seats[i].playerId] = static_cast<int>(i);
    }
    if (witness) {
        // The witness's seat must be listed even if it holds no seed; its entry must then be empty
        // too.
        auto own = std::find_if(seats.begin(), seats.end(),
                                [&](const ClientSeed& s) { return s.playerId == witness->seat; });
        if (own == seats.end() || own->clientSeed.str() != witness->clientSeed)
            return Fail(first, count, "Your client's seed was not used for the dice.");
    }

    // The dice this client saw must be the dice of the record, so nothing was swapped after.
    std::map<int, DiceRoll> seen;
    if (witness) {
        for (size_t i = 0; i < witness->seen.size(); ++i) {
            const DiceRoll& roll = witness->seen[i];
            if (roll.rollNumber < 1)
                return Fail(static_cast<int>(i) + 1, count, "A die you saw came without its roll number.");
            // Ordered by roll number, so the last key is the highest roll seen. A repeated number
            // keeps the first die.
            seen.emplace(roll.rollNumber, roll);
        }
    }
    // Gives a reason only if this client saw the roll with another value or from another seat; a
    // roll it did not see is no fault.
    auto sawOther = [&](const DiceRoll& roll) -> std::optional<std::string> {
        const auto saw = seen.find(roll.rollNumber);
        if (saw == seen.end() || (saw->second.dice == roll.dice && saw->second.playerId == roll.playerId))
            return std::nullopt;
        return "You saw a " + std::to_string(saw->second.dice) + " here, the record says " +
               std::to_string(roll.dice) + ".";
    };
    auto derived = [&](int number) { return DeriveDie(record.serverSeed.str(), clientSeeds, number); };

    if (!record.dealt) {
        // Runs past the record if the client saw more: with 10 recorded dice and roll 12 seen,
        // number 11 fails as missing, before it could index beyond the vector.
        const int last = std::max(count, seen.empty() ? 0 : seen.rbegin()->first);
        for (int number = 1; number <= last; ++number) {
            if (number > count)
                return Fail(number, count, "A die you saw is missing from the record of the match.");
            const DiceRoll& roll = record.diceRolls[static_cast<size_t>(number - 1)];
            // The die at place n must carry number n, so a gap, a repeat or a swap stops here.
            if (roll.rollNumber != number)
                return Fail(number, count, "Roll " + std::to_string(number) + " is missing from the record.");
            if (auto other = sawOther(roll)) return Fail(number, count, *other);
            const int die = derived(number);
            if (die != roll.dice)
                return Fail(number, count,
                            "The seeds give a " + std::to_string(die) + ", the match rolled a " +
                                std::to_string(roll.dice) + ".");
        }
    } else {
        // Dealt dice: each seat plays its own stack in order, so the n-th die a seat played must be
        // the n-th value the seeds dealt it.
        const int seatCount = static_cast<int>(seats.size());
        // The stack dealt to this client is checked in full, including dice it never played, which
        // the record does not show.
        if (witness && !witness->dealtStack.empty()) {
            const int own = seatIndex.count(witness->seat) ? seatIndex[witness->seat] : -1;
            for (size_t p = 0; p < witness->dealtStack.size(); ++p) {
                const int die = derived(DealtRollNumber(own, static_cast<int>(p), seatCount));
                if (own < 0 || die != witness->dealtStack[p])
                    return Fail(first, count,
                                "Die " + std::to_string(p + 1) + " of the dice you were dealt is a " +
                                    std::to_string(witness->dealtStack[p]) + ", the seeds deal a " +
                                    std::to_string(die) + ".");
            }
        }
        std::map<int, int> played;  // seat -> dice played so far
        std::map<int, bool> inRecord;
        for (int i = 0; i < count; ++i) {
            const DiceRoll& roll = record.diceRolls[static_cast<size_t>(i)];
            // Faults are reported by place in the record, because a dealt die's own number is that
            // of its draw, not of its turn.
            const int shown = i + 1;
            const auto index = seatIndex.find(roll.playerId);
            if (index == seatIndex.end())
                return Fail(shown, count, "Roll " + std::to_string(shown) + " names a seat without a seed.");
            // The count starts at 0 for a new seat and is raised after use: a seat's third die
            // asks for position 2 of its stack.
            const int expected = DealtRollNumber(index->second, played[roll.playerId]++, seatCount);
            if (roll.rollNumber != expected)
                return Fail(
                    shown, count,
                    "Roll " + std::to_string(shown) + " is not the next die the seeds dealt its seat.");
            inRecord[roll.rollNumber] = true;
            if (auto other = sawOther(roll)) return Fail(shown, count, *other);
            const int die = derived(expected);
            if (die != roll.dice)
                return Fail(shown, count,
                            "The seeds give a " + std::to_string(die) + ", the match played a " +
                                std::to_string(roll.dice) + ".");
        }
        // Only now is every recorded number known. The fault is placed one past the last recorded
        // die.
        for (const auto& [number, roll] : seen)
            if (!inRecord.count(number))
                return Fail(count + 1, count, "A die you saw is missing from the record of the match.");
    }
    Result result;
    result.verdict = Verdict::Verified;
    result.rolls = count;
    // Only a verified result carries the note on the order of the messages; it stays empty without
    // a witness or a sent seed.
    result.order = std::move(order);
    return result;
}

}  // namespace Kelmir::Ludo::Data
