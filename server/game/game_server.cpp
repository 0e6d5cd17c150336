// Connection handling of the game socket: envelope, flood limit, token checks and room routing.
#include "server/game/game_server.h"

#include <charconv>

#include "engine/core/log.h"
#include "server/core/log_value.h"
#include "server/rules/secure_dice.h"
#include "server/rules/seeded_dice.h"

namespace Kelmir::Server {

using Engine::Log;
using nlohmann::json;

namespace {

bool IsDecimalId(const std::string& text) {
    if (text.empty() || text.size() > 18) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

GameServer::GameServer(Scheduler& scheduler, GameBackend& backend, GameServerConfig config)
    : scheduler(scheduler),
      backend(backend),
      config(config),
      secureDice(std::make_shared<Rules::SecureDice>()),
      // Room ids keep growing across restarts: they start from the clock.
      roomSerial(static_cast<uint64_t>(scheduler.NowMs())) {}

GameServer::~GameServer() {
    for (auto& [id, session] : sessions)
        if (session.initTimer) scheduler.Cancel(session.initTimer);
    rooms.clear();
}

void GameServer::OnOpen(const std::shared_ptr<WsConnection>& connection) {
    const uint64_t id = connection->Id();
    Session& session = sessions[id];
    session.connection = connection;
    session.flood = FloodGuard(config.floodFramesPerSecond, config.floodFramesPerSecond * 2);
    session.initTimer = scheduler.After(config.initTimeoutMs, [this, id] {
        auto it = sessions.find(id);
        if (it == sessions.end()) return;
        it->second.initTimer = 0;
        if (!it->second.roomId.empty()) return;
        Log::Warning("Game: connection " + std::to_string(id) + " sent no valid Init in time; closing");
        it->second.connection->Close();
    });
}

void GameServer::OnText(const std::shared_ptr<WsConnection>& connection, std::string_view text) {
    auto it = sessions.find(connection->Id());
    if (it == sessions.end()) return;
    Session& session = it->second;
    if (!session.flood.Allow(scheduler.NowMs())) {
        Log::Warning("Game: connection " + std::to_string(connection->Id()) + " floods; closing");
        connection->Close();
        return;
    }
    auto event = ParseInboundFrame(text);
    if (!event) {
        Log::Warning("Game: malformed frame from connection " + std::to_string(connection->Id()));
        connection->Send(OutboundFrame("Error", ErrorRecord("Bad request", "BAD_REQUEST")));
        return;
    }
    const std::string& name = event->name;
    if (name == "Ping") {
        auto sTime = ReadInt(event->data, "sTime");
        if (!sTime) {
            connection->Send(OutboundFrame("Error", ErrorRecord("Bad request", "BAD_REQUEST")));
            return;
        }
        connection->Send(OutboundFrame("Pong", json{{"sTime", *sTime}}));
        return;
    }
    if (name == "Init") {
        OnInit(session, event->data);
        return;
    }
    if (name != "RollDice" && name != "MovePawn" && name != "Chat" && name != "LeaveGame" &&
        name != "Available") {
        Log::Warning("Game: unknown event from connection " + std::to_string(connection->Id()));
        connection->Send(OutboundFrame("Error", ErrorRecord("Unknown event", "UNKNOWN_EVENT")));
        return;
    }
    auto room = rooms.find(session.roomId);
    if (session.roomId.empty() || room == rooms.end()) {
        if (name == "LeaveGame") return;  // nothing to leave
        Log::Warning("Game: " + name + " before joining from connection " + std::to_string(connection->Id()));
        connection->Send(OutboundFrame("Error", ErrorRecord("You are not in a match.", "NOT_VERIFIED")));
        return;
    }
    if (room->second->OnEvent(session.seat, connection, *event) == GameRoom::Binding::Release) {
        session.roomId.clear();
        session.seat = -1;
    }
}

void GameServer::Refuse(Session& session, std::string_view message, std::string_view code) {
    session.connection->Send(OutboundFrame("Error", ErrorRecord(message, code)));
    session.connection->Close();
}

void GameServer::OnInit(Session& session, const json& data) {
    const uint64_t connectionId = session.connection->Id();
    if (!session.roomId.empty()) {
        Log::Info("Game: repeated Init on connection " + std::to_string(connectionId) + " ignored");
        return;
    }
    auto userId = ReadText(data, "user_id");
    auto token = ReadText(data, "token");
    auto roomId = ReadText(data, "room_id").value_or("0");
    if (roomId.empty()) roomId = "0";
    if (!userId || !IsDecimalId(*userId) || !token || token->empty()) {
        Log::Warning("Game: Init without a valid user or token on connection " +
                     std::to_string(connectionId));
        Refuse(session, "Could not verify your game. Please try again.", "INVALID_TOKEN");
        return;
    }
    // The token is a credential: only the user and room go to the log.
    if (roomId == "0") {
        auto ticket = backend.RedeemGameToken(*token, *userId);
        if (!ticket) {
            // A user who dropped before the first room snapshot does not know the room yet: a
            // token already redeemed for a room where the user still has a seat rejoins that seat.
            const int64_t user = std::stoll(*userId);  // a checked decimal id of at most 18 digits
            for (const auto& [id, room] : rooms) {
                if (!room->HasUser(user)) continue;
                if (auto rejoin = backend.RejoinWithGameToken(*token, *userId, id)) {
                    Log::Info("Game: user " + *userId + " returns to room " + id + " without its id");
                    RejoinRoom(session, *rejoin, *token, id);
                    return;
                }
            }
            Log::Warning("Game: game token refused for user " + *userId);
            Refuse(session, "Could not verify your game. Please try again.", "INVALID_TOKEN");
            return;
        }
        // The client's own part of the dice; a missing or unusable one counts as none (empty),
        // which the client sees when it checks the dice after the match.
        std::string clientSeed = ReadText(data, "client_seed").value_or("");
        if (!clientSeed.empty() && !Rules::FairDice::IsValidClientSeed(clientSeed)) {
            Log::Warning("Game: unusable client seed from user " + *userId + "; none used");
            clientSeed.clear();
        }
        GameRoom& room = WaitingRoomFor(*ticket);
        backend.BindTokenToRoom(*token, room.Id());
        SendVerified(session, *ticket, *token);
        session.roomId = room.Id();
        session.seat = room.Join(session.connection, *ticket, std::move(clientSeed));
        Log::Info("Game: user " + *userId + " joins room " + room.Id());
        return;
    }
    auto ticket = backend.RejoinWithGameToken(*token, *userId, roomId);
    if (!ticket) {
        Log::Warning("Game: rejoin refused for user " + *userId + " in room " + LogValue(roomId));
        if (backend.EntryWasVoided(*token, *userId, roomId))
            Refuse(session, "This match was stopped and cannot go on. Your entry fee has been refunded.",
                   "MATCH_VOIDED");
        else
            Refuse(session, "Could not verify your game. Please try again.", "INVALID_TOKEN");
        return;
    }
    RejoinRoom(session, *ticket, *token, roomId);
}

void GameServer::RejoinRoom(Session& session, const GameTicket& ticket, const std::string& token,
                            const std::string& roomId) {
    const uint64_t connectionId = session.connection->Id();
    auto room = rooms.find(roomId);
    if (room == rooms.end()) {
        Refuse(session, "This match is over.", "ROOM_CLOSED");
        return;
    }
    std::shared_ptr<WsConnection> previous;
    SendVerified(session, ticket, token);
    const int seat = room->second->Rejoin(session.connection, ticket.userId, &previous);
    if (seat < 0) {
        Refuse(session, "You are no longer in this match.", "NOT_IN_ROOM");
        return;
    }
    session.roomId = roomId;
    session.seat = seat;
    if (previous && previous->Id() != connectionId) {
        auto old = sessions.find(previous->Id());
        if (old != sessions.end()) {
            old->second.roomId.clear();
            old->second.seat = -1;
        }
        previous->Close();
    }
}

void GameServer::SendVerified(Session& session, const GameTicket& ticket, const std::string& token) {
    json verified = {{"user_id", ticket.userId},
                     {"room_size", ticket.roomSize},
                     {"success", true},
                     {"battle_id", ticket.battleId},
                     {"profile_picture", ticket.avatarUrl},
                     {"game_id", ticket.gameId},
                     {"username", ticket.userName},
                     {"token", token}};
    session.connection->Send(OutboundFrame("VERIFIED", verified));
}

namespace {

bool Admits(const GameRoom& room, const GameTicket& ticket) {
    const GameTicket& battle = room.Battle();
    return room.HasFreeSeat() && battle.battleId == ticket.battleId && battle.gameId == ticket.gameId &&
           battle.roomSize == ticket.roomSize && battle.tournament == ticket.tournament &&
           battle.entryFeePaise == ticket.entryFeePaise && !room.HasUser(ticket.userId);
}

}  // namespace

GameRoom& GameServer::WaitingRoomFor(const GameTicket& ticket) {
    // Matchmaking through the database chose the room: it is made here when its first player comes.
    if (!ticket.roomId.empty()) {
        auto named = rooms.find(ticket.roomId);
        if (named == rooms.end()) return OpenRoom(ticket.roomId, ticket);
        if (Admits(*named->second, ticket)) return *named->second;
    }
    for (auto& [id, room] : rooms)
        if (Admits(*room, ticket)) return *room;
    return OpenRoom(backend.OpenRoom(ticket), ticket);
}

GameRoom& GameServer::OpenRoom(std::optional<std::string> sharedId, const GameTicket& ticket) {
    const std::string id = sharedId ? *sharedId : std::to_string(roomSerial + 1);
    ++roomSerial;
    std::shared_ptr<Rules::DiceSource> dice = secureDice;
    uint64_t botSeed = roomSerial * 0x9E3779B97F4A7C15ull;
    if (config.diceSeed) {
        dice = std::make_shared<Rules::SeededDice>(*config.diceSeed + rooms.size() + roomSerial);
        botSeed = *config.diceSeed ^ roomSerial;
    }
    GameRoom::Hooks hooks;
    hooks.countsChanged = [this] { NotifyCounts(); };
    hooks.sealed = [this](const std::string& roomId) { backend.RoomSealed(roomId); };
    hooks.finished = [this](const std::string& roomId) {
        // Destroyed after the room's own call has returned.
        scheduler.Post([this, roomId] { RoomFinished(roomId); });
    };
    auto room =
        std::make_unique<GameRoom>(id, ticket, scheduler, backend, config, dice, botSeed, std::move(hooks));
    GameRoom& ref = *room;
    rooms.emplace(id, std::move(room));
    return ref;
}

void GameServer::RoomFinished(const std::string& roomId) {
    if (rooms.erase(roomId) == 0) return;
    backend.RoomClosed(roomId);
    for (auto& [id, session] : sessions)
        if (session.roomId == roomId) {
            session.roomId.clear();
            session.seat = -1;
        }
    NotifyCounts();
}

void GameServer::OnClose(const std::shared_ptr<WsConnection>& connection) {
    auto it = sessions.find(connection->Id());
    if (it == sessions.end()) return;
    Session& session = it->second;
    if (session.initTimer) scheduler.Cancel(session.initTimer);
    auto room = rooms.find(session.roomId);
    if (room != rooms.end()) room->second->Detach(session.seat, connection->Id());
    sessions.erase(it);
}

LobbyCounts GameServer::Counts() const {
    LobbyCounts counts;
    for (const auto& [id, room] : rooms) {
        if (room->State() == RoomState::Completed) continue;
        const GameTicket& battle = room->Battle();
        const int humans = room->HumanCount();
        counts.onlineByGame[std::to_string(battle.gameId)] += humans;
        counts.userCount += humans;
        counts.roomCount += 1;
        if (battle.tournament) counts.tournamentRoomCount += 1;
        if (room->State() == RoomState::Waiting) counts.waitingByBattle[battle.battleId] += humans;
    }
    return counts;
}

const GameRoom* GameServer::Room(const std::string& roomId) const {
    auto it = rooms.find(roomId);
    return it == rooms.end() ? nullptr : it->second.get();
}

void GameServer::NotifyCounts() {
    if (countsChanged) countsChanged();
}

}  // namespace Kelmir::Server
