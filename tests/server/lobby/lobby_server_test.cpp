// Lobby socket: session check, ping, and the online-count snapshots on change and on the interval.
#include "server/lobby/lobby_server.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "server/game/manual_scheduler.h"
#include "server/game/memory_game_backend.h"
#include "tests/server/game/recording_connection.h"

namespace Kelmir::Server {
namespace {

using Testing::RecordingConnection;

// Drives a LobbyServer with recording connections, an in-memory backend and a scheduler that tests
// move forward with Advance. A test opens a connection, sends frames as text through Say and reads
// the events recorded on it. The server gets its room counts from a callback over the fixture's
// counts, so changing that field in mid-test changes what later snapshots report. The last test
// checks the text form and the addition of LobbyCounts without a server. Console logging is
// switched off here during static initialization, before the tests run.
const bool quietConsole = [] {
    Engine::Log::SetConsole(false);
    return true;
}();

struct LobbyFixture : ::testing::Test {
    // Battle 12 gets no waiting entry and only game "1" gets an online entry, so the tests can
    // check that absent keys are reported as zero.
    LobbyFixture() {
        backend.AddSession("session-a", 7);
        backend.AddBattle({11, 1, 2});
        backend.AddBattle({12, 3, 4});
        counts.onlineByGame["1"] = 3;
        counts.waitingByBattle[11] = 1;
        counts.userCount = 3;
        counts.roomCount = 2;
    }

    std::shared_ptr<RecordingConnection> Open(uint64_t id) {
        auto connection = std::make_shared<RecordingConnection>(id);
        server.OnOpen(connection);
        return connection;
    }
    void Say(const std::shared_ptr<RecordingConnection>& c, const std::string& text) {
        server.OnText(c, text);
        // Close on the recording connection only clears a flag, so the close is reported to the
        // server here, as a real socket's end would be.
        if (!c->open) server.OnClose(c);
    }

    ManualScheduler scheduler;
    MemoryGameBackend backend;
    LobbyCounts counts;
    // Declared last because it takes references to the scheduler and backend: members are built in
    // this order and destroyed in reverse. The callback returns the counts as they stand at each
    // call, so filling them in the constructor body is early enough.
    LobbyServer server{scheduler, backend, [this] { return counts; }};
};

TEST_F(LobbyFixture, UnknownOrMissingSessionIsRefusedAndClosed) {
    for (const char* init :
         {R"(["Init",{"token":"nope"}])", R"(["Init",{}])", R"(["Init",{"token":null}])"}) {
        auto c = Open(1);
        Say(c, init);
        EXPECT_FALSE(c->open) << init;
        ASSERT_TRUE(c->Got("Error")) << init;
        EXPECT_EQ(c->Last("Error")["error"], "UNAUTHORIZED_ACCESS");
        EXPECT_FALSE(c->Got("Data"));
    }
}

TEST_F(LobbyFixture, InitAnswersWithSnapshotOfEveryBattleAndMode) {
    auto c = Open(1);
    Say(c, R"(["Init",{"token":"session-a"}])");
    ASSERT_TRUE(c->open);
    auto data = c->Last("Data");
    ASSERT_TRUE(data.is_object());
    EXPECT_EQ(data["user_count"], 3);
    EXPECT_EQ(data["room_count"], 2);
    EXPECT_EQ(data["online_users"], 4);  // three in rooms plus this lobby user
    ASSERT_EQ(data["battles"].size(), 2u);
    EXPECT_EQ(data["battles"][0], (nlohmann::json{{"count", 1}, {"battle_id", 11}}));
    EXPECT_EQ(data["battles"][1], (nlohmann::json{{"count", 0}, {"battle_id", 12}}));
    // Every mode counts the lobby's players, and a mode's rooms add their own.
    ASSERT_EQ(data["games"].size(), 4u);
    // Game "1" has 3 in rooms plus the 1 lobby user, giving 4; game "4" has no entry, so only the
    // lobby user counts.
    EXPECT_EQ(data["games"][0], (nlohmann::json{{"count", 4}, {"game_id", "1"}}));
    EXPECT_EQ(data["games"][3], (nlohmann::json{{"count", 1}, {"game_id", "4"}}));
}

TEST_F(LobbyFixture, LobbyPlayersOfThisAndOtherInstancesCountOnEveryModeAndComingOrGoingIsSent) {
    // Drops the fixture's room counts so that the totals below come from lobby users alone: 2
    // elsewhere plus 1 here is 3.
    counts = LobbyCounts{};
    counts.lobbyUserCount = 2;  // in another instance's lobby
    backend.AddSession("session-b", 8);
    auto first = Open(1);
    Say(first, R"(["Init",{"token":"session-a"}])");
    EXPECT_EQ(first->Last("Data")["games"][1]["count"], 3);
    EXPECT_EQ(first->Last("Data")["online_users"], 3);

    first->Clear();
    auto second = Open(2);
    Say(second, R"(["Init",{"token":"session-b"}])");
    ASSERT_TRUE(first->Got("Data"));  // at once: the newcomer changed every count
    EXPECT_EQ(first->Last("Data")["games"][2]["count"], 4);

    first->Clear();
    // The client goes away by itself here, so the flag is cleared by hand before the server is
    // told.
    second->open = false;
    server.OnClose(second);
    // Unlike the arrival above, the departure is given up to a second to be sent. The count falls
    // from 4 back to 3.
    scheduler.Advance(1000);
    ASSERT_TRUE(first->Got("Data"));
    EXPECT_EQ(first->Last("Data")["games"][0]["count"], 3);
}

TEST_F(LobbyFixture, SnapshotOnChangeAndAtLeastEveryInterval) {
    auto verified = Open(1);
    auto anonymous = Open(2);
    Say(verified, R"(["Init",{"token":"session-a"}])");
    // Discards the answer to Init, so any Data seen from here on is a later snapshot.
    verified->Clear();

    scheduler.Advance(1000);  // nothing changed, interval not reached
    EXPECT_FALSE(verified->Got("Data"));

    // Nothing tells the server about this change; it has to notice it by reading the counts again
    // as time advances.
    counts.waitingByBattle[12] = 2;
    scheduler.Advance(1000);
    ASSERT_EQ(verified->Named("Data").size(), 1u);
    EXPECT_EQ(verified->Last("Data")["battles"][1]["count"], 2);

    verified->Clear();
    scheduler.Advance(5000);
    EXPECT_EQ(verified->Named("Data").size(), 1u);  // unchanged counts still go out on the interval
    EXPECT_FALSE(anonymous->Got("Data"));           // only verified connections hear snapshots
}

TEST_F(LobbyFixture, LoggedOutSessionHearsNoMoreSnapshots) {
    backend.AddSession("session-b", 8);
    auto leaving = Open(1);
    auto staying = Open(2);
    Say(leaving, R"(["Init",{"token":"session-a"}])");
    Say(staying, R"(["Init",{"token":"session-b"}])");
    leaving->Clear();
    staying->Clear();

    // The session goes from the backend without a word to the server, so Refresh has to check it
    // again before sending to that connection.
    backend.RemoveSession("session-a");  // "auth/logout"
    counts.waitingByBattle[12] = 3;
    server.Refresh();
    EXPECT_FALSE(leaving->Got("Data"));
    EXPECT_EQ(leaving->Last("Error")["error"], "UNAUTHORIZED_ACCESS");
    EXPECT_FALSE(leaving->open);
    EXPECT_EQ(staying->Named("Data").size(), 1u);
    // OnClose was never called for the leaving connection, so the server must have stopped
    // counting it by itself.
    EXPECT_EQ(server.OnlineUsers(), 1);
}

TEST_F(LobbyFixture, PingPongAndBadFrames) {
    auto c = Open(1);
    Say(c, R"(["Ping",{"sTime":638400000000000000}])");
    // The value is far beyond 32 bits, so it comes back whole only if it is carried as a wider
    // number. No Init was sent, so Ping is answered without a session.
    EXPECT_EQ(c->Last("Pong")["sTime"], 638400000000000000);
    for (const char* bad :
         {"not json", R"({"Ping":1})", R"(["Ping"])", R"(["Ping","{}"])", R"(["Ping",{"sTime":"x"}])"}) {
        // Clearing before each frame makes every bad frame earn its own Error, since one left from
        // the frame before would satisfy the check.
        c->Clear();
        Say(c, bad);
        EXPECT_TRUE(c->Got("Error")) << bad;
        EXPECT_TRUE(c->open) << bad;
    }
}

TEST_F(LobbyFixture, SilentAndFloodingConnectionsAreClosed) {
    auto silent = Open(1);
    scheduler.Advance(10'000);
    EXPECT_FALSE(silent->open);

    auto flooding = Open(2);
    // At most 400 frames 5 ms apart take 2,000 ms, well short of the 10,000 ms used for the silent
    // connection, so it is the rate that closes this one.
    for (int i = 0; i < 400 && flooding->open; ++i) {
        Say(flooding, R"(["Ping",{"sTime":1}])");
        scheduler.Advance(5);  // 200 frames per second
    }
    EXPECT_FALSE(flooding->open);
}

// Counts of several instances: each writes its own as text, the lobby adds them up, and text that
// is not counts adds nothing.
TEST(LobbyCountsText, RoundTripsAndAddsUp) {
    // Every field is set to something other than zero, so one lost in Encode or Decode would break
    // the equality.
    LobbyCounts a;
    a.onlineByGame = {{"1", 3}, {"2", 1}};
    a.waitingByBattle = {{101, 1}};
    a.userCount = 4;
    a.roomCount = 2;
    a.tournamentRoomCount = 1;
    a.lobbyUserCount = 5;
    EXPECT_EQ(LobbyCounts::Decode(a.Encode()), a);
    // The tournament room count is left at its default, so the sum must keep the 1 from the other
    // side.
    LobbyCounts b;
    b.onlineByGame = {{"1", 2}};
    b.waitingByBattle = {{101, 1}, {202, 2}};
    b.userCount = 2;
    b.roomCount = 2;
    b.lobbyUserCount = 2;
    LobbyCounts sum = a;
    sum.Add(b);
    EXPECT_EQ(sum.onlineByGame, (std::map<std::string, int>{{"1", 5}, {"2", 1}}));
    // Battle 101 is in both and adds up to 2, while 202 is only in the second and enters the sum
    // with its own 2.
    EXPECT_EQ(sum.waitingByBattle, (std::map<int, int>{{101, 2}, {202, 2}}));
    EXPECT_EQ(sum.userCount, 6);
    EXPECT_EQ(sum.roomCount, 4);
    EXPECT_EQ(sum.tournamentRoomCount, 1);
    EXPECT_EQ(sum.lobbyUserCount, 7);
    // The last text is valid JSON with values of the wrong type, and it too must decode to empty
    // counts.
    for (const char* junk : {"", "not json", "[1,2]", "{\"users\":\"many\",\"waiting\":{\"x\":1}}"})
        EXPECT_EQ(LobbyCounts::Decode(junk), LobbyCounts{}) << junk;
}

}  // namespace
}  // namespace Kelmir::Server
