// The game socket ("/game"): checks each connection's game token, seats users in rooms per battle,
// and routes their events to the room; rooms run matchmaking, turns, bots and results.
// Thread safety: every call on the service thread (the Scheduler's), as WsEndpoint requires.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/core/flood_guard.h"
#include "server/core/game_backend.h"
#include "server/core/lobby_counts.h"
#include "server/core/scheduler.h"
#include "server/core/ws_endpoint.h"
#include "server/game/game_room.h"
#include "server/game/game_server_config.h"

namespace Kelmir::Server {

class GameServer : public WsEndpoint {
public:
    GameServer(Scheduler& scheduler, GameBackend& backend, GameServerConfig config = {});
    ~GameServer() override;
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    void OnOpen(const std::shared_ptr<WsConnection>& connection) override;
    void OnText(const std::shared_ptr<WsConnection>& connection, std::string_view text) override;
    void OnClose(const std::shared_ptr<WsConnection>& connection) override;

    // Users online per game mode and users waiting per battle, for the lobby.
    LobbyCounts Counts() const;
    // Called (on the service thread) whenever a room gains or loses a user, starts or ends.
    void SetCountsChangedListener(std::function<void()> listener) { countsChanged = std::move(listener); }

    // Live rooms, for tests and tools; nullptr when there is no such room.
    const GameRoom* Room(const std::string& roomId) const;
    size_t RoomCount() const { return rooms.size(); }
    const GameServerConfig& Config() const { return config; }

private:
    struct Session {
        std::shared_ptr<WsConnection> connection;
        FloodGuard flood;
        Scheduler::TimerId initTimer = 0;
        std::string roomId;  // empty until seated
        int seat = -1;
    };

    void OnInit(Session& session, const nlohmann::json& data);
    void Refuse(Session& session, std::string_view message, std::string_view code);
    // A returning user takes over their seat in a live room with a new socket.
    void RejoinRoom(Session& session, const GameTicket& ticket, const std::string& token,
                    const std::string& roomId);
    // The room a redeemed ticket sits down in: the one matchmaking named, else a waiting room of
    // its battle here, else a new one.
    GameRoom& WaitingRoomFor(const GameTicket& ticket);
    // A new room: under the id the database gave it, or one of this server's own.
    GameRoom& OpenRoom(std::optional<std::string> sharedId, const GameTicket& ticket);
    void SendVerified(Session& session, const GameTicket& ticket, const std::string& token);
    void RoomFinished(const std::string& roomId);
    void NotifyCounts();

    Scheduler& scheduler;
    GameBackend& backend;
    GameServerConfig config;
    std::shared_ptr<Rules::DiceSource> secureDice;
    uint64_t roomSerial;
    std::map<uint64_t, Session> sessions;
    std::map<std::string, std::unique_ptr<GameRoom>> rooms;
    std::function<void()> countsChanged;
};

}  // namespace Kelmir::Server
