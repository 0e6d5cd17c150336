// Connection handling of the game socket: envelope, flood limit, token checks and room routing.
#include "server/game/game_server.h"

#include <algorithm>
#include <charconv>

#include "engine/core/log.h"
#include "server/net/log_value.h"
#include "server/rules/secure_dice.h"
#include "server/rules/seeded_dice.h"

namespace Kelmir::Server {

using Engine::Log;
using nlohmann::json;

namespace {

// Signs, spaces and the empty string are refused. Eighteen digits at most means the largest value
// is 999999999999999999, below the int64_t limit of about 9.22e18, so the std::stoll in OnInit
// cannot overflow or throw.
bool IsDecimalId(const std::string& text) {
    if (text.empty() || text.size() > 18) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

// Rooms keep references to the backend and the config, so both have to outlive every room opened
// here. The one secureDice source is shared by the rooms made while no diceSeed is configured.
GameServer::GameServer(Scheduler& scheduler, GameBackend& backend, GameServerConfig config)
    : scheduler(scheduler),
      backend(backend),
      config(config),
      secureDice(std::make_shared<Rules::SecureDice>()),
      // Room ids keep growing across restarts: they start from the clock.
      roomSerial(static_cast<uint64_t>(scheduler.NowMs())) {}

GameServer::~GameServer() {
    // Init timers capture this, so those still pending are cancelled before the server goes. A
    // timer that has fired has already set its id to 0 and is skipped.
    for (auto& [id, session] : sessions)
        if (session.initTimer) scheduler.Cancel(session.initTimer);
    rooms.clear();
}

void GameServer::OnOpen(const std::shared_ptr<WsConnection>& connection) {
    const uint64_t id = connection->Id();
    // operator[] creates the session on first sight of the connection; OnClose is what erases it.
    Session& session = sessions[id];
    session.connection = connection;
    session.flood = FloodGuard(config.floodFramesPerSecond, config.floodFramesPerSecond * 2);
    // The timer keeps only the id and looks the session up again, because the session may have
    // been erased by the time it fires. A successful Init does not cancel it: it fires, finds a
    // roomId and does nothing.
    session.initTimer = scheduler.After(config.initTimeoutMs, [this, id] {
        auto it = sessions.find(id);
        if (it == sessions.end()) return;
        // Cleared first, so that OnClose and the destructor do not try to cancel a timer that has
        // already run.
        it->second.initTimer = 0;
        // Seat and RejoinRoom set roomId before the room has answered, so a user still on the way
        // to a seat also counts as having sent a valid Init.
        if (!it->second.roomId.empty()) return;
        Log::Warning("Game: connection " + std::to_string(id) + " sent no valid Init in time; closing");
        it->second.connection->Close();
    });
}

void GameServer::OnText(const std::shared_ptr<WsConnection>& connection, std::string_view text) {
    auto it = sessions.find(connection->Id());
    if (it == sessions.end()) return;
    Session& session = it->second;
    // Counted before any parsing, so malformed frames use up the limit as well.
    if (!session.flood.Allow(scheduler.NowMs())) {
        Log::Warning("Game: connection " + std::to_string(connection->Id()) + " floods; closing");
        connection->Close();
        return;
    }
    // A seated user's frames are the room's: parsed and answered on its strand, in the order they came.
    if (!session.roomId.empty() && rooms.count(session.roomId)) {
        // The view is copied into a string because the work runs later, on another strand.
        // RouteToRoom gives the socket a handler that goes straight to the room; this branch takes
        // the frames that still reach the server while the session has a room.
        OnRoom(session.roomId,
               [connection, frame = std::string(text)](GameRoom& room) { room.OnFrame(connection, frame); });
        return;
    }
    // A malformed frame costs the sender an error record but not the connection; only the flood
    // limit and a refused Init close it from here.
    auto event = ParseInboundFrame(text);
    if (!event) {
        Log::Warning("Game: malformed frame from connection " + std::to_string(connection->Id()));
        connection->Send(OutboundFrame("Error", ErrorRecord("Bad request", "BAD_REQUEST")));
        return;
    }
    const std::string& name = event->name;
    if (name == "Ping") {
        // The number is echoed back unchanged, so a Ping without a readable one has no answer but
        // an error. Pings do not extend the time allowed for Init.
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
    // Separates names nobody handles from the room's own events that came too early, which get a
    // different answer below.
    if (!GameRoom::IsRoomEvent(name)) {
        Log::Warning("Game: unknown event from connection " + std::to_string(connection->Id()));
        connection->Send(OutboundFrame("Error", ErrorRecord("Unknown event", "UNKNOWN_EVENT")));
        return;
    }
    if (name == "LeaveGame" || name == "Available") return;  // nothing to leave or to tell yet
    Log::Warning("Game: " + name + " before joining from connection " + std::to_string(connection->Id()));
    connection->Send(OutboundFrame("Error", ErrorRecord("You are not in a match.", "NOT_VERIFIED")));
}

// The error is sent before the close so that the client can learn the reason. The session itself
// stays in the map until OnClose, so the caller's reference remains valid here.
void GameServer::Refuse(Session& session, std::string_view message, std::string_view code) {
    session.connection->Send(OutboundFrame("Error", ErrorRecord(message, code)));
    session.connection->Close();
}

// Two ways in: without a room id the token is redeemed and matchmaking finds a seat through Seat;
// with one, the backend must accept the token for that room and RejoinRoom gives the old seat
// back. Each failure ends in Refuse.
void GameServer::OnInit(Session& session, const json& data) {
    const uint64_t connectionId = session.connection->Id();
    if (!session.roomId.empty()) {
        Log::Info("Game: repeated Init on connection " + std::to_string(connectionId) + " ignored");
        return;
    }
    auto userId = ReadText(data, "user_id");
    auto token = ReadText(data, "token");
    // A missing, empty or "0" room id all mean the same: the client knows no room yet.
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
            // The backend is asked only about rooms that list the user. The arriving set is
            // checked too, because a summary does not show a user whose Join has not been reported
            // back yet.
            for (const auto& [id, slot] : rooms) {
                const auto& users = slot->summary.users;
                if (std::find(users.begin(), users.end(), user) == users.end() && !slot->arriving.count(user))
                    continue;
                // A refusal here only means the token does not fit this room, so the search goes
                // on with the next one.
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
        // Sent before a room is even chosen, so it precedes whatever the room sends on joining. It
        // also has to come before the next line, which moves the ticket away.
        SendVerified(session, *ticket, *token);
        // The last member, the set of rooms that turned this user away, starts empty and grows in
        // Seated.
        Seat(Arrival{session.connection, std::move(*ticket), *token, std::move(clientSeed), {}});
        return;
    }
    auto ticket = backend.RejoinWithGameToken(*token, *userId, roomId);
    if (!ticket) {
        // The room id is the client's own text and goes through LogValue; the user id has already
        // been checked to be digits only.
        Log::Warning("Game: rejoin refused for user " + *userId + " in room " + LogValue(roomId));
        // Asked only after the rejoin has failed, to choose between two explanations; the
        // connection is closed either way.
        if (backend.EntryWasVoided(*token, *userId, roomId))
            Refuse(session, "This match was stopped and cannot go on. Your entry fee has been refunded.",
                   "MATCH_VOIDED");
        else
            Refuse(session, "Could not verify your game. Please try again.", "INVALID_TOKEN");
        return;
    }
    RejoinRoom(session, *ticket, *token, roomId);
}

// Runs on the service strand: picks a room, reserves a place, routes the socket, then posts the
// Join to the room's strand. The answer returns through Seated, which calls this again with the
// next room if the seat was refused.
void GameServer::Seat(Arrival arrival) {
    RoomSlot& slot = WaitingRoomFor(arrival.ticket, arrival.refusedBy);
    const std::string roomId = slot.id;
    // Holds a place until Seated removes it. Without it, several users could be sent to the same
    // last seat before the room's summary catches up.
    slot.arriving.insert(arrival.ticket.userId);
    // Done before the room has answered. If the room refuses, the next pass through Seat binds the
    // token to the next room instead.
    backend.BindTokenToRoom(arrival.token, roomId);
    const uint64_t connectionId = arrival.connection->Id();
    // Looked up by id because the socket may have closed during an earlier attempt. The Join goes
    // ahead regardless, and Seated then detaches the dead socket.
    auto session = sessions.find(connectionId);
    if (session != sessions.end()) {
        session->second.roomId = roomId;
        RouteToRoom(session->second, roomId);
    }
    // Read now, on the service strand where the backend may be used, and before the arrival is
    // moved into the work below.
    auto top = TopScoreFor(arrival.ticket);
    OnRoom(roomId,
           [this, roomId, top = std::move(top), arrival = std::move(arrival)](GameRoom& room) mutable {
               if (top) room.SetTopScore(std::move(top));
               const int seat = room.Join(arrival.connection, arrival.ticket, arrival.clientSeed);
               // Sessions and rooms belong to the service strand, so the result is posted back
               // there instead of being handled on the room's strand.
               scheduler.Post([this, roomId, seat, arrival = std::move(arrival)]() mutable {
                   Seated(std::move(arrival), roomId, seat);
               });
           });
}

void GameServer::Seated(Arrival arrival, const std::string& roomId, int seat) {
    const uint64_t connectionId = arrival.connection->Id();
    auto slot = rooms.find(roomId);
    // The reservation ends whether or not the user got a seat. The room may have finished
    // meanwhile, hence the lookup.
    if (slot != rooms.end()) slot->second->arriving.erase(arrival.ticket.userId);
    auto session = sessions.find(connectionId);
    // The connection must still exist and still point at this room; either may have changed while
    // the Join was under way.
    const bool stillHere = session != sessions.end() && session->second.roomId == roomId;
    if (seat < 0) {
        // The room filled or started before the user got there: the next one.
        Log::Info("Game: room " + roomId + " was full for user " + std::to_string(arrival.ticket.userId));
        // The room's summary can still look open at this point, so without this entry
        // WaitingRoomFor could choose the same room again and again.
        arrival.refusedBy.insert(roomId);
        if (stillHere) {
            // Detached from the refusing room before the next attempt, which sets the new room and
            // route.
            session->second.roomId.clear();
            Unroute(session->second);
        }
        Seat(std::move(arrival));
        return;
    }
    Log::Info("Game: user " + std::to_string(arrival.ticket.userId) + " joins room " + roomId);
    // The socket closed on the way: the seat stays, as for any user who dropped.
    if (!stillHere) OnRoom(roomId, [connectionId](GameRoom& room) { room.Detach(connectionId); });
}

// The backend has already accepted the token; what is left is whether the room still exists and
// whether the user still has a seat in it, which only Rejoin on the room's strand can tell.
void GameServer::RejoinRoom(Session& session, const GameTicket& ticket, const std::string& token,
                            const std::string& roomId) {
    if (!rooms.count(roomId)) {
        Refuse(session, "This match is over.", "ROOM_CLOSED");
        return;
    }
    SendVerified(session, ticket, token);
    session.roomId = roomId;
    RouteToRoom(session, roomId);
    auto top = TopScoreFor(ticket);
    // The connection is captured rather than the session, which may be erased before this runs.
    OnRoom(roomId, [this, roomId, top = std::move(top), connection = session.connection,
                    userId = ticket.userId](GameRoom& room) mutable {
        if (top) room.SetTopScore(std::move(top));
        std::shared_ptr<WsConnection> previous;
        const int seat = room.Rejoin(connection, userId, &previous);
        scheduler.Post([this, id = connection->Id(), roomId, seat, previous = std::move(previous)]() mutable {
            Rejoined(id, roomId, seat, std::move(previous));
        });
    });
}

void GameServer::Rejoined(uint64_t connectionId, const std::string& roomId, int seat,
                          std::shared_ptr<WsConnection> previous) {
    auto session = sessions.find(connectionId);
    const bool stillHere = session != sessions.end() && session->second.roomId == roomId;
    // The room no longer has a seat for this user. If the socket is gone or has moved on, there is
    // nobody to tell.
    if (seat < 0) {
        if (!stillHere) return;
        session->second.roomId.clear();
        Unroute(session->second);
        Refuse(session->second, "You are no longer in this match.", "NOT_IN_ROOM");
        return;
    }
    if (!stillHere) OnRoom(roomId, [connectionId](GameRoom& room) { room.Detach(connectionId); });
    // Rejoin may hand back the very socket that is rejoining; closing that one would throw the
    // user out again.
    if (previous && previous->Id() != connectionId) {
        auto old = sessions.find(previous->Id());
        // The old session forgets the room before its socket closes, so its OnClose posts no
        // Detach to the room.
        if (old != sessions.end() && old->second.roomId == roomId) {
            old->second.roomId.clear();
            Unroute(old->second);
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

// No value means no tournament or a failed read. Callers then leave the room's present score as it
// is.
std::optional<TournamentTopScore> GameServer::TopScoreFor(const GameTicket& ticket) {
    if (!ticket.tournament || ticket.tournamentId <= 0) return std::nullopt;
    try {
        // An exception is caught and logged because a missing score must not keep a user from
        // their match.
        return backend.TopScore(ticket.tournamentId);
    } catch (const std::exception& e) {
        Log::Error("Game: the best score could not be read: " + LogValue(e.what(), 200));
        return std::nullopt;
    }
}

namespace {

// Whether a user with this ticket may sit down in the room, as far as the service strand knows.
bool Admits(const GameTicket& battle, const GameRoom::Summary& summary, const std::set<int64_t>& arriving,
            const GameTicket& ticket) {
    const auto& users = summary.users;
    // Users on their way count against the free seats: with 2 free and 1 arriving, 2 > 1 admits
    // one more; with 2 arriving, 2 > 2 does not. A user may briefly be counted both as seated and
    // as arriving, which errs towards refusing. The battle's terms must match in full, and nobody
    // may sit in the same room twice.
    return summary.state == RoomState::Waiting && summary.freeSeats > static_cast<int>(arriving.size()) &&
           battle.battleId == ticket.battleId && battle.gameId == ticket.gameId &&
           battle.roomSize == ticket.roomSize && battle.tournament == ticket.tournament &&
           battle.entryFeePaise == ticket.entryFeePaise && !arriving.count(ticket.userId) &&
           std::find(users.begin(), users.end(), ticket.userId) == users.end();
}

}  // namespace

GameServer::RoomSlot& GameServer::WaitingRoomFor(const GameTicket& ticket,
                                                 const std::set<std::string>& refusedBy) {
    // Matchmaking through the database chose the room: it is made here when its first player comes.
    if (!ticket.roomId.empty() && !refusedBy.count(ticket.roomId)) {
        // A named room that does not exist yet is opened under that name. If it exists but cannot
        // admit the user, the search falls through to the other rooms.
        auto named = rooms.find(ticket.roomId);
        if (named == rooms.end()) return OpenRoom(ticket.roomId, ticket);
        const RoomSlot& slot = *named->second;
        if (Admits(slot.battle, slot.summary, slot.arriving, ticket)) return *named->second;
    }
    // The first fitting room in the map's order wins; a new one is opened only when none fits.
    for (auto& [id, slot] : rooms)
        if (!refusedBy.count(id) && Admits(slot->battle, slot->summary, slot->arriving, ticket)) return *slot;
    return OpenRoom(backend.OpenRoom(ticket), ticket);
}

GameServer::RoomSlot& GameServer::OpenRoom(std::optional<std::string> sharedId, const GameTicket& ticket) {
    // The serial advances even when the id comes from outside, so local ids may skip numbers: from
    // 1000, a room with a shared id uses up 1001 and the next local room is "1002".
    const std::string id = sharedId ? *sharedId : std::to_string(roomSerial + 1);
    ++roomSerial;
    const uint64_t ordinal = ++roomsMade;
    std::shared_ptr<Rules::DiceSource> dice = secureDice;
    // Unsigned multiplication wraps, which is well defined. Consecutive serials give seeds that
    // lie this constant apart rather than 1 apart.
    uint64_t botSeed = roomSerial * 0x9E3779B97F4A7C15ull;
    // A configured seed replaces the secure source. With seed 7 the first room gets dice seed 8
    // and bot seed 7 ^ 1 = 6, the second 9 and 7 ^ 2 = 5.
    if (config.diceSeed) {
        // From the room's place in the order rooms were made, not its id (which starts from the
        // clock): the same seed plays the same dice in every run.
        dice = std::make_shared<Rules::SeededDice>(*config.diceSeed + ordinal);
        botSeed = *config.diceSeed ^ ordinal;
    }
    auto slot = std::make_shared<RoomSlot>();
    slot->id = id;
    slot->battle = ticket;
    // Created before the room, which keeps a reference to it.
    slot->strand = scheduler.NewStrand();
    // A room's free seats before it has told anything: the seats a user may take.
    slot->summary.freeSeats = 1;
    RoomSlot* self = slot.get();  // hooks run on the room's strand, while the slot lives
    GameRoom::Hooks hooks;
    hooks.countsChanged = [this, self] {
        // Summarize runs here, on the room's strand, as the capture is built; only the finished
        // copy crosses to the service strand. The room is then looked up by id, since it may have
        // been removed in between.
        scheduler.Post([this, id = self->id, summary = self->room->Summarize()]() mutable {
            auto it = rooms.find(id);
            if (it == rooms.end()) return;
            it->second->summary = std::move(summary);
            NotifyCounts();
        });
    };
    hooks.sealed = [this](const std::string& roomId) {
        scheduler.Post([this, roomId] { backend.RoomSealed(roomId); });
    };
    hooks.finished = [this](const std::string& roomId) {
        // Destroyed after the room's own call has returned.
        scheduler.Post([this, roomId] { RoomFinished(roomId); });
    };
    hooks.released = [this, id](uint64_t connectionId) {
        scheduler.Post([this, id, connectionId] {
            auto it = sessions.find(connectionId);
            // The user may already belong to another room when this runs, and that newer link must
            // not be cut.
            if (it != sessions.end() && it->second.roomId == id) {
                it->second.roomId.clear();
                Unroute(it->second);
            }
        });
    };
    // A shared pointer in the hook would make the slot own itself through its room and hooks, and
    // it would never be freed.
    std::weak_ptr<RoomSlot> weak = slot;
    hooks.service = [this, weak](GameRoom::ServiceJob job) {
        scheduler.Post([weak, job = std::move(job)] {
            // The job's work is done even if the room has gone by now; only its answer is dropped.
            auto back = job();
            if (!back) return;
            // Holding the slot keeps the room for its answer; the reference ends on its strand.
            if (auto held = weak.lock()) {
                // Taken before the call below moves held away, after which it could no longer be
                // read through.
                Scheduler* strand = held->strand.get();
                strand->Post([held = std::move(held), back = std::move(back)] { back(); });
            }
        });
    };
    slot->room = std::make_unique<GameRoom>(id, ticket, *slot->strand, backend, config, dice, botSeed,
                                            std::move(hooks));
    // Replaces the provisional 1 with the room's own figure. The other summary fields keep their
    // defaults until the first countsChanged.
    slot->summary.freeSeats = slot->room->Summarize().freeSeats;
    rooms.emplace(id, slot);
    return *slot;
}

// The queued work holds the slot, so the room and its strand stay alive until it has run, even if
// RoomFinished removes the room first. Work for an unknown room is dropped silently.
void GameServer::OnRoom(const std::string& roomId, std::function<void(GameRoom&)> work) {
    auto it = rooms.find(roomId);
    if (it == rooms.end()) return;
    Scheduler* strand = it->second->strand.get();
    strand->Post([held = it->second, work = std::move(work)] { work(*held->room); });
}

void GameServer::RouteToRoom(Session& session, const std::string& roomId) {
    auto it = rooms.find(roomId);
    if (it == rooms.end()) return;
    // Weak, so that an open socket does not keep a finished room alive.
    std::weak_ptr<RoomSlot> weak = it->second;
    // The socket's strand keeps counting the frames against the limit, from where the session was.
    auto flood = std::make_shared<FloodGuard>(session.flood);
    Scheduler* clock = &scheduler;  // NowMs reads the clock, from any thread
    // This handler runs on the socket's strand and therefore touches neither sessions nor rooms,
    // only what it captured. The guard is behind a shared pointer, so copies of the handler share
    // one count.
    session.connection->RouteFrames(
        [weak, flood, clock](const std::shared_ptr<WsConnection>& connection, std::string text) {
            if (!flood->Allow(clock->NowMs())) {
                Log::Warning("Game: connection " + std::to_string(connection->Id()) + " floods; closing");
                connection->Close();
                return;
            }
            auto held = weak.lock();
            if (!held) return;  // the room is over; its sockets close
            // The reference ends on the room's strand, like every other.
            Scheduler* strand = held->strand.get();
            strand->Post([held = std::move(held), connection, text = std::move(text)] {
                held->room->OnFrame(connection, text);
            });
        });
}

void GameServer::Unroute(Session& session) {
    // An empty handler takes away the one RouteToRoom installed.
    session.connection->RouteFrames({});
}

void GameServer::RoomFinished(const std::string& roomId) {
    auto it = rooms.find(roomId);
    if (it == rooms.end()) return;
    // Moved out before the erase, so the slot survives it and can be passed to its own strand
    // below.
    std::shared_ptr<RoomSlot> slot = std::move(it->second);
    rooms.erase(it);
    backend.RoomClosed(roomId);
    // The sockets stay open here; their sessions merely stop pointing at a room that no longer
    // exists.
    for (auto& [id, session] : sessions)
        if (session.roomId == roomId) {
            session.roomId.clear();
            Unroute(session);
        }
    // The room is destroyed on its own strand, after whatever it still has queued there.
    Scheduler* strand = slot->strand.get();
    strand->Post([slot = std::move(slot)]() mutable { slot.reset(); });
    NotifyCounts();
}

// The seat is not given up: the room is only told that the socket is gone. For a user whose Join
// is still queued, this Detach is posted behind it on the same strand.
void GameServer::OnClose(const std::shared_ptr<WsConnection>& connection) {
    auto it = sessions.find(connection->Id());
    if (it == sessions.end()) return;
    Session& session = it->second;
    if (session.initTimer) scheduler.Cancel(session.initTimer);
    if (!session.roomId.empty())
        OnRoom(session.roomId, [id = connection->Id()](GameRoom& room) { room.Detach(id); });
    sessions.erase(it);
}

// Built from the summaries the rooms last reported, so no room's strand is touched and figures may
// lag slightly. A waiting tournament room with 2 humans adds 2 to its game, to its battle and to
// userCount, and 1 each to roomCount and tournamentRoomCount.
LobbyCounts GameServer::Counts() const {
    LobbyCounts counts;
    for (const auto& [id, slot] : rooms) {
        const GameRoom::Summary& summary = slot->summary;
        if (summary.state == RoomState::Completed) continue;
        const GameTicket& battle = slot->battle;
        const int humans = summary.humans;
        counts.onlineByGame[std::to_string(battle.gameId)] += humans;
        counts.userCount += humans;
        counts.roomCount += 1;
        if (battle.tournament) counts.tournamentRoomCount += 1;
        if (summary.state == RoomState::Waiting) counts.waitingByBattle[battle.battleId] += humans;
    }
    return counts;
}

// The pointer owns nothing and is good only while the room exists; an unknown id gives null.
const GameRoom* GameServer::Room(const std::string& roomId) const {
    auto it = rooms.find(roomId);
    return it == rooms.end() ? nullptr : it->second->room.get();
}

// Changes of many rooms in one go become one recount for the lobby.
void GameServer::NotifyCounts() {
    if (countsPending) return;
    countsPending = true;
    scheduler.Post([this] {
        // Cleared before the callback, so a change reported from inside it schedules another
        // recount instead of being lost.
        countsPending = false;
        if (countsChanged) countsChanged();
    });
}

}  // namespace Kelmir::Server
