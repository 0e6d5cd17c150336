// ludo-load: runs the game server in-process behind the real listener (with an in-memory backend
// that hands out the game tokens), then plays N matches at once over real WebSockets, two scripted
// players per match, and reports matches per second and the time from a client event (RollDice,
// MovePawn) to the broadcast it causes (PlayerInput, PawnMove).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "server/core/http_listener.h"
#include "server/game/game_server.h"
#include "server/game/memory_game_backend.h"

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::asio::ip::tcp;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

struct Options {
    int matches = 200;
    int gameId = 2;
    int timeLimitSeconds = 600;
    uint64_t seed = 1;
};

struct Totals {
    std::mutex mutex;
    std::vector<double> latenciesMs;
    std::atomic<int> finishedPlayers{0};
    std::atomic<int> failedPlayers{0};
};

// One scripted player over its own blocking socket: rolls on its turn, moves the first offered pawn.
void PlayOne(uint16_t port, int64_t userId, const std::string& token, Clock::time_point deadline,
             Totals& totals) {
    std::vector<double> samples;
    try {
        boost::asio::io_context io;
        websocket::stream<beast::tcp_stream> socket(io);
        tcp::resolver resolver(io);
        beast::get_lowest_layer(socket).expires_after(std::chrono::seconds(30));
        beast::get_lowest_layer(socket).connect(resolver.resolve("127.0.0.1", std::to_string(port)));
        socket.handshake("127.0.0.1", "/game");
        auto emit = [&](const char* name, const json& data) {
            beast::get_lowest_layer(socket).expires_after(std::chrono::seconds(30));
            socket.write(boost::asio::buffer(json::array({name, data}).dump()));
        };
        emit("Init",
             {{"user_id", std::to_string(userId)}, {"room_id", "0"}, {"token", token}, {"room_size", 2}});
        int seat = -1;
        Clock::time_point sentAt;
        std::string awaiting;
        while (Clock::now() < deadline) {
            beast::flat_buffer buffer;
            beast::get_lowest_layer(socket).expires_after(std::chrono::seconds(60));
            socket.read(buffer);
            const auto frame = json::parse(beast::buffers_to_string(buffer.data()));
            const std::string name = frame.at(0).get<std::string>();
            const json data = json::parse(frame.at(1).get<std::string>());
            if (name == "Error") throw std::runtime_error(data.value("error", "Error"));
            if (name == "GameOver") {
                totals.finishedPlayers++;
                break;
            }
            if (name == "RoomUpdated" && seat < 0)
                for (const auto& player : data["players"])
                    if (player["userId"] == std::to_string(userId)) seat = player["playerId"];
            const bool mine = data.contains("currentPlayerId") && data["currentPlayerId"] == seat;
            if (!mine) continue;
            if (name == awaiting) {
                samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sentAt).count());
                awaiting.clear();
            }
            if (name == "PlayerTurn") {
                sentAt = Clock::now();
                awaiting = "PlayerInput";
                emit("RollDice", json::object());
            } else if (name == "PlayerInput" && !data["pawns"].empty()) {
                sentAt = Clock::now();
                awaiting = "PawnMove";
                emit("MovePawn", {{"pawnId", data["pawns"][0]["pawnId"]}});
            }
        }
    } catch (const std::exception& e) {
        totals.failedPlayers++;
        std::fprintf(stderr, "player %lld: %s\n", static_cast<long long>(userId), e.what());
    }
    std::lock_guard lock(totals.mutex);
    totals.latenciesMs.insert(totals.latenciesMs.end(), samples.begin(), samples.end());
}

double Percentile(std::vector<double>& values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t index = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        auto value = [&](const char* flag) -> const char* {
            if (std::strcmp(argv[i], flag) != 0 || i + 1 >= argc) return nullptr;
            return argv[++i];
        };
        if (const char* v = value("--matches"))
            o.matches = std::max(1, std::atoi(v));
        else if (const char* v2 = value("--mode"))
            o.gameId = std::clamp(std::atoi(v2), 1, 2);
        else if (const char* v3 = value("--time-limit"))
            o.timeLimitSeconds = std::max(1, std::atoi(v3));
        else if (const char* v4 = value("--seed"))
            o.seed = std::strtoull(v4, nullptr, 10);
        else {
            std::fprintf(stderr,
                         "usage: ludo-load [--matches N (200)] [--mode 1|2 (2)] [--time-limit SECONDS (600)] "
                         "[--seed N]\n");
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace Kelmir::Server;
    Options options;
    if (!ParseOptions(argc, argv, options)) return 2;
    Kelmir::Engine::Log::SetEnabled(false);

    ListenerConfig listenerConfig;
    listenerConfig.maxMessagesPerSecond = 100000;  // the scripted players answer at once
    HttpListener listener(listenerConfig);
    MemoryGameBackend backend;
    GameServerConfig config;
    config.botWaitMs = 0;
    config.startDelayMs = 100;
    config.matchmakingTimeoutMs = 120'000;
    config.floodFramesPerSecond = 100000;
    config.diceSeed = options.seed;

    const int players = options.matches * 2;
    for (int i = 0; i < players; ++i) {
        GameTicket ticket;
        ticket.userId = 1000 + i;
        ticket.userName = "load" + std::to_string(i);
        ticket.battleId = 1;
        ticket.gameId = options.gameId;
        ticket.roomSize = 2;
        ticket.winAmountsPaise = {1800};
        backend.AddGameToken("load-token-" + std::to_string(i), ticket);
    }
    GameServer game(listener.ServiceScheduler(), backend, config);
    listener.AddEndpoint("/game", game);
    std::string error;
    if (!listener.Start(&error)) {
        std::fprintf(stderr, "ludo-load: cannot listen: %s\n", error.c_str());
        return 1;
    }
    listener.RunInBackground();

    Totals totals;
    const auto started = Clock::now();
    const auto deadline = started + std::chrono::seconds(options.timeLimitSeconds);
    std::vector<std::thread> threads;
    threads.reserve(players);
    // Users arrive in pairs, so each pair fills one room.
    for (int i = 0; i < players; ++i)
        threads.emplace_back(PlayOne, listener.Port(), 1000 + i, "load-token-" + std::to_string(i), deadline,
                             std::ref(totals));
    for (auto& thread : threads) thread.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    listener.Stop();

    const double matchesDone = totals.finishedPlayers / 2.0;
    std::printf("matches: %d requested, %.0f finished, %d players failed, %.1f s\n", options.matches,
                matchesDone, totals.failedPlayers.load(), seconds);
    std::printf("matches per second: %.2f\n", matchesDone / seconds);
    std::printf("event to broadcast: %zu samples, p50 %.3f ms, p99 %.3f ms\n", totals.latenciesMs.size(),
                Percentile(totals.latenciesMs, 0.50), Percentile(totals.latenciesMs, 0.99));
    return totals.failedPlayers == 0 && matchesDone == options.matches ? 0 : 1;
}
