// ludo-load: plays N matches at once over real WebSockets, two scripted players per match, and
// reports matches per second and the time from a client event (RollDice, MovePawn) to the
// broadcast it causes (PlayerInput, PawnMove). By default the game server runs in-process behind
// the real listener, with an in-memory backend that hands out the game tokens; with --remote PORT
// the players sign in to a running `ludo-server --dev` over REST and buy their tokens there.
// --remote PORT,PORT2 spreads them over two instances on one database: each match's first player
// asks one instance and its second the other, and every player joins the game socket its
// "game/start" answer names. --audit URL then reads the books of that database. --rounds R plays
// R such batches one after the other (a soak); with --server-pid the service's resident memory is
// printed after each round.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <map>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "server/game/game_server.h"
#include "server/game/memory_game_backend.h"
#include "server/net/http_listener.h"
#include "server/store/store.h"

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
    std::vector<uint16_t> remotePorts;  // empty: the game server runs in this process
    std::string auditDb;                // read the books of this database at the end
    bool paid = false;                  // ₹10 battles, each account given the fee in that database
    int rounds = 1;
    long serverPid = 0;
    int thinkMs = 0;  // a player's pause before each tap (0: answers at once)
};

struct Seat {
    int64_t userId = 0;
    std::string token;
    uint16_t gamePort = 0;  // the game socket "game/start" named
};

struct Totals {
    std::mutex mutex;
    std::vector<double> latenciesMs;
    std::atomic<int> finishedPlayers{0};
    std::atomic<int> failedPlayers{0};
    std::map<uint16_t, std::pair<int, int>> byPort;  // game socket port: players finished, failed
};

// One scripted player over its own blocking socket: rolls on its turn, moves the first offered pawn.
void PlayOne(uint16_t port, int64_t userId, const std::string& token, Clock::time_point deadline, int thinkMs,
             Totals& totals) {
    std::vector<double> samples;
    bool finished = false;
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
                finished = true;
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
                // A person looks at the board before tapping; the clock starts at the tap.
                if (thinkMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(thinkMs));
                sentAt = Clock::now();
                awaiting = "PlayerInput";
                emit("RollDice", json::object());
            } else if (name == "PlayerInput" && !data["pawns"].empty()) {
                if (thinkMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(thinkMs));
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
    ++(finished ? totals.byPort[port].first : totals.byPort[port].second);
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
        Rest(port, "/api/v1/auth/verify-otp",
             json{{"mobile", mobile}, {"otp", outbox["data"]["otp"]}, {"state", "Karnataka"}}.dump(),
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

// The books of the service's database as an auditor reads them: every balance equals its ledger,
// no entry paid its fee twice, the fees taken are those the tokens record, the refunds are what the
// entries voided without a result owed, and no redeemed entry is left open. True when sound.
bool AuditBooks(const std::string& target) {
    using namespace Kelmir::Server;
    std::string error;
    auto store = Store::Open(target, &error);
    if (!store) {
        std::fprintf(stderr, "ludo-load: cannot open %s: %s\n", Database::Masked(target).c_str(),
                     error.c_str());
        return false;
    }
    Database& db = store->Db();
    int wallets = 0, unbalanced = 0;
    for (const auto& row : db.Query("SELECT user_id FROM wallets")) {
        const int64_t user = row.Int(0);
        const WalletRecord w = store->Wallet(user);
        ++wallets;
        if (store->LedgerSum(user, Bucket::Main) != w.mainPaise ||
            store->LedgerSum(user, Bucket::Win) != w.winPaise ||
            store->LedgerSum(user, Bucket::Bonus) != w.bonusPaise ||
            store->LedgerSum(user, Bucket::Cashback) != w.cashbackPaise)
            ++unbalanced;
    }
    auto one = [&](const char* sql) {
        auto row = db.QueryOne(sql);
        return row ? row->Int(0) : -1;
    };
    const int64_t entries = one("SELECT COUNT(*) FROM game_tokens WHERE redeemed = 1");
    const int64_t settled =
        one("SELECT COUNT(*) FROM game_tokens t WHERE redeemed = 1 AND EXISTS (SELECT 1 FROM "
            "history h WHERE h.room_code = t.room_id)");
    const int64_t voided =
        one("SELECT COUNT(*) FROM game_tokens t WHERE redeemed = 1 AND closed = 1 AND NOT EXISTS "
            "(SELECT 1 FROM history h WHERE h.room_code = t.room_id)");
    const int64_t open = one("SELECT COUNT(*) FROM game_tokens WHERE redeemed = 1 AND closed = 0");
    const int64_t twiceCharged = one(
        "SELECT COUNT(*) FROM (SELECT ref, bucket FROM ledger WHERE reason = 'ENTRY_FEE' AND ref NOT LIKE "
        "'seed-history:%' GROUP BY ref, bucket "
        "HAVING COUNT(*) > 1) x");
    const int64_t feesTaken = -one(
        "SELECT COALESCE(SUM(delta_paise), 0) FROM ledger WHERE reason = 'ENTRY_FEE' AND ref NOT LIKE "
        "'seed-history:%'");
    const int64_t tokenFees =
        one("SELECT COALESCE(SUM(from_main + from_win + from_bonus + from_cashback), 0) FROM game_tokens");
    const int64_t refunds = one("SELECT COALESCE(SUM(delta_paise), 0) FROM ledger WHERE reason = 'REFUND'");
    const int64_t refundsOwed = one(
        "SELECT COALESCE(SUM(from_main + from_win + from_bonus + from_cashback), 0) FROM game_tokens t WHERE "
        "closed = 1 AND NOT EXISTS (SELECT 1 FROM history h WHERE h.room_code = t.room_id)");
    const int64_t halfFull = one("SELECT COUNT(*) FROM open_rooms WHERE sealed = 0 AND seats_taken > 0");
    std::printf(
        "audit: %d wallets, %d off their ledger; %lld entries played: %lld settled, %lld voided and "
        "refunded, %lld left open; %lld charged twice; fees %lld paise (tokens say %lld); refunds %lld "
        "paise (owed %lld); %lld rooms waiting with a seat spoken for\n",
        wallets, unbalanced, static_cast<long long>(entries), static_cast<long long>(settled),
        static_cast<long long>(voided), static_cast<long long>(open), static_cast<long long>(twiceCharged),
        static_cast<long long>(feesTaken), static_cast<long long>(tokenFees), static_cast<long long>(refunds),
        static_cast<long long>(refundsOwed), static_cast<long long>(halfFull));
    return unbalanced == 0 && open == 0 && twiceCharged == 0 && feesTaken == tokenFees &&
           refunds == refundsOwed;
}

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        auto value = [&](const char* flag) -> const char* {
            if (std::strcmp(argv[i], flag) != 0 || i + 1 >= argc) return nullptr;
            return argv[++i];
        };
        if (const char* v = value("--matches"))
            o.matches = std::max(0, std::atoi(v));
        else if (const char* v2 = value("--mode"))
            o.gameId = std::clamp(std::atoi(v2), 1, 2);
        else if (const char* v3 = value("--time-limit"))
            o.timeLimitSeconds = std::max(1, std::atoi(v3));
        else if (const char* v4 = value("--seed"))
            o.seed = std::strtoull(v4, nullptr, 10);
        else if (const char* v5 = value("--remote")) {
            // One port, or two instances' ports: "PORT,PORT2".
            for (const char* part = v5; *part;) {
                const int port = std::atoi(part);
                if (port <= 0 || port > 65535) return false;
                o.remotePorts.push_back(static_cast<uint16_t>(port));
                const char* comma = std::strchr(part, ',');
                if (!comma) break;
                part = comma + 1;
            }
        } else if (const char* v8 = value("--audit"))
            o.auditDb = v8;
        else if (std::strcmp(argv[i], "--paid") == 0)
            o.paid = true;
        else if (const char* v6 = value("--rounds"))
            o.rounds = std::max(1, std::atoi(v6));
        else if (const char* v7 = value("--server-pid"))
            o.serverPid = std::atol(v7);
        else if (const char* v9 = value("--think-ms"))
            o.thinkMs = std::clamp(std::atoi(v9), 0, 10000);
        else {
            std::fprintf(
                stderr,
                "usage: ludo-load [--matches N (200)] [--mode 1|2 (2)] [--time-limit SECONDS (600)] "
                "[--seed N] [--remote PORT[,PORT2]] [--rounds R (1)] [--server-pid PID] [--audit DB] "
                "[--think-ms MS (0)]\n"
                "  --remote PORT: play against a running `ludo-server --dev --bot-wait-ms 0` on 127.0.0.1;\n"
                "    PORT,PORT2: against two instances on one database, the matches spread over both\n"
                "  --audit DB: afterwards read the books of that database (with --matches 0: only that)\n"
                "  --paid: with --audit, play the ₹10 battles; each account gets ₹10 deposited in DB\n"
                "  --think-ms MS: each player waits MS before every roll and move, as a person would;\n"
                "    0 answers at once, so the matches queue on the service\n");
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
    const bool remote = !options.remotePorts.empty();
    uint16_t port = remote ? options.remotePorts[0] : 0;
    std::vector<std::pair<int64_t, std::string>> accounts(players);  // remote: user id and session
    // Remote work in parallel over a few threads: worker w takes items w, w + N, ...
    auto inParallel = [](int items, const std::function<bool(int)>& work) {
        std::atomic<bool> ok{true};
        std::vector<std::thread> workers;
        for (int w = 0; w < 8; ++w)
            workers.emplace_back([&, w] {
                for (int i = w; i < items && ok; i += 8)
                    if (!work(i)) ok = false;
            });
        for (auto& worker : workers) worker.join();
        return ok.load();
    };
    if (!remote && options.matches > 0) {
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
    } else if (remote) {
        const bool signedIn = inParallel(players, [&](int i) {
            // Numbers of their own per seed, so runs do not share accounts.
            const std::string mobile =
                "7" + std::to_string(100000000 + (options.seed % 1000) * 100000 + static_cast<uint64_t>(i));
            const uint16_t on = options.remotePorts[i % options.remotePorts.size()];
            auto account = RemoteAccount(on, mobile.substr(0, 10));
            if (!account) {
                std::fprintf(stderr, "ludo-load: cannot sign in %s on port %u (is it ludo-server --dev?)\n",
                             mobile.c_str(), static_cast<unsigned>(on));
                return false;
            }
            accounts[i] = *account;
            return true;
        });
        if (!signedIn) return 1;
        if (options.paid) {
            // A deposit with its ledger row per round, as the checkout would credit it.
            std::string error;
            auto books = Store::Open(options.auditDb, &error);
            if (!books) {
                std::fprintf(stderr, "ludo-load: --paid needs --audit DB: %s\n", error.c_str());
                return 1;
            }
            for (const auto& [user, session] : accounts)
                if (!books->Credit(user, Bucket::Main, 1000LL * options.rounds, "DEPOSIT", "ludo-load", 0))
                    return 1;
        }
    }
    // Two-seat battles of the mode: classic 101 (free) or 102 (₹10), quick 201 or 202.
    const int remoteBattle = (options.gameId == 1 ? 101 : 201) + (options.paid ? 1 : 0);

    auto seatsForRound = [&](int round) {
        std::vector<Seat> seats(players);
        if (!remote) {
            for (int i = 0; i < players; ++i) {
                GameTicket ticket;
                ticket.userId = 1000 + i;
                ticket.userName = "load" + std::to_string(i);
                ticket.battleId = 1;
                ticket.gameId = options.gameId;
                ticket.roomSize = 2;
                ticket.winAmountsPaise = {1800};
                const std::string token = "load-token-" + std::to_string(round) + "-" + std::to_string(i);
                backend.AddGameToken(token, ticket);
                seats[i] = {ticket.userId, token, port};
            }
            return seats;
        }
        // Match k's first player asks instance k, its second the next one: with two instances every
        // match is made through the database from both sides.
        const size_t instances = options.remotePorts.size();
        const bool started = inParallel(players, [&](int i) {
            const uint16_t on = options.remotePorts[(i / 2 + i % 2) % instances];
            json start =
                Rest(on, "/api/v1/game/start", json{{"battle_id", std::to_string(remoteBattle)}}.dump(),
                     "application/json", accounts[i].second);
            if (!Succeeded(start)) return false;
            const std::string socketUrl = start["data"].value("socket_url", "");
            const auto colon = socketUrl.rfind(':');
            const int gamePort = colon == std::string::npos ? 0 : std::atoi(socketUrl.c_str() + colon + 1);
            seats[i] = {accounts[i].first, start["data"].value("token", ""),
                        gamePort > 0 ? static_cast<uint16_t>(gamePort) : on};
            return true;
        });
        return started ? seats : std::vector<Seat>{};
    };

    if (options.matches == 0) return options.auditDb.empty() || AuditBooks(options.auditDb) ? 0 : 1;
    // Scripts that measure the service (tools/load/compare-threads) start their clock here.
    std::fprintf(stderr, "ludo-load: %d players ready, playing\n", players);
    std::fflush(stderr);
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
            threads.emplace_back(PlayOne, seat.gamePort, seat.userId, seat.token, deadline, options.thinkMs,
                                 std::ref(totals));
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
    if (totals.byPort.size() > 1)
        for (const auto& [gamePort, counts] : totals.byPort)
            std::printf("game socket %u: %.0f matches finished, %d players did not finish\n",
                        static_cast<unsigned>(gamePort), counts.first / 2.0, counts.second);
    const bool sound = options.auditDb.empty() || AuditBooks(options.auditDb);
    return sound && totals.failedPlayers == 0 && matchesDone == requested ? 0 : 1;
}
