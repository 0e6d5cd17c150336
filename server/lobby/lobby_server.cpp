// Lobby socket: session check, ping answers and the periodic online-count snapshots.
#include "server/lobby/lobby_server.h"

#include <set>

#include "engine/core/log.h"

namespace Kelmir::Server {

using Engine::Log;
using nlohmann::json;

LobbyServer::LobbyServer(Scheduler& scheduler, GameBackend& backend, std::function<LobbyCounts()> counts,
                         LobbyServerConfig config)
    : scheduler(scheduler),
      backend(backend),
      counts(std::move(counts)),
      config(config),
      lastBroadcastMs(scheduler.NowMs()) {
    // The callback holds a bare `this`, so the handle is kept in pollTimer for the destructor to
    // cancel.
    pollTimer = scheduler.After(config.pollMs, [this] { Poll(); });
}

LobbyServer::~LobbyServer() {
    scheduler.Cancel(pollTimer);
    // Each pending Init timer also points back at this object and must not outlive it.
    for (auto& [id, client] : clients) scheduler.Cancel(client.initTimer);
}

void LobbyServer::OnOpen(const std::shared_ptr<WsConnection>& connection) {
    const uint64_t id = connection->Id();
    Client& client = clients[id];
    client.connection = connection;
    // The second argument is the burst: at the default 50 frames per second a client may send 100
    // at once before the rate limit bites.
    client.flood = FloodGuard(config.floodFramesPerSecond, config.floodFramesPerSecond * 2);
    // The timer captures the id, not the Client reference, because the entry may have been erased
    // by the time it fires.
    client.initTimer = scheduler.After(config.initTimeoutMs, [this, id] {
        auto it = clients.find(id);
        if (it == clients.end() || it->second.userId) return;
        Log::Warning("Lobby: connection " + std::to_string(id) + " sent no Init in time; closing");
        // This timer has just fired, so its handle is cleared and Drop has nothing left to cancel.
        it->second.initTimer = 0;
        it->second.connection->Close();
    });
}

void LobbyServer::OnText(const std::shared_ptr<WsConnection>& connection, std::string_view text) {
    auto it = clients.find(connection->Id());
    if (it == clients.end()) return;
    Client& client = it->second;
    // The budget is charged before parsing, so malformed and unknown frames use it up as well.
    if (!client.flood.Allow(scheduler.NowMs())) {
        Log::Warning("Lobby: connection " + std::to_string(connection->Id()) + " floods; closing");
        connection->Close();
        return;
    }
    auto event = ParseInboundFrame(text);
    if (!event) {
        Log::Warning("Lobby: malformed frame from connection " + std::to_string(connection->Id()));
        connection->Send(OutboundFrame("Error", ErrorRecord("Bad request", "BAD_REQUEST")));
        return;
    }
    if (event->name == "Init") {
        OnInit(client, event->data);
    } else if (event->name == "Ping") {
        // A ping needs no prior Init. The client's own sTime goes back unchanged, so it can
        // measure the round trip on its own clock.
        auto sTime = ReadInt(event->data, "sTime");
        if (!sTime) {
            connection->Send(OutboundFrame("Error", ErrorRecord("Bad request", "BAD_REQUEST")));
            return;
        }
        connection->Send(OutboundFrame("Pong", json{{"sTime", *sTime}}));
    } else {
        Log::Warning("Lobby: unknown event from connection " + std::to_string(connection->Id()));
        connection->Send(OutboundFrame("Error", ErrorRecord("Unknown event", "UNKNOWN_EVENT")));
    }
}

void LobbyServer::OnInit(Client& client, const json& data) {
    auto token = ReadText(data, "token");
    std::optional<int64_t> userId;
    // A missing or empty token never reaches the backend and ends in the same refusal as an
    // unknown one.
    if (token && !token->empty()) userId = backend.UserForSessionToken(*token);
    if (!userId) {
        // The token itself is never logged.
        Log::Warning("Lobby: Init with an unknown session on connection " +
                     std::to_string(client.connection->Id()));
        client.connection->Send(OutboundFrame(
            "Error", ErrorRecord("Your session has expired. Please log in again.", "UNAUTHORIZED_ACCESS")));
        client.connection->Close();
        return;
    }
    // Must be set before the counts are compared below, since OnlineUsers counts only clients with
    // a userId. A second socket of a user already counted changes nothing, so only that socket
    // gets a snapshot.
    client.userId = userId;
    client.session = *token;
    scheduler.Cancel(client.initTimer);
    client.initTimer = 0;
    // A new player in the lobby changes every mode's count: everyone hears it, the newcomer too.
    if (lastCounts && *lastCounts != CurrentCounts())
        Broadcast();
    else
        SendSnapshot(client);
}

int LobbyServer::OnlineUsers() const {
    // A set, so a user with two lobby sockets counts once.
    std::set<int64_t> users;
    for (const auto& [id, client] : clients)
        if (client.userId) users.insert(*client.userId);
    return static_cast<int>(users.size());
}

LobbyCounts LobbyServer::CurrentCounts() const {
    // An empty `counts` function is allowed and stands for no rooms at all.
    LobbyCounts now = counts ? counts() : LobbyCounts{};
    now.lobbyUserCount += OnlineUsers();
    return now;
}

// Building a frame also records its counts in lastCounts, the baseline that Refresh and OnInit
// compare against. Whoever calls this must therefore send the result, or a change would go
// unnoticed.
std::string LobbyServer::SnapshotFrame() {
    LobbyCounts now = CurrentCounts();
    lastCounts = now;
    json battles = json::array();
    std::set<int> listed;
    for (const BattleSummary& battle : backend.Battles()) {
        // A battle the backend lists twice is reported once; `listed` also tells the loop below
        // which battles are already in.
        if (!listed.insert(battle.battleId).second) continue;
        auto it = now.waitingByBattle.find(battle.battleId);
        battles.push_back(
            {{"count", it == now.waitingByBattle.end() ? 0 : it->second}, {"battle_id", battle.battleId}});
    }
    // A battle that is no longer listed but still has a waiting room is reported too.
    for (const auto& [battleId, waiting] : now.waitingByBattle)
        if (!listed.count(battleId)) battles.push_back({{"count", waiting}, {"battle_id", battleId}});
    // A mode's online players: everyone in the lobby, who can join any mode, and those seated in
    // its rooms (a player in a match has no lobby socket, so no one counts twice).
    json games = json::array();
    for (const char* mode : {"1", "2", "3", "4"}) {
        // With 3 users in the lobby and 2 seated in mode "1", that mode reports 5 and the other
        // three report 3 each.
        auto it = now.onlineByGame.find(mode);
        const int seated = it == now.onlineByGame.end() ? 0 : it->second;
        games.push_back({{"count", now.lobbyUserCount + seated}, {"game_id", mode}});
    }
    json data = {{"user_count", now.userCount},
                 {"room_count", now.roomCount},
                 {"online_users", now.lobbyUserCount + now.userCount},
                 {"tournament_room_count", now.tournamentRoomCount},
                 {"battles", std::move(battles)},
                 {"games", std::move(games)}};
    return OutboundFrame("Data", data);
}

void LobbyServer::SendSnapshot(Client& client) {
    client.connection->Send(SnapshotFrame());
}

void LobbyServer::DropSignedOut() {
    for (auto& [id, client] : clients) {
        // The token must still map to the same user: a token that is gone, or now belongs to
        // someone else, ends the connection.
        if (!client.userId || backend.UserForSessionToken(client.session) == client.userId) continue;
        Log::Info("Lobby: the session of connection " + std::to_string(id) + " ended; closing");
        client.connection->Send(OutboundFrame(
            "Error", ErrorRecord("Your session has expired. Please log in again.", "UNAUTHORIZED_ACCESS")));
        client.connection->Close();
        // Clearing the user takes the client out of OnlineUsers and of the current broadcast at
        // once. The entry itself stays until OnClose, so this loop never erases from the map it
        // walks.
        client.userId.reset();
        client.session.clear();
    }
}

void LobbyServer::Broadcast() {
    // Stamped even when nobody is signed in, so the next periodic snapshot is a full interval away
    // either way.
    lastBroadcastMs = scheduler.NowMs();
    // Has to come before the frame is built, so that the counts no longer include the users
    // dropped here.
    DropSignedOut();
    bool any = false;
    for (const auto& [id, client] : clients) any = any || client.userId.has_value();
    if (!any) return;
    // One frame is built and shared: its content is the same for every client.
    const std::string frame = SnapshotFrame();
    for (auto& [id, client] : clients)
        if (client.userId) client.connection->Send(frame);
}

void LobbyServer::Refresh() {
    LobbyCounts now = CurrentCounts();
    if (lastCounts && *lastCounts == now) return;
    // Broadcast returns without building a frame when no client is signed in; storing the counts
    // here keeps the next poll from seeing the same change again.
    lastCounts = now;
    Broadcast();
}

void LobbyServer::Poll() {
    // Rearmed first, so both paths below leave a timer pending.
    pollTimer = scheduler.After(config.pollMs, [this] { Poll(); });
    // With the defaults, polls 1 to 4 seconds after a broadcast only look for a change, and the
    // one at 5 seconds sends regardless.
    if (scheduler.NowMs() - lastBroadcastMs >= config.snapshotIntervalMs) {
        Broadcast();
        return;
    }
    Refresh();
}

void LobbyServer::OnClose(const std::shared_ptr<WsConnection>& connection) {
    Drop(connection->Id());
}

// Safe to repeat: an id already gone is ignored. Nothing is broadcast here; the lower count goes
// out with the next Refresh or poll.
void LobbyServer::Drop(uint64_t id) {
    auto it = clients.find(id);
    if (it == clients.end()) return;
    scheduler.Cancel(it->second.initTimer);
    clients.erase(it);
}

}  // namespace Kelmir::Server
