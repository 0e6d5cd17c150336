// The lobby socket ("/lobby"): a client authenticates with its session token ("Init"), pings, and
// receives a "Data" snapshot of the online counts whenever they change and at least every few seconds.
// Thread safety: every call on the service thread (the Scheduler's), as WsEndpoint requires.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "server/backend/game_backend.h"
#include "server/backend/lobby_counts.h"
#include "server/net/flood_guard.h"
#include "server/net/scheduler.h"
#include "server/net/socket_envelope.h"
#include "server/net/ws_endpoint.h"

namespace Kelmir::Server {

struct LobbyServerConfig {
    int64_t pollMs = 1000;              // how often the counts are looked at for a change
    int64_t snapshotIntervalMs = 5000;  // a snapshot goes out at least this often
    int64_t initTimeoutMs = 10000;      // a connection that has not sent a valid "Init" by then is closed
    double floodFramesPerSecond = 50.0;
};

class LobbyServer : public WsEndpoint {
public:
    LobbyServer(Scheduler& scheduler, GameBackend& backend, std::function<LobbyCounts()> counts,
                LobbyServerConfig config = {});
    ~LobbyServer() override;
    LobbyServer(const LobbyServer&) = delete;
    LobbyServer& operator=(const LobbyServer&) = delete;

    void OnOpen(const std::shared_ptr<WsConnection>& connection) override;
    void OnText(const std::shared_ptr<WsConnection>& connection, std::string_view text) override;
    void OnClose(const std::shared_ptr<WsConnection>& connection) override;

    // Looks at the counts now and sends a snapshot to everyone when they changed (the game server
    // calls this when a room changes so the lobby does not wait for the next poll).
    void Refresh();

    // Distinct users with a verified lobby connection.
    int OnlineUsers() const;

private:
    struct Client {
        std::shared_ptr<WsConnection> connection;
        std::optional<int64_t> userId;
        std::string session;  // held to check it is still signed in; never logged
        FloodGuard flood;
        Scheduler::TimerId initTimer = 0;
    };

    void OnInit(Client& client, const nlohmann::json& data);
    void SendSnapshot(Client& client);
    void Broadcast();
    // Clients whose session was logged out since their "Init" are told so and closed.
    void DropSignedOut();
    void Poll();
    // The counts with this server's own lobby users added.
    LobbyCounts CurrentCounts() const;
    std::string SnapshotFrame();
    void Drop(uint64_t id);

    Scheduler& scheduler;
    GameBackend& backend;
    std::function<LobbyCounts()> counts;
    LobbyServerConfig config;
    int64_t lastBroadcastMs;
    std::map<uint64_t, Client> clients;
    std::optional<LobbyCounts> lastCounts;
    Scheduler::TimerId pollTimer = 0;
};

}  // namespace Kelmir::Server
