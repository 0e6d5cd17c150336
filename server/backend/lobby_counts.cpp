// Lobby counts added up across instances and carried as JSON text.
#include "server/backend/lobby_counts.h"

#include <nlohmann/json.hpp>

namespace Kelmir::Server {

// Entries are summed key by key. operator[] starts a missing key at zero, so a game or battle that
// only the other instance knows is added too: {"1": 3} plus {"1": 2, "4": 1} gives {"1": 5, "4":
// 1}.
void LobbyCounts::Add(const LobbyCounts& other) {
    for (const auto& [game, users] : other.onlineByGame) onlineByGame[game] += users;
    for (const auto& [battle, users] : other.waitingByBattle) waitingByBattle[battle] += users;
    userCount += other.userCount;
    roomCount += other.roomCount;
    tournamentRoomCount += other.tournamentRoomCount;
    lobbyUserCount += other.lobbyUserCount;
}

std::string LobbyCounts::Encode() const {
    // JSON keys are text, so battle ids are written as decimal strings and Decode turns them back.
    // Starting from object() keeps an empty map as {} instead of null.
    nlohmann::json waiting = nlohmann::json::object();
    for (const auto& [battle, users] : waitingByBattle) waiting[std::to_string(battle)] = users;
    return nlohmann::json{{"online", onlineByGame},
                          {"waiting", waiting},
                          {"users", userCount},
                          {"rooms", roomCount},
                          {"tournamentRooms", tournamentRoomCount},
                          {"lobby", lobbyUserCount}}
        .dump();
}

LobbyCounts LobbyCounts::Decode(const std::string& text) {
    LobbyCounts counts;
    // With exceptions off, malformed text gives a discarded value, which is no object, so the zero
    // counts are returned.
    const auto data = nlohmann::json::parse(text, nullptr, false);
    if (!data.is_object()) return counts;
    // A missing, fractional or text value reads as 0, so one bad field does not lose the others.
    auto number = [](const nlohmann::json& v) { return v.is_number_integer() ? v.get<int>() : 0; };
    if (auto it = data.find("online"); it != data.end() && it->is_object())
        for (const auto& [game, users] : it->items()) counts.onlineByGame[game] = number(users);
    if (auto it = data.find("waiting"); it != data.end() && it->is_object()) {
        for (const auto& [battle, users] : it->items()) {
            // std::stoi throws on a key that does not start with a number or does not fit an int;
            // that entry alone is skipped.
            try {
                counts.waitingByBattle[std::stoi(battle)] = number(users);
            } catch (...) {
            }
        }
    }
    counts.userCount = number(data.value("users", nlohmann::json()));
    counts.roomCount = number(data.value("rooms", nlohmann::json()));
    counts.tournamentRoomCount = number(data.value("tournamentRooms", nlohmann::json()));
    counts.lobbyUserCount = number(data.value("lobby", nlohmann::json()));
    return counts;
}

}  // namespace Kelmir::Server
