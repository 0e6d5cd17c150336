// Dice records in and out of the store.
#include "server/backend/dice_record_json.h"

#include <algorithm>

namespace Kelmir::Server {

using nlohmann::json;

// Returns an empty string when there is no server seed. AddHistoryKeys takes that as no record and
// adds nothing to the row. dump() throws if a string in the record is not valid UTF-8.
std::string DiceRecordJson::Write(const DiceRecord& record) {
    if (record.serverSeed.empty()) return "";
    return Json(record).dump();
}

// Does not check for a server seed itself; only Write does. The key names here must match the ones
// AddHistoryKeys looks up, or the values read back as defaults.
json DiceRecordJson::Json(const DiceRecord& record) {
    json seeds = json::array();
    for (const auto& [seat, seed] : record.clientSeeds) {
        const bool service = std::find(record.serviceSeeded.begin(), record.serviceSeeded.end(), seat) !=
                             record.serviceSeeded.end();
        // An empty seed is tested first, so a seat listed in serviceSeeded with seed "" is still
        // stored as "none".
        seeds.push_back({{"playerId", seat},
                         {"clientSeed", seed},
                         {"source", seed.empty() ? "none"
                                    : service    ? "service"
                                                 : "player"}});
    }
    json rolls = json::array();
    for (const DiceRoll& roll : record.rolls)
        rolls.push_back({{"rollNumber", roll.rollNumber}, {"playerId", roll.seat}, {"dice", roll.dice}});
    return json{{"serverSeed", record.serverSeed},
                {"serverSeedHash", record.serverSeedHash},
                {"clientSeeds", std::move(seeds)},
                {"dealt", record.dealt},
                {"diceRolls", std::move(rolls)}};
}

void DiceRecordJson::AddHistoryKeys(std::string_view stored, nlohmann::ordered_json& row) {
    if (stored.empty()) return;
    // With exceptions off, malformed text gives a discarded value, which fails the is_object test,
    // so the row stays untouched.
    const json record = json::parse(stored, nullptr, false);
    if (!record.is_object()) return;
    auto text = [&](const json& object, const char* key) {
        auto it = object.find(key);
        return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    // A missing key or any non-integer gives 0: 4 reads as 4, but 4.0 and "4" both read as 0.
    auto number = [&](const json& object, const char* key) {
        auto it = object.find(key);
        return it != object.end() && it->is_number_integer() ? it->get<int64_t>() : int64_t{0};
    };
    nlohmann::ordered_json seeds = nlohmann::ordered_json::array();
    // A missing or non-array list leaves seeds empty, and elements that are not objects are
    // dropped.
    if (auto it = record.find("clientSeeds"); it != record.end() && it->is_array())
        for (const json& seed : *it)
            if (seed.is_object())
                seeds.push_back({{"player_id", number(seed, "playerId")},
                                 {"client_seed", text(seed, "clientSeed")},
                                 {"source", text(seed, "source")}});
    nlohmann::ordered_json rolls = nlohmann::ordered_json::array();
    if (auto it = record.find("diceRolls"); it != record.end() && it->is_array())
        for (const json& roll : *it)
            if (roll.is_object())
                rolls.push_back({{"roll_number", number(roll, "rollNumber")},
                                 {"player_id", number(roll, "playerId")},
                                 {"dice", number(roll, "dice")}});
    // From here every key is set, so a stored "{}" still yields empty strings, empty arrays and
    // false. New keys appear in the row in the order assigned.
    row["server_seed_hash"] = text(record, "serverSeedHash");
    row["server_seed"] = text(record, "serverSeed");
    row["client_seeds"] = std::move(seeds);
    row["dice_rolls"] = std::move(rolls);
    auto dealt = record.find("dealt");
    // The type test must precede get<bool>(), which throws on a non-boolean; a stored 1 counts as
    // false.
    row["dice_dealt"] = dealt != record.end() && dealt->is_boolean() && dealt->get<bool>();
}

}  // namespace Kelmir::Server
