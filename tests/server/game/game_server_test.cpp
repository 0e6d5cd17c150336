// Game socket: matchmaking, token checks, turns, time-outs, leaving, bad input, and whole matches,
// all on the manual clock with recording connections and the in-memory backend.
#include "server/game/game_server.h"

#include <map>
#include <set>

#include <gtest/gtest.h>

#include <cctype>

#include <algorithm>

#include "engine/core/log.h"

#include "server/game/manual_scheduler.h"
#include "server/game/memory_game_backend.h"
#include "server/rules/fair_dice.h"
#include "tests/server/game/recording_connection.h"

namespace Kelmir::Server {
namespace {

using nlohmann::json;
using Testing::RecordingConnection;

// Drives GameServer on one thread without sockets or a real clock: a test emits a client record,
// the fixture runs the posted room work and reports closes, and the answers are read back from
// recording connections. Time moves only when the scheduler is advanced, so a deadline can be
// checked to the millisecond. The fixture builds its server on first use, which leaves a test free
// to change the config before anyone connects. ScriptedClient plays a seat through whole matches,
// and the last test builds servers of its own to compare two start times.
const bool quietConsole = [] {
    Engine::Log::SetConsole(false);
    return true;
}();

// Shared setup for the game tests. Change config first, then call Connect, Join or
// StartTwoUserMatch, because the first of these creates the server from the config as it then
// stands.
struct GameFixture : ::testing::Test {
    GameFixture() {
        // Zero keeps bots out, so a lone user waits until matchmaking times out; tests that want a
        // bot set a positive wait.
        config.botWaitMs = 0;
        config.matchmakingTimeoutMs = 30'000;
        config.startDelayMs = 1000;
        config.botDelayMinMs = 10;
        config.botDelayMaxMs = 20;
        // A fixed seed makes the dice repeat from run to run, which the loops that wait for a
        // certain position depend on.
        config.diceSeed = 42;
        config.closeAfterGameOverMs = 1000;
    }

    // Creates the server at the first call and returns the same one afterwards. Config changes
    // belong before that call.
    GameServer& Server() {
        if (!server) server = std::make_unique<GameServer>(scheduler, backend, config);
        return *server;
    }

    // Static so that the test at the end, which has no fixture object, can use it too. Amounts are
    // in paise: the fee of 1000 reaches the client as "10" and the prize of 1800 as 18.0. Game 4
    // is the one marked as a tournament.
    static GameTicket Ticket(int64_t userId, int gameId = 1, int roomSize = 2) {
        GameTicket ticket;
        ticket.userId = userId;
        ticket.userName = "user" + std::to_string(userId);
        ticket.battleId = 5;
        ticket.gameId = gameId;
        ticket.roomSize = roomSize;
        ticket.entryFeePaise = 1000;
        ticket.winAmountsPaise = {1800};
        ticket.tournament = gameId == 4;
        return ticket;
    }

    // Opens a socket without a seat; Init has to follow before the server accepts game records
    // from it. The connection is kept in the list so that DeliverCloses can find it later.
    std::shared_ptr<RecordingConnection> Connect() {
        auto connection = std::make_shared<RecordingConnection>(nextId++);
        connections.push_back(connection);
        Server().OnOpen(connection);
        return connection;
    }

    // Delivers one raw frame and settles its effects before returning: first the server reads it,
    // then the posted room work runs, then any close that work asked for is reported. A test can
    // therefore check the answer on its next line.
    void Say(const std::shared_ptr<RecordingConnection>& c, const std::string& text) {
        Server().OnText(c, text);
        scheduler.RunPosted();  // the room answers on its strand: here, the same thread
        DeliverCloses();
    }
    // Wraps the record in the two-element array that the server expects, name first and data
    // second; tests of malformed frames call Say directly instead.
    void Emit(const std::shared_ptr<RecordingConnection>& c, const std::string& name,
              const json& data = json::object()) {
        Say(c, json::array({name, data}).dump());
    }

    // `clientSeed` empty: the key is left out, as a client that knows nothing of it would.
    void Init(const std::shared_ptr<RecordingConnection>& c, int64_t userId, const std::string& token,
              const std::string& roomId = "0", const std::string& clientSeed = "") {
        // The user id goes out as text, although VERIFIED answers with a number. Room "0" asks for
        // matchmaking or for the seat the token already holds; another id asks to rejoin that
        // room.
        json init = {{"user_id", std::to_string(userId)},
                     {"room_id", roomId},
                     {"token", token},
                     {"socket_url", "ws://127.0.0.1/game"},
                     {"room_size", 2}};
        if (!clientSeed.empty()) init["client_seed"] = clientSeed;
        Emit(c, "Init", init);
    }

    // A user with a fresh game token joins matchmaking.
    std::shared_ptr<RecordingConnection> Join(int64_t userId, int gameId = 1, int roomSize = 2,
                                              const std::string& clientSeed = "") {
        // The token follows from the user id, so a test can rejoin later by writing "tok-102" for
        // user 102.
        const std::string token = "tok-" + std::to_string(userId);
        // The backend must know the token before Init presents it, or the user is refused.
        backend.AddGameToken(token, Ticket(userId, gameId, roomSize));
        auto c = Connect();
        Init(c, userId, token, "0", clientSeed);
        return c;
    }

    // Moves the clock, running what falls due, and then reports the closes that the timers caused,
    // such as a matchmaking timeout.
    void Advance(int64_t ms) {
        scheduler.Advance(ms);
        DeliverCloses();
    }

    // The listener reports every close it was asked for.
    void DeliverCloses() {
        for (auto& c : connections)
            if (!c->open && !c->closeDelivered) {
                // Marked before the call so that the same close is never reported twice, however
                // often this runs.
                c->closeDelivered = true;
                Server().OnClose(c);
            }
        // OnClose may leave work for the room, and running it here means the room has taken note
        // of the loss when the caller goes on.
        scheduler.RunPosted();
    }

    // Two users matched and the first turn announced.
    void StartTwoUserMatch() {
        // Order matters: the first to join gets seat 0 and the first turn, the second gets seat 2.
        a = Join(101);
        b = Join(102);
        // Joining only brings the room to its starting state; the match itself exists after the
        // start delay.
        Advance(config.startDelayMs);
        roomId = a->Last("RoomUpdated")["roomId"].get<std::string>();
        ASSERT_NE(Server().Room(roomId), nullptr);
        ASSERT_NE(Server().Room(roomId)->Match(), nullptr);
    }

    // Dereferences both the room and its match unchecked, so roomId must name a room whose match
    // has started. StartTwoUserMatch checks both.
    const Rules::LudoMatch& Match() { return *Server().Room(roomId)->Match(); }

    // Scheduler, backend and config come before the server, so they are still alive when it is
    // destroyed.
    ManualScheduler scheduler;
    MemoryGameBackend backend;
    GameServerConfig config;
    std::unique_ptr<GameServer> server;
    std::vector<std::shared_ptr<RecordingConnection>> connections;
    uint64_t nextId = 1;
    std::shared_ptr<RecordingConnection> a, b;
    std::string roomId;
};

// Plays `seat` over `c` like a simple client: rolls on its turn, moves the first offered pawn.
// Returns whether it sent something.
struct ScriptedClient {
    std::shared_ptr<RecordingConnection> c;
    int seat;
    bool gameOver = false;
    json gameOverRecord;
    std::vector<int> lives;  // own lives from each PlayerTurn

    // Handles the events that arrived since the last call, answering through `emit`, which takes a
    // name and its data. False means nothing was sent, and callers then advance the clock so that
    // bots and time limits can move the match on. With `passive` set, lives and GameOver are still
    // recorded but no turn is answered.
    template <typename EmitFn>
    bool Act(EmitFn emit, bool passive = false) {
        bool acted = false;
        for (auto& event : c->Fresh()) {
            if (event.name == "GameOver") {
                gameOver = true;
                gameOverRecord = event.data;
            }
            // Lives are noted only on the seat's own turns, giving one entry per turn announced to
            // it: a seat that lets each turn lapse collects 3, 2, 1.
            if (event.name == "PlayerTurn") {
                for (auto& player : event.data["players"])
                    if (player["playerId"] == seat && event.data["currentPlayerId"] == seat)
                        lives.push_back(player["lives"].get<int>());
            }
            // Placed after the bookkeeping, so a passive client still learns its lives and the end
            // of the match.
            if (passive) continue;
            if (event.name == "PlayerTurn" && event.data["currentPlayerId"] == seat) {
                emit("RollDice", json::object());
                acted = true;
            } else if (event.name == "PlayerInput" && event.data["currentPlayerId"] == seat &&
                       !event.data["pawns"].empty()) {
                // The first offered pawn is always a legal choice, which is enough to finish a
                // match; an empty list is skipped above since there is nothing to move.
                emit("MovePawn", json{{"pawnId", event.data["pawns"][0]["pawnId"]}});
                acted = true;
            }
        }
        return acted;
    }
};

// Follows one room through its three states as a client sees them: 0 while waiting, 1 once the
// seats are filled, 2 when the match runs.
TEST_F(GameFixture, TwoUsersAreMatchedInSeatsZeroAndTwo) {
    auto first = Join(101);
    ASSERT_TRUE(first->Got("VERIFIED"));
    auto verified = first->Last("VERIFIED");
    EXPECT_EQ(verified["user_id"], 101);
    EXPECT_EQ(verified["success"], true);
    auto waiting = first->Last("RoomUpdated");
    EXPECT_EQ(waiting["roomState"], 0);
    EXPECT_EQ(waiting["users"].size(), 1u);
    // The fee of 1000 paise is shown as text in rupees, while the prize of 1800 paise is a number,
    // 18.0.
    EXPECT_EQ(waiting["entryFee"], "10");
    EXPECT_EQ(waiting["winAmounts"], json::array({18.0}));

    auto second = Join(102);
    for (auto& c : {first, second}) {
        auto starting = c->Last("RoomUpdated");
        EXPECT_EQ(starting["roomState"], 1);
        EXPECT_EQ(starting["users"].size(), 2u);
        // The users are known as soon as the room fills, but the players with their pawns appear
        // only when the match starts.
        EXPECT_TRUE(starting["players"].empty());
        EXPECT_EQ(starting["roomId"], waiting["roomId"]);
    }
    EXPECT_EQ(backend.refunds.size(), 0u);

    Advance(config.startDelayMs);
    auto started = second->Last("RoomUpdated");
    EXPECT_EQ(started["roomState"], 2);
    ASSERT_EQ(started["players"].size(), 2u);
    EXPECT_EQ(started["players"][0]["playerId"], 0);
    EXPECT_EQ(started["players"][0]["userId"], "101");
    // List position and seat differ in a two-seat room: the entry at index 1 sits in seat 2.
    EXPECT_EQ(started["players"][1]["playerId"], 2);
    EXPECT_EQ(started["players"][1]["userId"], "102");
    EXPECT_EQ(started["players"][0]["pawns"].size(), 4u);
    auto turn = first->Last("PlayerTurn");
    EXPECT_EQ(turn["currentPlayerId"], 0);
    // The turn carries the whole roll window as absolute times, so their difference must be the
    // configured roll time.
    EXPECT_EQ(turn["endTime"].get<int64_t>() - turn["startTime"].get<int64_t>(), config.rollTimeMs);
}

TEST_F(GameFixture, LoneUserGetsBotAfterTheWait) {
    config.botWaitMs = 4000;
    auto c = Join(101);
    // One millisecond short of the wait the room is still open; the next millisecond brings the
    // bot.
    Advance(3999);
    EXPECT_EQ(c->Last("RoomUpdated")["roomState"], 0);
    Advance(1);
    auto starting = c->Last("RoomUpdated");
    EXPECT_EQ(starting["roomState"], 1);
    ASSERT_EQ(starting["users"].size(), 2u);
    // The number in a bot's user id is its seat, here 2.
    EXPECT_EQ(starting["users"][1]["userId"], "bot-2");
    Advance(config.startDelayMs);
    EXPECT_EQ(c->Last("RoomUpdated")["roomState"], 2);
}

TEST_F(GameFixture, NoOpponentAndNoBotsEndsWithTimeoutAndRefund) {
    auto c = Join(101);
    // The last millisecond before the limit must leave the user connected and the fee untouched.
    Advance(config.matchmakingTimeoutMs - 1);
    EXPECT_TRUE(c->open);
    Advance(1);
    ASSERT_TRUE(c->Got("Error"));
    EXPECT_EQ(c->Last("Error")["error"], "MATCH_MAKING_TIMEOUT");
    EXPECT_FALSE(c->open);
    ASSERT_EQ(backend.refunds.size(), 1u);
    EXPECT_EQ(backend.refunds[0].userId, 101);
    EXPECT_EQ(backend.refunds[0].ticket.battleId, 5);
    // The room does not have to be gone at the very moment of the timeout, only one tick later.
    Advance(1);
    EXPECT_EQ(Server().RoomCount(), 0u);
    // A match that never started is refunded and not settled; the two must not both happen.
    EXPECT_TRUE(backend.settled.empty());
}

// Leaving while still waiting gives the fee back at once and removes the user from the queue, so
// the next one to join starts a room alone.
TEST_F(GameFixture, LeavingBeforeTheStartRefunds) {
    auto c = Join(101);
    Emit(c, "LeaveGame");
    ASSERT_EQ(backend.refunds.size(), 1u);
    auto d = Join(102);
    EXPECT_EQ(d->Last("RoomUpdated")["users"].size(), 1u);  // 101 no longer waits
}

TEST_F(GameFixture, BadTokensAreRefusedAndClosed) {
    backend.AddGameToken("good", Ticket(101));
    struct Case {
        const char* what;
        int64_t userId;
        const char* token;
        const char* room;
    };
    // The second case presents a real token under the wrong user id, and the third names a room
    // that the token's owner never entered. All get the same error code, so the answer does not
    // tell which check failed.
    for (const Case& k :
         {Case{"unknown token", 101, "forged", "0"}, Case{"other user's token", 999, "good", "0"},
          Case{"rejoin of a room never joined", 101, "good", "12345"}}) {
        auto c = Connect();
        Init(c, k.userId, k.token, k.room);
        EXPECT_EQ(c->Last("Error")["error"], "INVALID_TOKEN") << k.what;
        EXPECT_FALSE(c->open) << k.what;
        EXPECT_FALSE(c->Got("VERIFIED")) << k.what;
    }
    // The refused attempts above must not have used up "good": its owner can still join with it.
    auto ok = Connect();
    Init(ok, 101, "good");
    EXPECT_TRUE(ok->Got("VERIFIED"));
    // Presented again, the token buys no second seat: the new socket takes over the one seat.
    auto reuse = Connect();
    Init(reuse, 101, "good");
    EXPECT_TRUE(reuse->open);
    EXPECT_FALSE(ok->open);
    EXPECT_EQ(Server().RoomCount(), 1u);
    EXPECT_EQ(reuse->Last("RoomUpdated")["users"].size(), 1u);

    // Init without fields, with a user id that is no number, and with one of the wrong JSON type.
    // Each must end in a close, not in an exception that escapes the server.
    for (const char* bad : {R"(["Init",{}])", R"(["Init",{"user_id":"abc","token":"good"}])",
                            R"(["Init",{"user_id":[1],"token":"good"}])"}) {
        auto c = Connect();
        Say(c, bad);
        EXPECT_FALSE(c->open) << bad;
    }
}

// A dropped player comes back with the redeemed token and the room's id, and gets the running
// match: its snapshot, the current turn and control of the old seat.
TEST_F(GameFixture, ReconnectWithRoomIdRejoinsTheSameSeat) {
    StartTwoUserMatch();
    b->Close();
    DeliverCloses();
    // Losing one socket does not end the match; the room stays in state 2 for the other player.
    EXPECT_EQ(a->Last("RoomUpdated")["roomState"], 2);

    auto back = Connect();
    Init(back, 102, "tok-102", roomId);
    ASSERT_TRUE(back->Got("VERIFIED"));
    auto snapshot = back->Last("RoomUpdated");
    EXPECT_EQ(snapshot["roomId"], roomId);
    EXPECT_EQ(snapshot["players"][1]["userId"], "102");
    EXPECT_EQ(back->Last("PlayerTurn")["currentPlayerId"], 0);  // the running turn is resent

    // The seat answers to the new socket: seat 2 plays its turn once seat 0 has.
    ScriptedClient first{a, 0};
    ScriptedClient second{back, 2};
    // Throws away the turn already announced, so that the scripted client does not answer it with
    // a second roll after the explicit one below.
    a->Fresh();
    Emit(a, "RollDice");
    // Seat 0 may keep the turn for several rolls, so it plays on, with the clock helping out,
    // until seat 2 is next or 50 steps have passed.
    for (int i = 0; i < 50 && Match().CurrentSeat() != 2; ++i)
        if (!first.Act([&](auto n, auto d) { Emit(a, n, d); })) Advance(100);
    ASSERT_EQ(Match().CurrentSeat(), 2);
    back->Fresh();
    Emit(back, "RollDice");
    EXPECT_NE(Match().LastDice(), 0);
    EXPECT_FALSE(back->Got("Error"));
}

// The first socket may drop before its room snapshot arrives: the client then knows no room id and
// presents the redeemed token with room "0" again.
TEST_F(GameFixture, DroppedBeforeTheFirstSnapshotRejoinsItsSeatWithRoomZero) {
    auto first = Join(101);
    // Known to the test only, for comparison; the returning client below does not send it.
    const std::string room = first->Last("RoomUpdated")["roomId"];
    first->Close();
    DeliverCloses();

    auto intruder = Connect();  // someone else's token is still refused
    Init(intruder, 102, "tok-101");
    EXPECT_FALSE(intruder->open);

    auto back = Connect();
    Init(back, 101, "tok-101");
    ASSERT_TRUE(back->Got("VERIFIED"));
    EXPECT_TRUE(back->open);
    EXPECT_EQ(back->Last("RoomUpdated")["roomId"], room);
    // Still one room: the repeated Init found the old seat instead of opening a second room beside
    // it.
    EXPECT_EQ(Server().RoomCount(), 1u);

    // The rejoined room is still open for matchmaking, so the next user fills it and the match
    // starts as usual.
    b = Join(102);
    Advance(config.startDelayMs);
    auto started = back->Last("RoomUpdated");
    EXPECT_EQ(started["roomId"], room);
    EXPECT_EQ(started["roomState"], 2);
    EXPECT_EQ(started["players"][0]["userId"], "101");

    // A seat given up is not taken back.
    Emit(back, "LeaveGame");
    auto again = Connect();
    Init(again, 101, "tok-101");
    EXPECT_FALSE(again->open);
}

// A pawn landing on a stack of two sends both home: one PawnMove per victim, the extra one with
// the mover already standing on the cell, so a client walks every captured pawn back.
TEST_F(GameFixture, CapturingAStackSendsOneMoveRecordPerVictim) {
    // Fixes dice and pawns before the match starts. A placement reads seat, pawn, cell: seat 0 has
    // pawn 0 on cell 3, and seat 2 has pawns 0 and 1 stacked on cell 5. The first die is 2, so 3 +
    // 2 lands exactly on the stack.
    config.prepareMatch = [](Rules::MatchConfig& match) {
        match.diceStack = {2, 1, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 1, 3, 4, 5, 6, 2};
        match.placements = {{0, 0, 3}, {2, 0, 5}, {2, 1, 5}};
        match.firstSeat = 0;
    };
    // In game 3 the server rolls for the seat, so PlayerInput is there right after the start
    // without a RollDice.
    a = Join(101, 3);
    b = Join(102, 3);
    Advance(config.startDelayMs);
    roomId = a->Last("RoomUpdated")["roomId"].get<std::string>();
    ASSERT_EQ(a->Last("PlayerInput")["dice"], 2);
    // Leaves only the records caused by the move below to be counted.
    a->Clear();
    Emit(a, "MovePawn", {{"pawnId", 0}});
    auto moves = a->Named("PawnMove");
    ASSERT_EQ(moves.size(), 2u);
    const json& first = moves[0].data;
    const json& second = moves[1].data;
    EXPECT_EQ(first["pawn"]["currentIndex"], 3);
    EXPECT_EQ(first["pawn"]["targetIndex"], 5);
    // The mover reached cell 5 in the first record, so the second goes from 5 to 5 and only adds
    // the other victim.
    EXPECT_EQ(second["pawn"]["currentIndex"], 5);
    EXPECT_EQ(second["pawn"]["targetIndex"], 5);
    std::set<int> victims;
    // Collected in a set because the order in which the two victims are reported does not matter,
    // only that each appears once. A target of -1 is the pawn's home.
    for (const json* record : {&first, &second}) {
        EXPECT_EQ((*record)["killed"]["playerId"], 2);
        EXPECT_EQ((*record)["killed"]["currentIndex"], 5);
        EXPECT_EQ((*record)["killed"]["targetIndex"], -1);
        victims.insert((*record)["killed"]["pawnId"].get<int>());
    }
    EXPECT_EQ(victims, (std::set<int>{0, 1}));
    // The records could be right while the match is wrong, so the server's own pawns are checked
    // as well.
    EXPECT_EQ(Match().Pawns(2)[0].currentIndex, -1);
    EXPECT_EQ(Match().Pawns(2)[1].currentIndex, -1);
}

TEST_F(GameFixture, OutOfTurnAndForbiddenMovesAreRefusedWithoutChange) {
    StartTwoUserMatch();
    // Kept to show that refused input does not count as a change of the room: the id must be the
    // same afterwards.
    const int update = Server().Room(roomId)->UpdateId();

    Emit(b, "RollDice");
    EXPECT_EQ(b->Last("Error")["error"], "NOT_YOUR_TURN");
    // It is seat 0's turn, but it has not rolled yet, so the error differs from the one for seat 2
    // above.
    Emit(a, "MovePawn", {{"pawnId", 0}});
    EXPECT_EQ(a->Last("Error")["error"], "MOVE_NOT_ALLOWED");
    EXPECT_EQ(Match().CurrentSeat(), 0);
    EXPECT_EQ(Match().CurrentPhase(), Rules::Phase::WaitingForRoll);
    EXPECT_EQ(Server().Room(roomId)->UpdateId(), update);

    // Roll until seat 0 has a choice (the dice are seeded, so this is repeatable).
    for (int i = 0; i < 200 && Match().CurrentPhase() != Rules::Phase::WaitingForMove; ++i) {
        // The seat is read before the roll, since a roll without a legal move can already pass the
        // turn on.
        const int seat = Match().CurrentSeat();
        if (Match().CurrentPhase() == Rules::Phase::WaitingForRoll) Emit(seat == 0 ? a : b, "RollDice");
        // If the roll gives seat 2 a choice, it moves at once. Otherwise the loop would stop in
        // the right phase but with the wrong seat to move.
        if (Match().CurrentPhase() == Rules::Phase::WaitingForMove && seat != 0)
            Emit(b, "MovePawn", {{"pawnId", Match().MovablePawns().front()}});
    }
    ASSERT_EQ(Match().CurrentSeat(), 0);
    ASSERT_EQ(Match().CurrentPhase(), Rules::Phase::WaitingForMove);
    const auto movable = Match().MovablePawns();
    const auto pawnsBefore = Match().Pawns(0);
    // Starts at 9, which is no pawn at all, in case all four can move. Otherwise the last blocked
    // pawn is taken: with 0 and 2 movable the loop ends on 3.
    int notMovable = 9;
    for (int p = 0; p < 4; ++p)
        if (std::find(movable.begin(), movable.end(), p) == movable.end()) notMovable = p;
    a->Clear();
    // A blocked pawn and the ids just outside 0 to 3, so both the rules and the range are tried.
    for (int pawn : {notMovable, -1, 4}) {
        Emit(a, "MovePawn", {{"pawnId", pawn}});
        EXPECT_EQ(a->Last("Error")["error"], "MOVE_NOT_ALLOWED") << pawn;
    }
    Emit(b, "MovePawn", {{"pawnId", movable.front()}});
    EXPECT_EQ(b->Last("Error")["error"], "NOT_YOUR_TURN");
    Emit(a, "RollDice");  // a second tap on the dice is dropped quietly
    // Three refused pawns and nothing more: the second RollDice must not have added an error.
    EXPECT_EQ(a->Named("Error").size(), 3u);
    EXPECT_EQ(Match().CurrentPhase(), Rules::Phase::WaitingForMove);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(Match().Pawns(0)[p].currentIndex, pawnsBefore[p].currentIndex);
    EXPECT_FALSE(a->Got("PawnMove"));
}

// A seated player sends frames that are broken in syntax, shape, name or field type. Each is
// answered with a code on a connection that stays open, and the match does not move.
TEST_F(GameFixture, MalformedFramesAreAnsweredAndChangeNothing) {
    StartTwoUserMatch();
    const int update = Server().Room(roomId)->UpdateId();
    struct Case {
        const char* frame;
        const char* code;
    };
    // The third frame holds its data as a string of JSON, the form in which the server itself
    // sends events; coming from a client it is refused.
    for (const Case& k :
         {Case{"garbage", "BAD_REQUEST"}, Case{"[]", "BAD_REQUEST"},
          Case{R"(["RollDice","{}"])", "BAD_REQUEST"}, Case{R"({"RollDice":{}})", "BAD_REQUEST"},
          Case{R"(["Teleport",{}])", "UNKNOWN_EVENT"}, Case{R"(["MovePawn",{}])", "BAD_REQUEST"},
          Case{R"(["MovePawn",{"pawnId":"two"}])", "BAD_REQUEST"},
          Case{R"(["Chat",{"index":-5}])", "BAD_REQUEST"}, Case{R"(["Ping",{}])", "BAD_REQUEST"},
          Case{R"(["Available",{"updateId":[]}])", "BAD_REQUEST"}}) {
        // Cleared for each frame, so that the error read below belongs to this one and not to the
        // frame before.
        a->Clear();
        Say(a, k.frame);
        EXPECT_EQ(a->Last("Error")["error"], k.code) << k.frame;
        EXPECT_TRUE(a->open) << k.frame;
    }
    EXPECT_EQ(Server().Room(roomId)->UpdateId(), update);
    EXPECT_EQ(Match().CurrentPhase(), Rules::Phase::WaitingForRoll);

    // Connected but without an Init, so the server knows no seat for this socket and refuses the
    // roll.
    auto stranger = Connect();
    Emit(stranger, "RollDice");
    EXPECT_EQ(stranger->Last("Error")["error"], "NOT_VERIFIED");
    // Asking for news before a seat is one's own (a room that filled on arrival) is no fault.
    stranger->Clear();
    Emit(stranger, "Available", {{"updateId", 0}});
    EXPECT_FALSE(stranger->Got("Error"));
    EXPECT_TRUE(stranger->open);
}

TEST_F(GameFixture, PingPongAvailableAndChat) {
    auto early = Connect();
    // Ping is answered even before Init. The value lies above 2^53, so passing it through a double
    // would change its last digits; it has to come back as the same 64-bit integer.
    Emit(early, "Ping", {{"sTime", 638'412'345'678'901'234LL}});
    EXPECT_EQ(early->Last("Pong")["sTime"], 638'412'345'678'901'234LL);

    StartTwoUserMatch();
    const int current = Server().Room(roomId)->UpdateId();
    a->Clear();
    // A client that already has the current update id gets no snapshot; one that reports an older
    // id gets the whole room again.
    Emit(a, "Available", {{"updateId", current}, {"roomId", roomId}});
    EXPECT_FALSE(a->Got("RoomUpdated"));
    Emit(a, "Available", {{"updateId", 1}, {"roomId", roomId}});
    ASSERT_TRUE(a->Got("RoomUpdated"));
    EXPECT_EQ(a->Last("RoomUpdated")["updateId"], current);
    EXPECT_EQ(a->Last("RoomUpdated")["roomState"], 2);

    // The sender is taken from the socket's seat, not from the record.
    Emit(b, "Chat", {{"index", 4}, {"playerId", 0}, {"toPlayerId", 2}});
    // Seat 2 claimed to be player 0, and both players, the sender included, are shown playerId 2.
    for (auto& c : {a, b})
        EXPECT_EQ(c->Last("Chat"), (json{{"index", 4}, {"playerId", 2}, {"toPlayerId", 2}}));
}

TEST_F(GameFixture, FloodingConnectionIsClosed) {
    auto c = Connect();
    // One ping every 5 ms of the manual clock is 200 a second; the loop gives the server up to 2.5
    // seconds of that to cut the connection off.
    for (int i = 0; i < 500 && c->open; ++i) {
        Emit(c, "Ping", {{"sTime", i}});
        Advance(5);
    }
    EXPECT_FALSE(c->open);
}

// Seat 0 only listens while seat 2 plays on, so each of seat 0's turns runs out and costs a life
// until it is disqualified and the match ends.
TEST_F(GameFixture, TimeoutsCostLivesThenDisqualify) {
    StartTwoUserMatch();
    ScriptedClient idle{a, 0};
    ScriptedClient player{b, 2};
    for (int i = 0; i < 2000 && !player.gameOver; ++i) {
        // Still called on each pass although it sends nothing, because this is where the idle
        // seat's lives are collected.
        idle.Act([](auto, auto) {}, /*passive=*/true);
        if (!player.Act([&](auto n, auto d) { Emit(b, n, d); })) Advance(500);
    }
    ASSERT_TRUE(player.gameOver);
    ASSERT_GE(idle.lives.size(), 3u);
    EXPECT_EQ(idle.lives[0], 3);
    EXPECT_EQ(idle.lives[1], 2);
    EXPECT_EQ(idle.lives[2], 1);
    const json& winners = player.gameOverRecord["winner"];
    ASSERT_EQ(winners.size(), 2u);
    for (auto& w : winners) {
        // The order of the winner list is not assumed, so each entry is recognised by its seat. A
        // winIndex of 0 is a seat without a place, 1 is the winner.
        if (w["playerId"] == 0) {
            EXPECT_EQ(w["winIndex"], 0);
            EXPECT_EQ(w["state"], 2);  // DISQUALIFIED
            EXPECT_EQ(w["winAmount"], 0.0);
        } else {
            EXPECT_EQ(w["winIndex"], 1);
            EXPECT_EQ(w["winAmount"], 18.0);
        }
    }
    ASSERT_EQ(backend.settled.size(), 1u);
}

// Leaving a running match loses it: the other seat wins at once, the entry fee is not refunded and
// the result is settled, unlike leaving before the start.
TEST_F(GameFixture, LeaveGameForfeitsTheMatch) {
    StartTwoUserMatch();
    Emit(a, "LeaveGame");
    ASSERT_TRUE(b->Got("GameOver"));
    const json gameOver = b->Last("GameOver");
    for (auto& w : gameOver["winner"]) {
        EXPECT_EQ(w["winIndex"], w["playerId"] == 2 ? 1 : 0);
        if (w["playerId"] == 0) {
            EXPECT_EQ(w["state"], 3);  // LEFT
        }
    }
    ASSERT_EQ(backend.settled.size(), 1u);
    const MatchResult& result = backend.settled[0];
    EXPECT_EQ(result.roomId, roomId);
    // The whole prize goes to user 102 and nothing to the one who left.
    for (const SeatResult& seat : result.seats) EXPECT_EQ(seat.winPaise, seat.userId == 102 ? 1800 : 0);
    EXPECT_TRUE(backend.refunds.empty());
    // The room stays for a while after GameOver, then closes the remaining socket and goes away;
    // one millisecond past the delay both must have happened.
    Advance(config.closeAfterGameOverMs + 1);
    EXPECT_FALSE(b->open);
    EXPECT_EQ(Server().RoomCount(), 0u);
}

// Plays a whole match on the manual clock with no input except the scripted client's, and checks
// that no legal-looking step along the way drew an error.
TEST_F(GameFixture, UserAgainstBotPlaysToGameOver) {
    config.botWaitMs = 100;
    auto c = Join(101);
    ScriptedClient client{c, 0};
    for (int i = 0; i < 20000 && !client.gameOver; ++i)
        if (!client.Act([&](auto n, auto d) { Emit(c, n, d); })) Advance(50);
    ASSERT_TRUE(client.gameOver);
    EXPECT_FALSE(c->Got("Error"));
    const json& winners = client.gameOverRecord["winner"];
    ASSERT_EQ(winners.size(), 2u);
    int firsts = 0;
    // The comparison adds 1 or 0, so this counts how many seats hold first place.
    for (auto& w : winners) firsts += w["winIndex"] == 1;
    EXPECT_EQ(firsts, 1);
    ASSERT_EQ(backend.settled.size(), 1u);
    int64_t paid = 0;
    for (auto& seat : backend.settled[0].seats) paid += seat.winPaise;
    // Either side may win with these dice, so the sum over the seats is checked: the prize of 1800
    // paise is paid out exactly once.
    EXPECT_EQ(paid, 1800);
    // The result names every seat as the room showed it, the bot too, for the history to keep.
    std::set<std::string> shown, settled;
    for (const auto& snapshot : c->Named("RoomUpdated"))
        if (snapshot.data["users"].size() == 2)
            for (const json& u : snapshot.data["users"]) shown.insert(u["username"].get<std::string>());
    for (const SeatResult& seat : backend.settled[0].seats) settled.insert(seat.name);
    // The names in the result must be the very ones that the two-user snapshots showed.
    EXPECT_EQ(settled, shown);
}

TEST_F(GameFixture, FourSeatRoomOfBotsBesideOneUserFinishes) {
    config.botWaitMs = 100;
    auto c = Join(101, 2, 4);  // classic quick, four seats
    // A single bot wait fills all three empty seats together.
    Advance(100);
    EXPECT_EQ(c->Last("RoomUpdated")["users"].size(), 4u);
    ScriptedClient client{c, 0};
    for (int i = 0; i < 20000 && !client.gameOver; ++i)
        if (!client.Act([&](auto n, auto d) { Emit(c, n, d); })) Advance(50);
    ASSERT_TRUE(client.gameOver);
    EXPECT_EQ(client.gameOverRecord["winner"].size(), 4u);
    // Four seats in seat order: the user sent no seed, the bots' came from the service itself.
    const json& over = client.gameOverRecord;
    ASSERT_EQ(over["clientSeeds"].size(), 4u);
    std::vector<std::string> seeds;
    for (int seat = 0; seat < 4; ++seat) {
        const json& seed = over["clientSeeds"][seat];
        EXPECT_EQ(seed["playerId"], seat);
        EXPECT_EQ(seed["source"], seat == 0 ? "none" : "service");
        // The user's seat has an empty seed and a bot's has 32 characters; the size makes sure
        // that a seed is really there.
        EXPECT_EQ(seed["clientSeed"].get<std::string>().size(), seat == 0 ? 0u : 32u);
        seeds.push_back(seed["clientSeed"]);
    }
    EXPECT_NE(seeds[1], seeds[2]);
    // Seeds go in by seat order, and the empty one keeps its place, since the derivation takes the
    // whole list.
    const Rules::FairDice check(over["serverSeed"].get<std::string>(), seeds);
    ASSERT_FALSE(over["diceRolls"].empty());
    for (const json& roll : over["diceRolls"])
        EXPECT_EQ(roll["dice"], *check.Derive(roll["rollNumber"].get<uint64_t>(), 6) + 1);
}

TEST_F(GameFixture, BotsTakeNamesNoOneElseInTheRoomHas) {
    config.botWaitMs = 100;
    // Rooms of every bot draw, each beside a user with a bot's name in another letter case.
    for (int64_t user = 101; user < 141; ++user) {
        const std::string token = "tok-" + std::to_string(user);
        GameTicket ticket = Ticket(user, 2, 4);
        ticket.userName = "anaya";
        backend.AddGameToken(token, ticket);
        auto c = Connect();
        Init(c, user, token);
        // Fills this room with three bots before the next user comes, so each of the 40 users has
        // a room of their own.
        Advance(100);
        const json users = c->Last("RoomUpdated")["users"];
        ASSERT_EQ(users.size(), 4u);
        std::set<std::string> names;
        for (const json& u : users) {
            std::string name = u["username"].get<std::string>();
            // Compared in lower case, so a bot's "Anaya" beside the user "anaya" counts as a
            // clash. The unsigned char matters because tolower is undefined for negative values.
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char ch) { return std::tolower(ch); });
            names.insert(name);
        }
        EXPECT_EQ(names.size(), 4u) << users.dump();
    }
}

TEST_F(GameFixture, MoveModeRollsForTheSeatAndCarriesStackAndClock) {
    config.botWaitMs = 100;
    auto c = Join(101, 3);
    // One step over both waits: 100 ms until the bot joins and then the start delay.
    Advance(100 + config.startDelayMs);
    auto started = c->Last("RoomUpdated");
    EXPECT_EQ(started["gameId"], "3");
    // Ten minutes in milliseconds, 600000.
    EXPECT_EQ(started["gameTimer"], 10 * 60 * 1000);
    EXPECT_EQ(started["diceStack"].size(), 18u);
    ASSERT_TRUE(c->Got("PlayerInput"));  // no RollDice needed
    auto input = c->Last("PlayerInput");
    EXPECT_EQ(input["currentPlayerId"], 0);
    // The seat starts with 18 dice, and the first has already been taken for this input, which
    // leaves 17.
    EXPECT_EQ(input["diceStack"].size(), 17u);
    // Rolling has no meaning in this mode, but a client that sends it anyway gets no error.
    Emit(c, "RollDice");
    EXPECT_FALSE(c->Got("Error"));
}

// Move mode deals each seat its own dice from the seeds: the stack a seat is shown is the one its
// draws give, and every value played is recorded under the draw that dealt it.
TEST_F(GameFixture, MoveModeDealsEverySeatsDiceFromTheSeeds) {
    config.botWaitMs = 100;
    // Both sizes are needed because a seat number and its place in the seed list differ in a
    // two-seat room.
    for (int roomSize : {2, 4}) {
        SCOPED_TRACE(roomSize);
        // The sum gives users 102 and 104, so the second round has a new user and a new token.
        auto c = Join(100 + roomSize, 3, roomSize);
        // Sent while the room still waits for its bots, because a seed counts only before the
        // start.
        Emit(c, "ClientSeed", {{"clientSeed", "own-seed"}});
        ScriptedClient client{c, 0};
        for (int i = 0; i < 20000 && !client.gameOver; ++i)
            if (!client.Act([&](auto n, auto d) { Emit(c, n, d); })) Advance(50);
        ASSERT_TRUE(client.gameOver);
        const json& over = client.gameOverRecord;
        EXPECT_EQ(over["dealt"], true);
        std::vector<std::string> seeds;
        for (const json& seed : over["clientSeeds"]) seeds.push_back(seed["clientSeed"]);
        ASSERT_EQ(seeds.size(), static_cast<size_t>(roomSize));
        EXPECT_EQ(seeds[0], "own-seed");
        const Rules::FairDice check(over["serverSeed"].get<std::string>(), seeds);
        json shown;
        // Only the first snapshot of the running match is kept, as the stack there still has all
        // its 18 dice; later ones have been played from.
        for (const auto& event : c->Named("RoomUpdated"))
            if (event.data["roomState"] == 2 && shown.is_null()) shown = event.data["diceStack"];
        ASSERT_EQ(shown.size(), 18u);
        for (size_t p = 0; p < 18; ++p)
            EXPECT_EQ(shown[p], *check.Derive(Rules::FairDice::DealtDrawNumber(0, p, seeds.size()), 6) + 1);
        std::map<int, size_t> played;
        ASSERT_GT(over["diceRolls"].size(), 18u);
        for (const json& roll : over["diceRolls"]) {
            const int seat = roll["playerId"];
            // The place of the seat in the seed list: with four seats it is the seat itself, with
            // two the seats 0 and 2 become 0 and 1.
            const size_t index = roomSize == 4 ? seat : seat / 2;
            EXPECT_EQ(roll["rollNumber"],
                      Rules::FairDice::DealtDrawNumber(index, played[seat]++, seeds.size()));
            EXPECT_EQ(roll["dice"], *check.Derive(roll["rollNumber"].get<uint64_t>(), 6) + 1);
        }
        // A missing number reads as 0 and fails, so every input has to name its draw.
        for (const auto& event : c->Named("PlayerInput")) EXPECT_GE(event.data.value("rollNumber", 0), 1);
    }
}

// A tournament entry does not wait for an opponent: with one user the room is already starting.
// The passive seat 2 is never listed as a user and appears among the players once the match runs,
// with a score on its pawns from the beginning.
TEST_F(GameFixture, TournamentEntryStartsAloneAgainstThePassiveSeat) {
    auto c = Join(101, 4);
    auto starting = c->Last("RoomUpdated");
    EXPECT_EQ(starting["roomState"], 1);
    EXPECT_EQ(starting["users"].size(), 1u);
    Advance(config.startDelayMs);
    auto started = c->Last("RoomUpdated");
    ASSERT_EQ(started["players"].size(), 2u);
    EXPECT_EQ(started["players"][1]["playerId"], 2);
    EXPECT_GT(started["players"][1]["pawns"][0]["score"].get<int>(), 0);
}

TEST_F(GameFixture, TournamentEntryDealsItsDiceFromTheSeedsAndCarriesItsScoreToBeat) {
    GameTicket ticket = Ticket(101, 4);
    ticket.tournamentId = 12;
    // Fills the stored stack with 24 dice, four each of 6, 5, 4, 3, 2 and 1, an order the dealt
    // dice can be told apart from.
    for (int face = 1; face <= 6; ++face)
        for (int i = 0; i < 4; ++i) ticket.diceStack.push_back(7 - face);
    backend.AddGameToken("tok-t", ticket);
    auto c = Connect();
    Init(c, 101, "tok-t");
    auto waiting = c->Last("RoomUpdated");
    EXPECT_EQ(waiting["tournamentId"], "12");
    EXPECT_EQ(waiting["topScoreUsername"], "");
    EXPECT_EQ(waiting["topScoreMessage"], "Be the first to set the score to beat");

    // Set after the user joined and before the match starts: the waiting snapshot had no score to
    // beat, so the started one can only show it if the board is read again.
    backend.topScores[12] = {"meera", "http://pics/meera.png", 164};
    Advance(config.startDelayMs);
    auto started = c->Last("RoomUpdated");
    // The entry's own 24 dice, dealt from its seeds (the tournament's stored stack is not played).
    ASSERT_EQ(started["diceStack"].size(), 24u);
    EXPECT_NE(started["diceStack"], json(ticket.diceStack));
    EXPECT_EQ(started["topScoreUsername"], "meera");
    EXPECT_EQ(started["topScoreUserImage"], "http://pics/meera.png");
    EXPECT_EQ(started["topScore"], 164);
    EXPECT_EQ(started["topScoreMessage"], "");
    auto turn = c->Last("PlayerTurn");
    EXPECT_EQ(turn["topScore"], 164);
    EXPECT_EQ(turn["topScoreUsername"], "meera");

    // GameOver carries the board's best score after this entry was settled.
    ScriptedClient client{c, 0};
    for (int i = 0; i < 20000 && !client.gameOver; ++i)
        if (!client.Act([&](auto n, auto d) { Emit(c, n, d); })) Advance(50);
    ASSERT_TRUE(client.gameOver);
    ASSERT_EQ(backend.settled.size(), 1u);
    EXPECT_TRUE(backend.settled[0].tournament);
    EXPECT_EQ(client.gameOverRecord["topScoreUsername"], "meera");
    EXPECT_EQ(client.gameOverRecord["topScoreUserPic"], "http://pics/meera.png");
    EXPECT_EQ(client.gameOverRecord["topScore"], 164);
    // The passive seat counts as a seat, so there are two seeds, and the draw numbers below are
    // worked out for two seats as well.
    const Rules::FairDice check(client.gameOverRecord["serverSeed"].get<std::string>(), {"", ""});
    for (size_t p = 0; p < 24; ++p)
        EXPECT_EQ(started["diceStack"][p], *check.Derive(Rules::FairDice::DealtDrawNumber(0, p, 2), 6) + 1);
}

TEST_F(GameFixture, TokensNeverReachTheLog) {
    std::string logged;
    // Collects the text of each log call. The lambda refers to the local string, so the sink is
    // removed before the test returns.
    const int sink = Engine::Log::AddSink([&](Engine::LogLevel, std::string_view text) { logged += text; });
    StartTwoUserMatch();
    // Together the steps cover a normal join, a refused token, a lost socket and a rejoin, the
    // places where a token passes through the server.
    auto forged = Connect();
    Init(forged, 101, "tok-forged");
    b->Close();
    DeliverCloses();
    Init(Connect(), 102, "tok-102", roomId);
    Engine::Log::RemoveSink(sink);
    // Without any logging the search below would pass and prove nothing.
    EXPECT_FALSE(logged.empty());
    // All tokens in this test begin with "tok-", so one search covers the accepted and the forged
    // ones.
    EXPECT_EQ(logged.find("tok-"), std::string::npos);
}

// A room id is the client's text: it cannot start a log line of its own, nor fill the log.
TEST_F(GameFixture, OutsideValuesAreEscapedAndCutInTheLog) {
    std::string logged;
    // Ends each log call with a line break, so the lengths of single lines can be measured further
    // down.
    const int sink = Engine::Log::AddSink([&](Engine::LogLevel, std::string_view text) {
        logged += text;
        logged += '\n';
    });
    Init(Connect(), 101, "tok-none", "7\n[log] Store: forged line\r");
    Init(Connect(), 101, "tok-none", std::string(64 * 1024, 'R'));
    Engine::Log::RemoveSink(sink);
    EXPECT_EQ(logged.find("\n[log] Store: forged"), std::string::npos) << logged;
    // The line break and the carriage return must appear as visible text, \x0a and \x0d, with the
    // rest of the room id kept readable.
    EXPECT_NE(logged.find("7\\x0a[log] Store: forged line\\x0d"), std::string::npos) << logged;
    // Walks the collected text from one line break to the next and keeps the greatest distance.
    size_t longest = 0, start = 0;
    for (size_t end = logged.find('\n'); end != std::string::npos;
         start = end + 1, end = logged.find('\n', start))
        longest = std::max(longest, end - start);
    EXPECT_LT(longest, 1024u);
    // The cut value still tells its full size: 64 * 1024 is 65536 bytes.
    EXPECT_NE(logged.find("(65536 bytes)"), std::string::npos);
}

// The dice of a classic match: committed in the first snapshot a player receives, before any
// client seed counts; each seat's seed in a record of its own, once, before the start (a repeated,
// late or unusable one is refused and does not count); revealed in GameOver, each die recomputable
// from the seeds; the server seed reaches no frame and no log line before the match is over.
TEST_F(GameFixture, ClassicDiceFollowFromTheSeedsRevealedAtGameOver) {
    std::string logged;
    const int sink = Engine::Log::AddSink([&](Engine::LogLevel, std::string_view text) { logged += text; });
    a = Join(101);
    const json waiting = a->Last("RoomUpdated");
    ASSERT_EQ(waiting["serverSeedHash"].get<std::string>().size(), 64u) << "committed before any seed";
    EXPECT_EQ(waiting["clientSeedReceived"], false);
    // Sends a seed and returns "accepted" or the error code, so that each case below fits on one
    // line.
    auto seedAnswer = [&](const std::shared_ptr<RecordingConnection>& c, const std::string& seed) {
        Emit(c, "ClientSeed", {{"clientSeed", seed}});
        const json answer = c->Last("ClientSeedResult");
        return answer["accepted"] == true ? std::string("accepted") : answer["error"].get<std::string>();
    };
    EXPECT_EQ(seedAnswer(a, "seedA-0001"), "accepted");
    EXPECT_EQ(seedAnswer(a, "seedA-other"), "SEED_REPEATED");
    // Sending the accepted seed again is refused too: what counts is the second attempt, not a
    // different value.
    EXPECT_EQ(seedAnswer(a, "seedA-0001"), "SEED_REPEATED");
    auto first = Join(102, 1, 2, "not a seed!");  // an old client's Init seed, unusable: none
    EXPECT_EQ(seedAnswer(first, "not a seed!"), "SEED_INVALID");
    EXPECT_EQ(first->Last("RoomUpdated")["clientSeedReceived"], false);
    Advance(config.startDelayMs);
    // Read after the start and used for the rejoin below, which has to name the room.
    roomId = a->Last("RoomUpdated")["roomId"].get<std::string>();
    EXPECT_EQ(a->Last("RoomUpdated")["clientSeedReceived"], true);
    first->Close();
    DeliverCloses();
    b = Connect();
    // User 102 comes back to the running match with a usable seed in Init, but it comes too late
    // to count; the reveal at the end still shows this seat without one.
    Init(b, 102, "tok-102", roomId, "seedB-later");
    EXPECT_EQ(seedAnswer(b, "seedB-later"), "SEED_TOO_LATE");
    // A refused seed is answered in ClientSeedResult and never as an Error, so it does not disturb
    // the player.
    EXPECT_FALSE(a->Got("Error"));
    EXPECT_FALSE(b->Got("Error"));

    ScriptedClient one{a, 0}, two{b, 2};
    for (int i = 0; i < 40000 && !one.gameOver; ++i) {
        // Stored first so that both clients act on each pass: written as the left side of the ||
        // below, a true result would skip the second client.
        const bool acted = one.Act([&](auto n, auto d) { Emit(a, n, d); });
        // Tapping as fast as a person: a long run of sixes must not look like a flood.
        Advance(two.Act([&](auto n, auto d) { Emit(b, n, d); }) || acted ? 20 : 50);
    }
    ASSERT_TRUE(one.gameOver);
    Engine::Log::RemoveSink(sink);

    const json& over = one.gameOverRecord;
    // A missing field becomes an empty string, so the length check fails cleanly instead of an
    // exception ending the test.
    const std::string serverSeed = over.value("serverSeed", "");
    ASSERT_EQ(serverSeed.size(), 64u);
    // Hashing the revealed seed must give the value that was shown before any client seed was in,
    // which ties the two together.
    EXPECT_EQ(over["serverSeedHash"], Rules::FairDice::Commitment(serverSeed));
    EXPECT_EQ(over["clientSeeds"], json::parse(R"([{"playerId":0,"clientSeed":"seedA-0001","source":"player"},
                              {"playerId":2,"clientSeed":"","source":"none"}])"));
    EXPECT_EQ(over["dealt"], false);

    // One commitment, the same in every snapshot from the first.
    for (const auto& c : {a, first, b})
        for (const auto& event : c->Named("RoomUpdated"))
            EXPECT_EQ(event.data["serverSeedHash"], over["serverSeedHash"]);

    // The same derivation a player can repeat: the revealed server seed and the seeds in seat
    // order, with an empty one for the seat whose seeds were refused.
    const Rules::FairDice check(serverSeed, {"seedA-0001", ""});
    const json& rolls = over["diceRolls"];
    ASSERT_GT(rolls.size(), 20u);
    // Classic rolls are numbered 1, 2, 3 across both seats without gaps. Derive gives 0 to 5 for
    // six sides, so 1 is added to get the face.
    for (size_t i = 0; i < rolls.size(); ++i) {
        EXPECT_EQ(rolls[i]["rollNumber"], i + 1);
        EXPECT_EQ(rolls[i]["dice"], *check.Derive(i + 1, 6) + 1) << "roll " << i + 1;
    }
    // Each die a player saw carries its number and agrees with the record.
    size_t seen = 0;
    for (const auto& event : a->Named("PlayerInput")) {
        const int number = event.data.at("rollNumber");
        ASSERT_GE(number, 1);
        ASSERT_LE(number, static_cast<int>(rolls.size()));
        // Roll numbers start at 1 and the list at 0, hence the minus one.
        EXPECT_EQ(event.data["dice"], rolls[number - 1]["dice"]);
        EXPECT_EQ(event.data["currentPlayerId"], rolls[number - 1]["playerId"]);
        ++seen;
    }
    // One input per roll, the opponent's included: player a has seen each die of the match and
    // could check them all.
    EXPECT_EQ(seen, rolls.size());

    for (const auto& c : {a, first, b}) {
        for (const auto& event : c->Events()) {
            // GameOver is the one record that may carry the server seed, as it reveals it.
            if (event.name == "GameOver") continue;
            EXPECT_EQ(event.data.dump().find(serverSeed), std::string::npos) << event.name;
        }
    }
    EXPECT_EQ(logged.find(serverSeed), std::string::npos);

    ASSERT_EQ(backend.settled.size(), 1u);
    // The settled result keeps what a later check needs: the server seed, the rolls and the seeds
    // by seat.
    const DiceRecord& kept = backend.settled[0].dice;
    EXPECT_EQ(kept.serverSeed, serverSeed);
    EXPECT_EQ(kept.rolls.size(), rolls.size());
    ASSERT_EQ(kept.clientSeeds.size(), 2u);
    EXPECT_EQ(kept.clientSeeds[0].second, "seedA-0001");
}

TEST_F(GameFixture, CountsForTheLobby) {
    // Two users in different games, so two rooms with one person waiting in each, although both
    // tickets name battle 5.
    Join(101);
    Join(201, 3);
    LobbyCounts counts = Server().Counts();
    EXPECT_EQ(counts.onlineByGame["1"], 1);
    EXPECT_EQ(counts.onlineByGame["3"], 1);
    EXPECT_EQ(counts.waitingByBattle[5], 2);
    EXPECT_EQ(counts.roomCount, 2);
    // The third user fills the room of 101, so only 201 is still waiting, while the number of
    // users rises to 3.
    Join(102);
    counts = Server().Counts();
    EXPECT_EQ(counts.waitingByBattle[5], 1);
    EXPECT_EQ(counts.userCount, 3);
}

// Under a dice seed the n-th room of a run draws the same dice whenever the run takes place.
TEST(GameServerSeed, TheSameSeedDealsTheSameDiceWhateverTheClock) {
    // Builds a complete server on a clock set to the given time, lets two users start a match and
    // returns the commitment of that first room.
    auto firstRoomCommitment = [](int64_t startMs) {
        ManualScheduler scheduler(startMs);
        MemoryGameBackend backend;
        GameServerConfig config;
        config.botWaitMs = 0;
        config.startDelayMs = 10;
        config.diceSeed = 42;
        GameServer server(scheduler, backend, config);
        std::vector<std::shared_ptr<RecordingConnection>> connections;
        for (int64_t user : {101, 102}) {
            const std::string token = "tok-" + std::to_string(user);
            backend.AddGameToken(token, GameFixture::Ticket(user));
            auto c = std::make_shared<RecordingConnection>(static_cast<uint64_t>(user));
            server.OnOpen(c);
            server.OnText(
                c, json::array({"Init", {{"user_id", std::to_string(user)}, {"token", token}}}).dump());
            scheduler.RunPosted();
            connections.push_back(c);
        }
        scheduler.Advance(config.startDelayMs);
        // An absent commitment comes back as an empty string.
        return connections[0]->Last("RoomUpdated").value("serverSeedHash", "");
    };
    const std::string first = firstRoomCommitment(1'700'000'000'000);
    // Makes sure there is a commitment at all; otherwise two empty strings would compare equal
    // below.
    EXPECT_EQ(first.size(), 64u);
    // The second run starts 987654 ms later, about 16 minutes, and must still commit to the same
    // server seed.
    EXPECT_EQ(firstRoomCommitment(1'700'000'987'654), first);
}

}  // namespace
}  // namespace Kelmir::Server
