// Feeds arbitrary bytes to the record reader of a nested room record and writes back what it read:
// reading must never crash, and whatever was read must write as JSON that reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/json_record.h"

namespace {

using Kelmir::Engine::Json::Text;

// Reads the input as a Room, whose fields mix text, numbers, an enum, lists, a fixed array, a map,
// an optional and nested records, then checks the writers against the readers. Input that does not
// parse ends the run quietly, while a failed check afterwards aborts so that the fuzzer records
// it.
enum class RoomState { WAITING, STARTING, STARTED, COMPLETED };
JSON_ENUM(RoomState, WAITING, STARTING, STARTED, COMPLETED)

struct Pawn {
    int playerId = 0;
    int pawnId = 0;
    int currentIndex = 0;
    int targetIndex = 0;
    JSON_FIELDS(Pawn, playerId, pawnId, currentIndex, targetIndex)
};

struct Player {
    Text userId;
    int playerId = 0;
    std::vector<Pawn> pawns;
    float winAmount = 0;
    bool ready = false;
    JSON_FIELDS(Player, userId, playerId, pawns, winAmount, ready)
};

struct Room {
    Text roomId;
    std::string title;
    std::int64_t endTime = 0;
    std::uint32_t version = 0;
    double latitude = 0;
    std::vector<float> winAmounts;
    RoomState roomState = RoomState::WAITING;
    std::vector<Player> players;
    std::array<int, 3> dice{};
    std::map<std::string, Text> labels;
    std::optional<Pawn> killed;
    nlohmann::json extra;
    JSON_FIELDS(Room, roomId, title, endTime, version, latitude, winAmounts, roomState, players, dice, labels,
                killed, extra)
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<Room> room = Room::FromJson(input, &error);
    if (!room) return 0;

    const std::string written = room->ToJson();
    const std::optional<Room> again = Room::FromJson(written);
    // The two written texts are compared with each other and not with the input, because the input
    // may use spacing that the writer does not keep.
    if (!again || again->ToJson() != written) std::abort();
    // The pretty and Rest forms only have to be readable again; their text is not compared.
    if (!Room::FromJson(room->ToJsonPretty()) ||
        !Room::FromJson(room->ToJson(Kelmir::Engine::Json::Policy::Rest)))
        std::abort();
    return 0;
}
