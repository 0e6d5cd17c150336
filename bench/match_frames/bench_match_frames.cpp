// Inbound "RoomUpdated" frames of a four-player room per second through WebsocketManager's
// parse-and-dispatch path (frame parse, handler lookup, record parse and binding, callback), beside
// a plain nlohmann::json parse of the same frame, so the cost of the path shows as a ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/support/rate_reporter.h"
#include "client/match/constants.h"
#include "client/match/game_room.h"
#include "client/socket/websocket_manager.h"
#include "engine/core/log.h"

namespace {

using namespace Kelmir::Ludo::Data;
using Kelmir::Engine::Log;
using Kelmir::Networking::WebsocketManager;

// Feeds one prebuilt frame to WebsocketManager again and again and counts the callbacks.
// FourPlayerRoom supplies the record, and FrameText wraps its JSON text with the event name and
// keeps the result for all benchmarks. DispatchFrames is the shared body of the logged and
// unlogged variants, and two further benchmarks parse the same frame without the manager. The log
// switches are global, so DispatchFrames sets them before its loop and turns logging on again
// afterwards.
GameRoom FourPlayerRoom() {
    GameRoom room;
    room.roomId = "6581f0c2a1b2c3d4e5f60718";
    room.updateId = 41;
    room.title = "Classic 4 players";
    room.entryFee = "25";
    room.winAmounts = {60.0f, 25.0f, 5.0f};
    room.roomState = RoomState::STARTED;
    room.gameStatus = GameStatus::PLAYER_TURN;
    room.roomSize = 4;
    room.gameId = "1";
    room.battleId = "314";
    room.diceStack = {6, 3, 1, 5, 2};
    room.gameTimer = 421000;
    room.tournamentId = "0";
    for (int seat = 0; seat < 4; ++seat) {
        User user;
        user.userId = std::to_string(1000 + seat);
        user.username = "player_" + std::to_string(seat);
        user.mobileNumber = "98765432" + std::to_string(10 + seat);
        user.profilePicture = "https://cdn.example.invalid/avatars/" + std::to_string(1000 + seat) + ".png";
        user.playedGames = "128";
        user.wonGames = "61";
        user.winningRate = "47.6";
        user.totalEarnings = "1520.50";
        user.totalBalance = "310.00";
        room.users.push_back(user);

        Player player;
        player.userId = user.userId;
        player.playerId = seat;
        player.lives = 3;
        player.score = 12 * seat;
        for (int p = 0; p < 4; ++p) {
            Pawn pawn(seat, p);
            // Only the first pawn of each seat gets a board index, 13 * seat + 5, so 31 for seat
            // 2; the other three stay at -1.
            pawn.currentIndex = p == 0 ? 13 * seat + 5 : -1;
            pawn.targetIndex = pawn.currentIndex;
            pawn.score = p * 3;
            player.pawns.push_back(pawn);
        }
        room.players.push_back(player);
    }
    return room;
}

const std::string& FrameText() {
    // The frame is a two-element array: the event name, then the room as a JSON string rather than
    // a nested object. Its quotes are therefore escaped, and getting at the fields takes a second
    // parse.
    static const std::string frame =
        nlohmann::json::array({std::string(Constants::Broadcasts::RoomUpdated), FourPlayerRoom().ToJson()})
            .dump();
    return frame;
}

void DispatchFrames(benchmark::State& state, bool logging) {
    // Console output stays off in both variants, so the logged one doesn't measure the speed of
    // the terminal.
    Log::SetConsole(false);
    Log::SetEnabled(logging);
    // The library may call a benchmark function several times with different iteration counts. The
    // manager and the counter are new in each call, so the count can be compared with that call's
    // iterations.
    WebsocketManager manager;
    int delivered = 0;
    // The event name must be the one FrameText puts into the frame, or the handler is not found
    // and the delivery check below fails.
    manager.events.Register<GameRoom>(std::string(Constants::Broadcasts::RoomUpdated),
                                      [&](const GameRoom& room) {
                                          benchmark::DoNotOptimize(room.players.data());
                                          ++delivered;
                                      });
    const std::string& frame = FrameText();
    for (auto _ : state) manager.OnMessageReceived(frame);
    // Guards against timing a path that does nothing: one callback is expected per frame,
    // completed before OnMessageReceived returns. A dropped, doubled or late delivery makes the
    // counts differ and marks the run as failed.
    if (delivered != static_cast<int>(state.iterations())) state.SkipWithError("a frame was not delivered");
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frame.size()));
    // Undoes the unlogged variant's setting so that it doesn't carry over into whatever runs next.
    Log::SetEnabled(true);
}

// Logs switched off, as on a build whose host configuration disables them.
void BM_ManagerDispatch(benchmark::State& state) {
    DispatchFrames(state, false);
}
BENCHMARK(BM_ManagerDispatch);

// Logs on (no console or file): the masked "OnMessageReceived" and "eventName" lines included.
void BM_ManagerDispatchLogged(benchmark::State& state) {
    DispatchFrames(state, true);
}
BENCHMARK(BM_ManagerDispatchLogged);

// The outer array only, as a plain parse with no record binding.
void BM_PlainParseFrame(benchmark::State& state) {
    const std::string& frame = FrameText();
    // The record stays an unparsed string inside the array, so this is the lower of the two
    // baselines.
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(frame));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainParseFrame);

// Both levels (the array, then the record text inside it), still without binding.
void BM_PlainParseBothLevels(benchmark::State& state) {
    const std::string& frame = FrameText();
    for (auto _ : state) {
        nlohmann::json outer = nlohmann::json::parse(frame);
        // Element 1 is the record text. get_ref reads it in place, so no string copy is added to
        // the time; it throws if the element is not a string.
        benchmark::DoNotOptimize(nlohmann::json::parse(outer[1].get_ref<const std::string&>()));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainParseBothLevels);

}  // namespace

int main(int argc, char** argv) {
    Kelmir::Bench::RateReporter reporter;
    if (!Kelmir::Bench::RunBenchmarks(argc, argv, reporter)) return 1;

    auto rate = [&](const char* name) { return reporter.Rate(name); };
    // Looked up by function name after the run, so these strings must follow any renaming of the
    // benchmarks.
    const double dispatch = rate("BM_ManagerDispatch"), logged = rate("BM_ManagerDispatchLogged");
    const double outer = rate("BM_PlainParseFrame"), both = rate("BM_PlainParseBothLevels");
    std::printf("\nRoomUpdated frame: %zu bytes, 4 users, 4 players x 4 pawns\n", FrameText().size());
    std::printf("through WebsocketManager: %.0f frames/s (logs off), %.0f frames/s (logs on)\n", dispatch,
                logged);
    std::printf("plain parse: %.0f frames/s (outer array), %.0f frames/s (array and record text)\n", outer,
                both);
    // Rates are inverted to compare times: 20,000 dispatches/s against 100,000 outer parses/s
    // prints 5.00x. If only the rate for both levels is absent, its ratio prints as 0.00x.
    if (dispatch > 0 && outer > 0)
        std::printf(
            "dispatch cost ratio: %.2fx the time of a plain parse of the frame, %.2fx of both levels\n",
            outer / dispatch, both > 0 ? both / dispatch : 0.0);
    // Unlogged rate over logged rate: 20,000 against 16,000 prints 1.25x, meaning a logged frame
    // takes a quarter longer.
    if (dispatch > 0 && logged > 0) std::printf("logging cost ratio: %.2fx\n", dispatch / logged);
    return 0;
}
