// The lobby socket against a real WebSocket server on 127.0.0.1: the wait for the init data,
// "Init" with the token, the late handler registration, pings and the hard disconnect. Timing
// runs on the manual clock; real time only waits for loopback I/O.
#include "client/lobby_socket/lobby_socket_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/backend/session_manager.h"
#include "client/ui_toolkit/main_thread_dispatcher.h"
#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "tests/support/core/log_recorder.h"
#include "tests/support/core/test_app.h"
#include "tests/support/net/test_web_socket_server.h"
#include "tests/support/net/wait_for.h"

namespace {

using Kelmir::Engine::GameObject;
using Kelmir::Networking::WebsocketManager;
using Kelmir::Networking::DataModels::InitData;
using Kelmir::Networking::DataModels::LobbyData;
using Kelmir::Networking::Lobby::ILobbyData;
using Kelmir::Networking::Lobby::LobbySocketManager;
using Kelmir::Networking::Session::SessionManager;
using Kelmir::Testing::DrainFor;
using Kelmir::Testing::LogRecorder;
using Kelmir::Testing::TestApp;
using Kelmir::Testing::TestWebSocketServer;
using Kelmir::Testing::WaitFor;
using namespace std::chrono_literals;

constexpr const char* Token = "lobby-secret-token-4711";
// The payload after "Data" is not a nested object but a string holding JSON, hence the escaped
// quotes: the outer array has to be parsed first and its second element parsed again to reach
// user_count 9, battle 3 and game "1" with count 7.
const std::string Snapshot =
    R"(["Data","{\"user_count\":9,\"battles\":[{\"battle_id\":3,\"count\":2}],\"games\":[{\"game_id\":\"1\",\"count\":7}]}"])";

struct RecordingListener : ILobbyData {
    std::vector<LobbyData> seen;
    void OnLobbyData(const LobbyData& data) override { seen.push_back(data); }
};

class LobbySocketManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        LobbySocketManager::ClearAllListeners();
        auto& session = SessionManager::GetInstance();
        session.SetInitData(nullptr);
        session.SetLobbyData(nullptr);
        Kelmir::Engine::PlayerPrefs::SetString(SessionManager::AuthTokenKey, Token);
        auto* dispatcher = GameObject::Create("MainThreadDispatcher");
        dispatcher->AddComponent<Kelmir::Extensions::MainThreadDispatcher>();
        lobby = GameObject::Create("LobbySocketManager");
        socket = lobby->AddComponent<WebsocketManager>();
        // The object is switched off before the manager is added, so networkManager is already
        // assigned when a test first calls SetActive(true). Swapping these steps would let the
        // manager start without its socket.
        lobby->SetActive(false);
        manager = lobby->AddComponent<LobbySocketManager>();
        manager->networkManager = socket;
    }
    void TearDown() override {
        lobby->SetActive(false);
        // Listeners are registered through static calls as raw pointers to locals of a test body,
        // so the list must be emptied before the next test can publish anything.
        LobbySocketManager::ClearAllListeners();
        SessionManager::GetInstance().SetInitData(nullptr);
        SessionManager::GetInstance().SetLobbyData(nullptr);
    }

    void GiveInitData() {
        auto init = std::make_shared<InitData>();
        init->lobby_url = server.Url("/lobby");
        SessionManager::GetInstance().SetInitData(init);
    }
    // Steps frames until the lobby socket has asked for a connection; returns the game time that
    // took (watchdog: 2 s of frames).
    double StepUntilConnectAsked() {
        double start = Kelmir::Engine::Time::UnscaledTime();
        // A non-empty socketURL is the sign that a connection was asked for. The loop therefore
        // ends at once if an earlier URL is still there, and a test that connects twice must clear
        // it first. 120 frames at 60 per second make the 2 s limit.
        for (int i = 0; i < 120 && socket->socketURL.empty(); ++i) app.StepFrames(1);
        return Kelmir::Engine::Time::UnscaledTime() - start;
    }
    // AcceptedCount keeps growing across reconnects, so the argument is the running total: 2 means
    // the second connection of the test, which ServerGot then addresses as index 1.
    void WaitOpen(int connections) {
        ASSERT_TRUE(WaitFor([&] { return socket->IsOpen() && server.AcceptedCount() >= connections; }))
            << log.Dump();
    }
    bool ServerGot(int connection, const std::string& prefix) {
        // rfind with position 0 can match only at the start of the frame, which makes this a
        // starts-with test rather than a search.
        for (const auto& frame : server.Received(connection))
            if (frame.rfind(prefix, 0) == 0) return true;
        return false;
    }

    TestApp app;
    LogRecorder log;
    TestWebSocketServer server;
    GameObject* lobby = nullptr;
    WebsocketManager* socket = nullptr;
    LobbySocketManager* manager = nullptr;
};

TEST_F(LobbySocketManagerTest, ConnectsWithinAPollOfTheInitDataAndNotBefore) {
    lobby->SetActive(true);
    app.StepSeconds(3);
    EXPECT_TRUE(socket->socketURL.empty());
    EXPECT_EQ(server.AcceptedCount(), 0);

    GiveInitData();
    double waited = StepUntilConnectAsked();
    EXPECT_EQ(socket->socketURL, server.Url("/lobby"));
    // The limit is one 0.1 s poll plus three frames of slack: 0.1 + 0.05 = 0.15 s. If no
    // connection is asked for, the helper returns about 2 s and this check fails as well.
    EXPECT_LE(waited, 0.1 + 3.0 / 60.0);

    WaitOpen(1);
    ASSERT_TRUE(WaitFor([&] { return ServerGot(0, "[\"Init\""); }));
    // Checking front() also fixes the order: "Init" has to be the first frame on the connection,
    // with the token as its sole field.
    EXPECT_EQ(server.Received(0).front(), std::string("[\"Init\",{\"token\":\"") + Token + "\"}]");
    EXPECT_FALSE(log.Contains(Token)) << "the session token reached the log";
}

TEST_F(LobbySocketManagerTest, SnapshotBeforeTheHandlersIsDroppedThenSnapshotsFlowInOrder) {
    RecordingListener first, second;
    LobbySocketManager::AddDataListener(&first);
    LobbySocketManager::AddDataListener(&second);
    GiveInitData();
    lobby->SetActive(true);
    StepUntilConnectAsked();
    WaitOpen(1);

    server.Send(0, Snapshot);
    // Waiting in real time lets the frame cross loopback while the game clock stands still, so the
    // snapshot arrives before the delayed handler registration.
    DrainFor(100ms);
    app.StepFrames(1);
    EXPECT_TRUE(first.seen.empty());
    EXPECT_EQ(SessionManager::GetInstance().LobbyData(), nullptr);

    app.StepSeconds(0.15);  // one frame plus 0.1 s: "Data" and "Pong" are registered now
    server.Send(0, Snapshot);
    // The wait is on the second listener, and the first must then hold exactly one snapshot. Two
    // would mean that the early one had been queued and replayed instead of dropped.
    ASSERT_TRUE(WaitFor([&] { return !second.seen.empty(); })) << log.Dump();
    ASSERT_EQ(first.seen.size(), 1u);
    EXPECT_EQ(first.seen[0].games.at(0).count, 7);
    EXPECT_EQ(first.seen[0].battles.at(0).battle_id, 3);
    ASSERT_NE(SessionManager::GetInstance().LobbyData(), nullptr);
    EXPECT_EQ(SessionManager::GetInstance().LobbyData()->user_count, 9);

    // Pings every 5 seconds, answered pongs update the latency.
    app.StepSeconds(5.1);
    ASSERT_TRUE(WaitFor([&] { return ServerGot(0, "[\"Ping\",{\"sTime\":"); }));
}

TEST_F(LobbySocketManagerTest, DisableHangsUpAndEnableConnectsAgainAndReconnectsAfterAClose) {
    GiveInitData();
    lobby->SetActive(true);
    StepUntilConnectAsked();
    WaitOpen(1);
    ASSERT_TRUE(WaitFor([&] { return ServerGot(0, "[\"Init\""); }));

    lobby->SetActive(false);
    ASSERT_TRUE(WaitFor([&] { return !server.IsOpen(0); }));
    // Four rounds give a reconnect timer 2 s of game time, and the short real waits give a
    // connection attempt the chance to reach the server and be counted.
    for (int i = 0; i < 4; ++i) {
        app.StepSeconds(0.5);
        DrainFor(20ms);
    }
    EXPECT_EQ(server.AcceptedCount(), 1) << "a disabled lobby reconnected";

    // Without this the URL of the first connection would end StepUntilConnectAsked before a single
    // frame had run.
    socket->socketURL.clear();
    lobby->SetActive(true);
    StepUntilConnectAsked();
    WaitOpen(2);
    ASSERT_TRUE(WaitFor([&] { return ServerGot(1, "[\"Init\""); }));
    EXPECT_EQ(server.AcceptedCount(), 2);

    // Shown again, the lobby keeps its socket up: a clean close by the server is reconnected.
    server.Close(1);
    // Up to 2.5 s of game time may pass before the reconnect. Running out of rounds is not an
    // error here; WaitOpen(3) reports it.
    for (int i = 0; i < 10 && server.AcceptedCount() < 3; ++i) {
        app.StepSeconds(0.25);
        DrainFor(20ms);
    }
    WaitOpen(3);
    ASSERT_TRUE(WaitFor([&] { return ServerGot(2, "[\"Init\""); }));
}

}  // namespace
