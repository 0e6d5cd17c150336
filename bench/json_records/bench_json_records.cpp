// Reading and writing a four-player room snapshot as records, beside a plain parse and dump of the
// same text, so the cost of binding fields is visible as a ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/support/rate_reporter.h"
#include "engine/json/json_record.h"

namespace {

using Kelmir::Engine::Json::Text;

// Weighs the JSON_FIELDS binding against nlohmann's own parse and dump. MakeRoom builds one fixed
// room, and RoomText serialises it once and keeps the text. Both read benchmarks parse that text,
// the dump baseline starts from its parsed value, and the write benchmark serialises the record
// itself. main runs them through a RateReporter first, then looks the rates up by benchmark name
// and divides them in pairs.
enum class RoomState { WAITING, STARTING, STARTED, COMPLETED };
JSON_ENUM(RoomState, WAITING, STARTING, STARTED, COMPLETED)
enum class GameStatus { ILDE, PLAYER_TURN, PAWN_INPUT, PAWN_MOVE, GAMEOVER };
JSON_ENUM(GameStatus, ILDE, PLAYER_TURN, PAWN_INPUT, PAWN_MOVE, GAMEOVER)
enum class PlayerState { CONNECTED, DISCONNECTED, DISQUALIFIED, LEFT, WON, LOST };
JSON_ENUM(PlayerState, CONNECTED, DISCONNECTED, DISQUALIFIED, LEFT, WON, LOST)

struct Pawn {
    int playerId = 0;
    int pawnId = 0;
    int currentIndex = 0;
    int targetIndex = 0;
    int score = 0;
    JSON_FIELDS(Pawn, playerId, pawnId, currentIndex, targetIndex, score)
};

// Figures such as wonGames and totalBalance are held as text, not numbers. MakeRoom fills this
// struct by position, and since the members all share one type, reordering them would still
// compile but put values in the wrong fields.
struct User {
    Text userId, username, mobileNumber, profilePicture, playedGames, wonGames, winningRate, totalEarnings,
        totalBalance;
    JSON_FIELDS(User, userId, username, mobileNumber, profilePicture, playedGames, wonGames, winningRate,
                totalEarnings, totalBalance)
};

// Linked to a User by userId. MakeRoom gives users and players the same seat order, so index 2 in
// both lists is the user with id "1002".
struct Player {
    Text userId;
    int playerId = 0;
    std::vector<Pawn> pawns;
    int lives = 0;
    PlayerState state = PlayerState::CONNECTED;
    int winIndex = 0;
    float winAmount = 0;
    int score = 0;
    JSON_FIELDS(Player, userId, playerId, pawns, lives, state, winIndex, winAmount, score)
};

// The whole snapshot, nested three levels deep: the room holds players and each player holds
// pawns. The mix of text, numbers, enums, and lists of values and records makes the binding handle
// each of those kinds.
struct GameRoom {
    Text roomId;
    int updateId = 0;
    Text title, entryFee;
    std::vector<float> winAmounts;
    RoomState roomState = RoomState::WAITING;
    GameStatus gameStatus = GameStatus::ILDE;
    std::vector<User> users;
    std::vector<Player> players;
    int roomSize = 0;
    Text gameId, battleId;
    std::vector<int> diceStack;
    int gameTimer = 0;
    Text topScoreMessage, topScoreUsername, topScoreUserImage;
    int topScore = 0;
    Text tournamentId;
    JSON_FIELDS(GameRoom, roomId, updateId, title, entryFee, winAmounts, roomState, gameStatus, users,
                players, roomSize, gameId, battleId, diceStack, gameTimer, topScoreMessage, topScoreUsername,
                topScoreUserImage, topScore, tournamentId)
};

// Uses constants and the seat number only, so the text has the same size on every run and rates
// can be compared between runs. The topScore group and tournamentId are not set and keep their
// defaults.
GameRoom MakeRoom() {
    GameRoom room;
    room.roomId = "8812734";
    room.updateId = 57;
    room.title = "Classic 4 players";
    room.entryFee = "25";
    room.winAmounts = {60.0f, 25.5f, 0.0f, 0.0f};
    room.roomState = RoomState::STARTED;
    room.gameStatus = GameStatus::PAWN_MOVE;
    room.roomSize = 4;
    room.gameId = "1";
    room.battleId = "31";
    room.diceStack = {6, 3, 1, 5, 2};
    room.gameTimer = 412000;
    for (int seat = 0; seat < 4; ++seat) {
        const std::string id = std::to_string(1000 + seat);
        // Positional initialisation in the order User declares its members. Seat 2 gives the id
        // "1002" and the username "player_1002".
        room.users.push_back({id, "player_" + id, "98765432" + std::to_string(10 + seat),
                              "https://cdn.example.com/avatars/" + id + ".png", "120", "64", "53.3",
                              "1520.50", "310.00"});
        Player player;
        player.userId = id;
        player.playerId = seat;
        player.lives = 3;
        player.score = 14 * seat;
        // Also positional: playerId, pawnId, currentIndex, targetIndex, score. Seat 2, pawn 3
        // becomes {2, 3, 29, -1, 3}, as 2 * 13 + 3 = 29.
        for (int pawn = 0; pawn < 4; ++pawn) player.pawns.push_back({seat, pawn, seat * 13 + pawn, -1, pawn});
        room.players.push_back(player);
    }
    return room;
}

const std::string& RoomText() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The benchmarks call this ahead of their loops, which keeps the building out of the
    // timing.
    static const std::string text = MakeRoom().ToJson();
    return text;
}

void BM_ReadRecord(benchmark::State& state) {
    const std::string& text = RoomText();
    for (auto _ : state) {
        auto room = GameRoom::FromJson(text);
        // Tells the compiler that the result is used, so it can't drop the work. The room is also
        // destroyed inside the iteration, so freeing its strings and lists counts towards the read
        // time.
        benchmark::DoNotOptimize(room);
    }
    // One iteration is one record, so items per second means records per second.
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadRecord);

void BM_ParseOnly(benchmark::State& state) {
    const std::string& text = RoomText();
    for (auto _ : state) {
        auto value = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseOnly);

void BM_WriteRecord(benchmark::State& state) {
    // Built ahead of the loop so that only ToJson is timed, not the filling of the room.
    const GameRoom room = MakeRoom();
    for (auto _ : state) {
        std::string text = room.ToJson();
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WriteRecord);

void BM_DumpOnly(benchmark::State& state) {
    // Parsed once outside the loop; the timed part is dump alone, working from a generic value
    // instead of a record.
    const nlohmann::json value = nlohmann::json::parse(RoomText());
    for (auto _ : state) {
        std::string text = value.dump();
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DumpOnly);

}  // namespace

int main(int argc, char** argv) {
    Kelmir::Bench::RateReporter reporter;
    // Has to come before the lookups below, since the reporter has no rates until the benchmarks
    // have run.
    if (!Kelmir::Bench::RunBenchmarks(argc, argv, reporter)) return 1;

    auto rate = [&](const char* name) { return reporter.Rate(name); };
    // The byte count is measured, but the user and pawn counts are fixed text and must be edited
    // together with MakeRoom.
    std::printf("\nroom snapshot: %zu bytes, 4 users, 4 players x 4 pawns\n", RoomText().size());
    // These strings must match the benchmark function names; renaming a function means changing
    // its name here too.
    const double read = rate("BM_ReadRecord"), parse = rate("BM_ParseOnly");
    const double write = rate("BM_WriteRecord"), dump = rate("BM_DumpOnly");
    std::printf("read:  %.0f records/s with binding, %.0f parses/s without\n", read, parse);
    std::printf("write: %.0f records/s from records, %.0f dumps/s of a parsed value\n", write, dump);
    // Time is the inverse of rate, so the time ratio read / parse is the rate ratio parse / read:
    // 50,000 records/s against 200,000 parses/s prints 4.00x. The check also prevents a division
    // by zero.
    if (read > 0 && parse > 0)
        std::printf("binding cost ratio (read): %.2fx the time of a plain parse\n", parse / read);
    if (write > 0 && dump > 0) std::printf("writing ratio: %.2fx the time of a plain dump\n", dump / write);
    return 0;
}
