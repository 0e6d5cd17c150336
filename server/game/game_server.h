// The game socket ("/game"): checks each connection's game token, seats users in rooms per battle,
// and routes their events to the room; rooms run matchmaking, turns, bots and results.
// Thread safety: every call on the service strand (the Scheduler's), as WsEndpoint requires. Each
// room runs on a strand of its own (Scheduler::NewStrand): the server hands it its sessions' frames
// and keeps, for matchmaking and the lobby, only what the room last told it (GameRoom::Summary).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "server/backend/game_backend.h"
#include "server/backend/lobby_counts.h"
#include "server/game/game_room.h"
#include "server/game/game_server_config.h"
#include "server/net/flood_guard.h"
#include "server/net/scheduler.h"
#include "server/net/ws_endpoint.h"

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
    // Called (on the service strand) whenever a room gains or loses a user, starts or ends.
    void SetCountsChangedListener(std::function<void()> listener) { countsChanged = std::move(listener); }

    // Live rooms, for tests on the manual clock (one thread); nullptr when there is no such room.
    const GameRoom* Room(const std::string& roomId) const;
    size_t RoomCount() const { return rooms.size(); }
    const GameServerConfig& Config() const { return config; }

private:
    struct Session {
        std::shared_ptr<WsConnection> connection;
        FloodGuard flood;
        Scheduler::TimerId initTimer = 0;
        std::string roomId;  // empty until sent to a room: its frames go there
    };

    // A room and its strand. Destroyed only on that strand (the server hands its last reference
    // there), so the room's timers are cancelled where they run.
    struct RoomSlot {
        std::string id;
        GameTicket battle;
        std::unique_ptr<Scheduler> strand;
        std::unique_ptr<GameRoom> room;
        // Service strand only: what the room last told, and users on their way to a seat.
        GameRoom::Summary summary;
        std::set<int64_t> arriving;
    };

    // A user with a redeemed ticket on the way to a seat.
    struct Arrival {
        std::shared_ptr<WsConnection> connection;
        GameTicket ticket;
        std::string token;
        std::string clientSeed;
        std::set<std::string> refusedBy;  // rooms that turned out full
    };

    void OnInit(Session& session, const nlohmann::json& data);
    void Refuse(Session& session, std::string_view message, std::string_view code);
    // A returning user takes over their seat in a live room with a new socket.
    void RejoinRoom(Session& session, const GameTicket& ticket, const std::string& token,
                    const std::string& roomId);
    void Rejoined(uint64_t connectionId, const std::string& roomId, int seat,
                  std::shared_ptr<WsConnection> previous);
    // Sends the user to a waiting room of the battle (a new one when none has a seat).
    void Seat(Arrival arrival);
    void Seated(Arrival arrival, const std::string& roomId, int seat);
    // The room a redeemed ticket sits down in: the one matchmaking named, else a waiting room of
    // its battle here, else a new one; never one that already turned the ticket away.
    RoomSlot& WaitingRoomFor(const GameTicket& ticket, const std::set<std::string>& refusedBy);
    // A new room: under the id the database gave it, or one of this server's own.
    RoomSlot& OpenRoom(std::optional<std::string> sharedId, const GameTicket& ticket);
    // Runs `work` on the room's strand.
    void OnRoom(const std::string& roomId, std::function<void(GameRoom&)> work);
    // The session's frames go from its socket's strand straight to the room's (the flood limit
    // checked there), no longer through the service strand; Unroute sends them back.
    void RouteToRoom(Session& session, const std::string& roomId);
    static void Unroute(Session& session);
    std::optional<TournamentTopScore> TopScoreFor(const GameTicket& ticket);
    void SendVerified(Session& session, const GameTicket& ticket, const std::string& token);
    void RoomFinished(const std::string& roomId);
    void NotifyCounts();

    Scheduler& scheduler;
    GameBackend& backend;
    GameServerConfig config;
    std::shared_ptr<Rules::DiceSource> secureDice;
    uint64_t roomSerial;
    uint64_t roomsMade = 0;  // the dice of the n-th room repeat under a dice seed
    std::map<uint64_t, Session> sessions;
    std::map<std::string, std::shared_ptr<RoomSlot>> rooms;
    std::function<void()> countsChanged;
    bool countsPending = false;
};

}  // namespace Kelmir::Server
