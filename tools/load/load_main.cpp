// ludo-load: plays N matches at once over real WebSockets, two scripted players per match, and
// reports matches per second and the time from a client event (RollDice, MovePawn) to the
// broadcast it causes (PlayerInput, PawnMove). By default the game server runs in-process behind
// the real listener, with an in-memory backend that hands out the game tokens; with --remote PORT
// the players sign in to a running `ludo-server --dev` over REST and buy their tokens there.
// --rounds R plays R such batches one after the other (a soak); with --server-pid the service's
// resident memory is printed after each round.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "server/core/http_listener.h"
#include "server/game/game_server.h"
#include "server/game/memory_game_backend.h"

namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace http = beast::http;
using boost::asio::ip::tcp;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

struct Options {
    int matches = 200;
    int gameId = 2;
    int timeLimitSeconds = 600;
    uint64_t seed = 1;
    uint16_t remotePort = 0;  // 0: the game server runs in this process
    int rounds = 1;
    long serverPid = 0;
};

struct Seat {
    int64_t userId = 0;
    std::string token;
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

// One REST call to the remote service; the answer's envelope, or null on any failure.
json Rest(uint16_t port, const std::string& target, const std::string& body, const std::string& contentType,
          const std::string& session, http::verb verb = http::verb::post) {
    try {
        boost::asio::io_context io;
        beast::tcp_stream stream(io);
        stream.expires_after(std::chrono::seconds(30));
        stream.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port));
        http::request<http::string_body> request(verb, target, 11);
        request.set(http::field::host, "127.0.0.1");
        if (!session.empty()) request.set(http::field::authorization, session);
        if (verb == http::verb::post) {
            request.set(http::field::content_type, contentType);
            request.body() = body;
            request.prepare_payload();
        }
        http::write(stream, request);
        beast::flat_buffer buffer;
        http::response<http::string_body> response;
        http::read(stream, buffer, response);
        return json::parse(response.body(), nullptr, false);
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool Succeeded(const json& envelope) {
    return envelope.is_object() && envelope.value("success", false);
}

// A fresh development account, signed in with the code outbox and given a profile so it may play.
std::optional<std::pair<int64_t, std::string>> RemoteAccount(uint16_t port, const std::string& mobile) {
    if (!Succeeded(Rest(port, "/api/v1/auth/login", json{{"mobile", mobile}}.dump(), "application/json", "")))
        return std::nullopt;
    json outbox = Rest(port, "/dev/otp?mobile=" + mobile, "", "", "", http::verb::get);
    if (!Succeeded(outbox)) return std::nullopt;
    json verified =
        Rest(port, "/api/v1/auth/verify-otp", json{{"mobile", mobile}, {"otp", outbox["data"]["otp"]}}.dump(),
             "application/json", "");
    if (!Succeeded(verified)) return std::nullopt;
    const std::string session = verified["data"].value("auth_token", "");
    const std::string boundary = "ludoloadboundary";
    std::string form;
    for (auto [name, value] : {std::pair<const char*, std::string>{"username", "l" + mobile},
                               {"fullname", "Load Player"},
                               {"avatar_id", "1"}})
        form += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" +
                value + "\r\n";
    form += "--" + boundary + "--\r\n";
    if (!Succeeded(
            Rest(port, "/api/v1/profile/edit", form, "multipart/form-data; boundary=" + boundary, session)))
        return std::nullopt;
    json profile = Rest(port, "/api/v1/profile/details", "{}", "application/json", session);
    if (!Succeeded(profile)) return std::nullopt;
    return std::make_pair(profile["data"].value("id", int64_t{0}), session);
}

long ResidentKiB(long pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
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
        else if (const char* v5 = value("--remote"))
            o.remotePort = static_cast<uint16_t>(std::clamp(std::atoi(v5), 0, 65535));
        else if (const char* v6 = value("--rounds"))
            o.rounds = std::max(1, std::atoi(v6));
        else if (const char* v7 = value("--server-pid"))
            o.serverPid = std::atol(v7);
        else {
            std::fprintf(
                stderr,
                "usage: ludo-load [--matches N (200)] [--mode 1|2 (2)] [--time-limit SECONDS (600)] "
                "[--seed N] [--remote PORT] [--rounds R (1)] [--server-pid PID]\n"
                "  --remote PORT: play against a running `ludo-server --dev --bot-wait-ms 0` on 127.0.0.1\n");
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
    const int players = options.matches * 2;

    // In-process: the listener, the game server and an in-memory backend that knows every token.
    ListenerConfig listenerConfig;
    listenerConfig.maxMessagesPerSecond = 100000;  // the scripted players answer at once
    listenerConfig.maxConnectionsPerAddress = listenerConfig.maxConnections;  // every player is local
    std::optional<HttpListener> listener;
    MemoryGameBackend backend;
    GameServerConfig config;
    config.botWaitMs = 0;
    config.startDelayMs = 100;
    config.matchmakingTimeoutMs = 120'000;
    config.floodFramesPerSecond = 100000;
    config.diceSeed = options.seed;
    std::optional<GameServer> game;
    uint16_t port = options.remotePort;
    std::vector<std::pair<int64_t, std::string>> accounts;  // remote: user id and session
    if (port == 0) {
        listener.emplace(listenerConfig);
        game.emplace(listener->ServiceScheduler(), backend, config);
        listener->AddEndpoint("/game", *game);
        std::string error;
        if (!listener->Start(&error)) {
            std::fprintf(stderr, "ludo-load: cannot listen: %s\n", error.c_str());
            return 1;
        }
        listener->RunInBackground();
        port = listener->Port();
    } else {
        for (int i = 0; i < players; ++i) {
            // Numbers of their own per seed, so runs do not share accounts.
            const std::string mobile =
                "7" + std::to_string(100000000 + (options.seed % 1000) * 100000 + static_cast<uint64_t>(i));
            auto account = RemoteAccount(port, mobile.substr(0, 10));
            if (!account) {
                std::fprintf(stderr, "ludo-load: cannot sign in %s on port %u (is it ludo-server --dev?)\n",
                             mobile.c_str(), static_cast<unsigned>(port));
                return 1;
            }
            accounts.push_back(*account);
        }
    }
    // Free battles of the mode: two seats, classic 101, quick 201.
    const int remoteBattle = options.gameId == 1 ? 101 : 201;

    auto seatsForRound = [&](int round) {
        std::vector<Seat> seats;
        for (int i = 0; i < players; ++i) {
            if (options.remotePort == 0) {
                GameTicket ticket;
                ticket.userId = 1000 + i;
                ticket.userName = "load" + std::to_string(i);
                ticket.battleId = 1;
                ticket.gameId = options.gameId;
                ticket.roomSize = 2;
                ticket.winAmountsPaise = {1800};
                const std::string token = "load-token-" + std::to_string(round) + "-" + std::to_string(i);
                backend.AddGameToken(token, ticket);
                seats.push_back({ticket.userId, token});
            } else {
                json start =
                    Rest(port, "/api/v1/game/start", json{{"battle_id", std::to_string(remoteBattle)}}.dump(),
                         "application/json", accounts[i].second);
                if (!Succeeded(start)) return std::vector<Seat>{};
                seats.push_back({accounts[i].first, start["data"].value("token", "")});
            }
        }
        return seats;
    };

    Totals totals;
    const auto started = Clock::now();
    const auto deadline = started + std::chrono::seconds(options.timeLimitSeconds);
    for (int round = 1; round <= options.rounds && Clock::now() < deadline; ++round) {
        const std::vector<Seat> seats = seatsForRound(round);
        if (seats.empty()) {
            std::fprintf(stderr, "ludo-load: game/start refused in round %d\n", round);
            totals.failedPlayers += players;
            break;
        }
        std::vector<std::thread> threads;
        threads.reserve(players);
        // Users arrive in pairs, so each pair fills one room.
        for (const Seat& seat : seats)
            threads.emplace_back(PlayOne, port, seat.userId, seat.token, deadline, std::ref(totals));
        for (auto& thread : threads) thread.join();
        if (options.serverPid > 0)
            std::printf("round %d: service resident memory %ld KiB\n", round, ResidentKiB(options.serverPid));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    if (listener) listener->Stop();

    const int requested = options.matches * options.rounds;
    const double matchesDone = totals.finishedPlayers / 2.0;
    std::printf("matches: %d requested, %.0f finished, %d players failed, %.1f s\n", requested, matchesDone,
                totals.failedPlayers.load(), seconds);
    std::printf("matches per second: %.2f\n", matchesDone / seconds);
    std::printf("event to broadcast: %zu samples, p50 %.3f ms, p99 %.3f ms\n", totals.latenciesMs.size(),
                Percentile(totals.latenciesMs, 0.50), Percentile(totals.latenciesMs, 0.99));
    return totals.failedPlayers == 0 && matchesDone == requested ? 0 : 1;
}
