// ludo-verify-dice: checks a match's dice from its seeds and rolls, outside the app. It reads the
// record the client logs after each match ("Dice record: {...}", or just the JSON), recomputes
// every die and prints each roll's code, so the result can be compared with any other HMAC tool.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "client/match/fair_dice_check.h"
#include "client/match/fair_dice_record.h"
#include "common/digest.h"

namespace {

using Kelmir::Ludo::Data::FairDiceCheck;
using Kelmir::Ludo::Data::FairDiceRecord;

// Goes to standard output with status 0 when asked for by --help or -h, and to standard error with
// status 2 when an option is not understood.
const char* const Help =
    "usage: ludo-verify-dice [options] [FILE]\n"
    "Reads a match's dice record (the client's \"Dice record: {...}\" log line, or its JSON) from\n"
    "FILE or standard input and recomputes every die from the seeds.\n"
    "  --seat N --seed S   also check that seat N played with client seed S (your own)\n"
    "  --quiet             print only the verdict\n"
    "Exit status: 0 dice verified, 1 a roll does not match, 2 the record could not be read.\n";

// Returns nullopt only when the file cannot be opened. An empty file gives an empty string, which
// goes on to the JSON parser and is judged there.
std::optional<std::string> ReadAll(const std::string& path) {
    if (path.empty() || path == "-") return std::string(std::istreambuf_iterator<char>(std::cin), {});
    // Binary mode keeps the bytes as stored, with no line-ending translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The JSON after the log prefix when there is one (the last such line wins), else the whole text.
std::string RecordText(const std::string& text) {
    const std::string prefix = "Dice record: ";
    const size_t at = text.rfind(prefix);
    if (at == std::string::npos) return text;
    const size_t start = at + prefix.size();
    const size_t end = text.find('\n', start);
    // substr takes a length, not an end position. In "x Dice record: {a}\ny" the prefix is at 2
    // and 13 long, so start is 15, end is 18 and 3 characters are kept. A last line without a
    // newline runs to the end of the text.
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

int main(int argc, char** argv) {
    std::string path;
    bool quiet = false;
    std::optional<int> seat;
    std::optional<std::string> seed;
    // An option's value is consumed with ++i, so a seed may itself begin with a dash. --seat or
    // --seed as the last argument has no value and falls through to the usage error. If several
    // files are named, the last one wins.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << Help;
            return 0;
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--seat" && i + 1 < argc) {
            // std::stoi throws both for text that is not a number and for one too large for int;
            // both end here with status 2.
            try {
                seat = std::stoi(argv[++i]);
            } catch (const std::exception&) {
                std::cerr << "ludo-verify-dice: --seat needs a number\n";
                return 2;
            }
        } else if (arg == "--seed" && i + 1 < argc) {
            seed = argv[++i];
        } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
            std::cerr << Help;
            return 2;
        } else {
            path = arg;
        }
    }
    // A seat without a seed, or the reverse, gives nothing to compare, so both or neither must be
    // present.
    if (seat.has_value() != seed.has_value()) {
        std::cerr << "ludo-verify-dice: --seat and --seed go together\n";
        return 2;
    }
    const auto text = ReadAll(path);
    if (!text) {
        std::cerr << "ludo-verify-dice: cannot read " << path << "\n";
        return 2;
    }
    std::string error;
    const auto record = FairDiceRecord::FromJson(RecordText(*text), &error);
    if (!record) {
        std::cerr << "ludo-verify-dice: not a dice record: " << error << "\n";
        return 2;
    }

    std::vector<std::string> clientSeeds;
    if (!quiet) {
        // This comparison is only for display; the exit status comes from FairDiceCheck::Check
        // below.
        const std::string hash = Kelmir::Digest::Sha256Hex(record->serverSeed.str());
        std::cout << "Server seed      " << record->serverSeed.str() << "\n"
                  << "Its SHA-256      " << hash << "\n"
                  << "Commitment       " << record->serverSeedHash.str()
                  << (hash == record->serverSeedHash.str() ? "  (matches)" : "  (DOES NOT MATCH)") << "\n";
        for (const auto& s : record->clientSeeds)
            std::cout << "Client seed      seat " << s.playerId << ": "
                      << (s.clientSeed.empty() ? "(none)" : s.clientSeed.str())
                      << (s.source.str() == "service" ? "  (the service's, for a bot)" : "") << "\n";
        // k counts from 0 and rolls from 1: with n = 4 seats, value p = 3 of seat k = 2 is roll 3
        // * 4 + 2 + 1 = 15.
        if (record->dealt)
            std::cout << "Dealt dice       value p of the k-th of n seats is roll p * n + k + 1\n";
        // The heading's 19 characters plus 47 spaces make 66: a 64-character code and the two
        // spaces before the die column.
        std::cout << "\nroll  seat  code (HMAC-SHA-256)" << std::string(47, ' ') << "die  rolled\n";
    }
    // DeriveDie and RollCode get the seeds in ascending seat order, whatever order the record
    // lists them in. Sorting a copy leaves the record as read, and an empty seed still keeps its
    // place in the list.
    auto seats = record->clientSeeds;
    std::stable_sort(seats.begin(), seats.end(), [](auto& a, auto& b) { return a.playerId < b.playerId; });
    for (const auto& s : seats) clientSeeds.push_back(s.clientSeed.str());
    if (!quiet) {
        for (const auto& roll : record->diceRolls) {
            const int die = FairDiceCheck::DeriveDie(record->serverSeed.str(), clientSeeds, roll.rollNumber);
            char line[160];
            // The arrow marks a roll whose recomputed die differs from the recorded one. The loop
            // carries on after a mismatch, so the table shows every roll.
            std::snprintf(
                line, sizeof line, "%4d  %4d  %s  %3d  %6d%s\n", roll.rollNumber, roll.playerId,
                FairDiceCheck::RollCode(record->serverSeed.str(), clientSeeds, roll.rollNumber).c_str(), die,
                roll.dice, die == roll.dice ? "" : "  <-");
            std::cout << line;
        }
        std::cout << "\n";
    }

    // Declared outside the if because Check receives its address; without --seat and --seed it
    // gets a null pointer instead.
    FairDiceCheck::Witness witness;
    if (seat) {
        witness.seat = *seat;
        witness.clientSeed = *seed;
    }
    const FairDiceCheck::Result result = FairDiceCheck::Check(*record, seat ? &witness : nullptr);
    switch (result.verdict) {
        case FairDiceCheck::Verdict::Verified:
            std::cout << result.Headline() << ": all " << result.rolls << " rolls follow from the seeds.\n";
            return 0;
        case FairDiceCheck::Verdict::Failed:
            std::cout << result.Headline() << ": " << result.reason << "\n";
            return 1;
        case FairDiceCheck::Verdict::NoDice:
            break;
    }
    // A record with no dice also exits with 1, so a script that tests for 0 does not take it as
    // verified.
    std::cout << "No dice to check in this record.\n";
    return 1;
}
