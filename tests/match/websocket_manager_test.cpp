// The socket event client against a real WebSocket server on 127.0.0.1, with the manual clock
// for the reconnect timing.
#include "client/socket/websocket_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/match/chat.h"
#include "client/match/init.h"
#include "client/match/move_pawn.h"
#include "client/match/user_verified.h"
#include "engine/core/device.h"
#include "engine/core/game_object.h"
#include "tests/support/core/log_recorder.h"
#include "tests/support/core/test_app.h"
#include "tests/support/net/test_web_socket_server.h"
#include "tests/support/net/wait_for.h"

namespace {

using Kelmir::Engine::Device;
using Kelmir::Engine::GameObject;
using Kelmir::Engine::LogLevel;
using Kelmir::Ludo::Data::Chat;
using Kelmir::Ludo::Data::Init;
using Kelmir::Ludo::Data::MovePawn;
using Kelmir::Ludo::Data::UserVerified;
using Kelmir::Networking::IWebsocketListener;
using Kelmir::Networking::WebsocketManager;
using Kelmir::Testing::DrainFor;
using Kelmir::Testing::LogRecorder;
using Kelmir::Testing::TestApp;
using Kelmir::Testing::TestWebSocketServer;
using Kelmir::Testing::WaitFor;
using namespace std::chrono_literals;

// Listeners are registered by address and shared by all sockets, so a CountingListener local to a
// test must not be notified after that test's body ends. TearDown clears the list before anything
// else runs.
struct CountingListener : IWebsocketListener {
    int connects = 0;
    int disconnects = 0;
    void OnConnected() override { ++connects; }
    void OnDisconnected() override { ++disconnects; }
};

// The fixture combines two kinds of time. Network traffic runs in real time and is awaited with
// WaitFor or DrainFor, while the reconnect delay follows the manual clock and moves only through
// the app's Step calls. A reconnect test therefore needs both: step the clock, then wait for the
// socket.
class WebsocketManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The listener list is static and outlives a manager, so it is emptied on both sides of a
        // test.
        WebsocketManager::ClearAllListeners();
        socketObject = GameObject::Create("GameSocket");
        manager = socketObject->AddComponent<WebsocketManager>();
        overlay = GameObject::Create("NoInternetUI");
        // The overlay starts hidden, so finding it active later proves that the manager switched
        // it on.
        overlay->SetActive(false);
        manager->NoInternetUI = overlay;
        manager->OnConnected.AddListener([this] { ++connectedEvents; });
        manager->OnDisconnected.AddListener([this] { ++disconnectedEvents; });
    }
    void TearDown() override { WebsocketManager::ClearAllListeners(); }

    // Connects and waits for the open notification (watchdog: 5 s of real time).
    void ConnectAndWait(WebsocketManager* socket = nullptr) {
        WebsocketManager* target = socket ? socket : manager;
        target->ConnectToWebsocketServer(server.Url());
        // A failed ASSERT leaves this helper but not the calling test, which carries on with a
        // socket that is not open. The log is printed to show why.
        ASSERT_TRUE(WaitFor([&] { return target->IsOpen(); })) << log.Dump();
    }

    // Members are destroyed in reverse order, so the app is there before the server and the log
    // and outlasts them both. The object pointers below are plain and do not own what they point
    // to.
    TestApp app;
    LogRecorder log;
    TestWebSocketServer server;
    GameObject* socketObject = nullptr;
    GameObject* overlay = nullptr;
    WebsocketManager* manager = nullptr;
    int connectedEvents = 0;
    int disconnectedEvents = 0;
};

// An outgoing frame is an array of the event name and the record as a nested object. An event
// without a record still carries an empty object, so the array has two elements in all three
// frames.
TEST_F(WebsocketManagerTest, SendsTwoElementFramesWithNestedRecords) {
    ConnectAndWait();
    manager->EmitEvent("MovePawn", MovePawn(2));
    manager->EmitEvent("RollDice");
    Init init;
    init.user_id = "7";
    init.room_id = "0";
    init.room_size = 2;
    manager->EmitEvent("Init", init);

    // Waiting for the count first lets the comparison check the order of sending as well as the
    // contents.
    ASSERT_TRUE(WaitFor([&] { return server.Received(0).size() == 3; }));
    EXPECT_EQ(
        server.Received(0),
        (std::vector<std::string>{
            R"(["MovePawn",{"pawnId":2}])",
            R"(["RollDice",{}])",
            R"(["Init",{"user_id":"7","room_id":"0","token":null,"socket_url":null,"room_size":2,"client_seed":null}])",
        }));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, R"(DataToSend : ["MovePawn",{"pawnId":2}])"));
}

// An event is dropped both before any connection is asked for and while one is still being opened.
// Callers must wait for IsOpen() before they emit.
TEST_F(WebsocketManagerTest, EventsEmittedBeforeOpenAreDroppedNotQueued) {
    manager->EmitEvent("RollDice");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Socket is not connected."));
    manager->ConnectToWebsocketServer(server.Url());
    manager->EmitEvent("LeaveGame");  // still connecting
    ASSERT_TRUE(WaitFor([&] { return manager->IsOpen(); }));

    manager->EmitEvent("MovePawn", MovePawn(1));
    ASSERT_TRUE(WaitFor([&] { return !server.Received(0).empty(); }));
    // The pause gives a wrongly queued RollDice or LeaveGame time to arrive; without it the
    // single-element comparison could pass too early.
    DrainFor(50ms);
    EXPECT_EQ(server.Received(0), std::vector<std::string>{R"(["MovePawn",{"pawnId":1}])"});
}

// Registering without an open connection logs an error and stores nothing, so handlers have to be
// registered after connecting. Unregistering in that state also logs an error, with a different
// text.
TEST_F(WebsocketManagerTest, RegisterAndUnregisterNeedAConnection) {
    int calls = 0;
    manager->RegisterEvent<Chat>("Chat", [&](const Chat&) { ++calls; });
    EXPECT_TRUE(log.Contains(LogLevel::Error, "RegisterEvent : Chat Socket is not connected or null."));
    manager->UnregisterEvent("Chat");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "UnregisterEvent : Chat Socket is null."));
    EXPECT_FALSE(manager->events.Contains("Chat"));

    ConnectAndWait();
    manager->RegisterEvent<Chat>("Chat", [&](const Chat&) { ++calls; });
    EXPECT_TRUE(manager->events.Contains("Chat"));
    manager->UnregisterEvent("Chat");
    EXPECT_FALSE(manager->events.Contains("Chat"));
    EXPECT_TRUE(log.Contains(LogLevel::Plain, "UnregisterEvent : Chat"));
}

// Inbound frames differ from outbound ones: the second element must be a string that itself holds
// the record's JSON. A nested object, as the client sends, is rejected here.
TEST_F(WebsocketManagerTest, InboundFramesOfTheWrongShapeNeverReachTheCallback) {
    ConnectAndWait();
    std::vector<Chat> received;
    manager->RegisterEvent<Chat>("Chat", [&](const Chat& chat) { received.push_back(chat); });

    struct Case {
        const char* frame;
        const char* errorLine;  // nullptr: dropped without an error line
    };
    // The cases fall into three groups. Empty or null data logs one error, the text "null" parses
    // but yields no record and logs another, and the remaining shapes are dropped with no error
    // line.
    const Case cases[] = {
        {R"(["Chat",""])", "Event: Chat Data is empty "},
        {R"(["Chat",null])", "Event: Chat Data is empty "},
        {R"(["Chat","null"])", "Event:Chat parsedData is null"},
        {R"(["Chat",{"index":1}])", nullptr},
        {R"(["Chat"])", nullptr},
        {R"({"Chat":"{}"})", nullptr},
        {"not json at all", nullptr},
        {R"(["Chat","{\"index\":"])", nullptr},
        {R"(["Chat","[1,2]"])", nullptr},
        {R"(["Unknown","{\"index\":1}"])", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        // Clearing first keeps the arrival line of the previous case from satisfying the wait
        // below.
        log.Clear();
        server.Send(0, c.frame);
        // Proving that a callback did not run needs a sign that the frame arrived, and this log
        // line is that sign.
        ASSERT_TRUE(WaitFor([&] { return log.Contains("OnMessageReceived : "); }));
        EXPECT_TRUE(received.empty());
        if (c.errorLine)
            EXPECT_TRUE(log.Contains(LogLevel::Error, c.errorLine)) << log.Dump();
        else
            EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Dump();
    }

    // A good frame after all the bad ones shows that the handler is still registered and the
    // connection still works.
    server.Send(0, R"(["Chat","{\"index\":3,\"playerId\":1,\"toPlayerId\":2}"])");
    ASSERT_TRUE(WaitFor([&] { return !received.empty(); }));
    EXPECT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].index, 3);
    EXPECT_EQ(received[0].toPlayerId, 2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, R"(eventName :Chat data : {"index":3,)"));
}

// The delay is bracketed: at 0.9 s on the manual clock there is still one accepted connection, and
// at 1.1 s the second is made.
TEST_F(WebsocketManagerTest, ACloseReconnectsAfterOneSecondAndKeepsTheHandlers) {
    ConnectAndWait();
    int chats = 0;
    manager->RegisterEvent<Chat>("Chat", [&](const Chat&) { ++chats; });

    server.Close(0);
    ASSERT_TRUE(WaitFor([&] { return disconnectedEvents == 1; }));
    EXPECT_TRUE(log.Contains("OnDisonnect"));
    EXPECT_TRUE(overlay->ActiveSelf());

    app.StepSeconds(0.9);
    DrainFor(50ms);
    EXPECT_EQ(server.AcceptedCount(), 1);

    app.StepSeconds(0.2);
    ASSERT_TRUE(WaitFor([&] { return manager->IsOpen(); })) << log.Dump();
    EXPECT_EQ(server.AcceptedCount(), 2);
    // The count includes the first connection, so 2 means that the reconnect raised the event
    // once.
    EXPECT_EQ(connectedEvents, 2);
    EXPECT_FALSE(overlay->ActiveSelf());
    EXPECT_TRUE(log.Contains(LogLevel::Plain, "OnConnect : Open"));

    // Index 1 is the second connection. The handler was registered on the first and was not
    // registered again.
    server.Send(1, R"(["Chat","{\"index\":1}"])");
    EXPECT_TRUE(WaitFor([&] { return chats == 1; }));
}

// HardDisconnect clears shouldReconnect, which governs what happens after a close. The three
// accepted connections are the first one, the owner's second one and the one made after the error.
TEST_F(WebsocketManagerTest, AfterHardDisconnectACloseStaysClosedButAnErrorReconnects) {
    ConnectAndWait();
    manager->HardDisconnect();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "HardDisconnect executed"));
    ASSERT_TRUE(WaitFor([&] { return disconnectedEvents == 1; }));
    // Three seconds is well past the one-second delay, so a pending reconnect would have shown up
    // by now.
    app.StepSeconds(3);
    DrainFor(50ms);
    EXPECT_EQ(server.AcceptedCount(), 1);
    EXPECT_FALSE(overlay->ActiveSelf());

    // The owner connects again; the flag stays cleared, yet a broken connection still comes back.
    ConnectAndWait();
    server.Drop(1);
    ASSERT_TRUE(WaitFor([&] { return log.Contains("OnError : error: "); }));
    EXPECT_TRUE(overlay->ActiveSelf());
    app.StepSeconds(1.1);
    ASSERT_TRUE(WaitFor([&] { return manager->IsOpen(); })) << log.Dump();
    EXPECT_EQ(server.AcceptedCount(), 3);
    EXPECT_FALSE(manager->shouldReconnect);
}

// While the device is offline the elapsed delay leads to no attempt at all. Once the network
// returns, a single frame is enough to start one.
TEST_F(WebsocketManagerTest, OfflineDeviceHoldsTheOverlayAndMakesExactlyOneAttemptOnceBack) {
    ConnectAndWait();
    Device::SetNetworkOverride(false);
    server.Close(0);
    ASSERT_TRUE(WaitFor([&] { return disconnectedEvents == 1; }));

    app.StepSeconds(5);
    DrainFor(50ms);
    EXPECT_EQ(server.AcceptedCount(), 1);
    EXPECT_TRUE(overlay->ActiveSelf());

    Device::SetNetworkOverride(true);
    app.StepFrames(1);
    ASSERT_TRUE(WaitFor([&] { return manager->IsOpen(); })) << log.Dump();
    // More time passes after the reconnect to catch a second attempt left over from the offline
    // period; the total must stay at 2.
    app.StepSeconds(3);
    DrainFor(50ms);
    EXPECT_EQ(server.AcceptedCount(), 2);
    EXPECT_FALSE(overlay->ActiveSelf());
}

// The call is ignored before the address is stored, so socketURL still names the server in use.
TEST_F(WebsocketManagerTest, ConnectingWhileOpenKeepsTheOldConnection) {
    ConnectAndWait();
    TestWebSocketServer other;
    manager->ConnectToWebsocketServer(other.Url());
    DrainFor(50ms);
    EXPECT_EQ(other.AcceptedCount(), 0);
    EXPECT_EQ(manager->socketURL, server.Url());
    EXPECT_TRUE(manager->IsOpen());
}

// With two managers alive, one listener hears both: two connects, one from each socket. Closing
// the lobby socket then gives a single disconnect, as the other stays open.
TEST_F(WebsocketManagerTest, SharedListenersHearEveryLiveSocket) {
    CountingListener both, removed;
    WebsocketManager::AddNetworkListener(&both);
    WebsocketManager::AddNetworkListener(&removed);
    WebsocketManager::RemoveListener(&removed);
    auto* lobby = GameObject::Create("LobbySocket")->AddComponent<WebsocketManager>();

    ConnectAndWait();
    ConnectAndWait(lobby);
    EXPECT_EQ(both.connects, 2);
    EXPECT_EQ(removed.connects, 0);

    lobby->HardDisconnect();
    ASSERT_TRUE(WaitFor([&] { return both.disconnects == 1; }));
}

// The same value travels both ways, out in Init and in with VERIFIED, so both logging paths are
// covered.
TEST_F(WebsocketManagerTest, CredentialsNeverReachTheLog) {
    const std::string secret = "gT0k3n-9f8e7d";
    ConnectAndWait();
    int verified = 0;
    manager->RegisterEvent<UserVerified>("VERIFIED", [&](const UserVerified& v) {
        EXPECT_EQ(v.token, secret);
        ++verified;
    });
    Init init;
    init.token = secret;
    manager->EmitEvent("Init", init);
    server.Send(0, R"(["VERIFIED","{\"user_id\":7,\"success\":true,\"token\":\")" + secret + R"(\"}"])");

    ASSERT_TRUE(WaitFor([&] { return verified == 1 && server.Received(0).size() == 1; }));
    // The server must receive the real value: hiding it applies to the log and not to the frame.
    EXPECT_NE(server.Received(0)[0].find(secret), std::string::npos);
    for (const auto& [level, line] : log.Lines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    // These lines prove that both events were logged, so the loop above did not pass merely
    // because nothing was written.
    EXPECT_TRUE(log.Contains("DataToSend : "));
    EXPECT_TRUE(log.Contains("eventName :VERIFIED"));
}

}  // namespace
