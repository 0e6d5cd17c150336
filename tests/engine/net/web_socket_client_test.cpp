/*
 * Runs WebSocketClient against TestWebSocketServer objects and checks what it reports through its
 * callbacks, its state and its return values. Most tests pair a client with a Recorder, which
 * turns callbacks into text lines, so a connection's whole life can be compared as one list.
 * Callbacks are expected on the test's own thread while it waits in WaitFor, so results are read
 * only after such a wait. The message limit and connect timeout are static settings shared by the
 * tests, and the fixture puts them back after each one.
 */
#include "engine/net/web_socket_client.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/net/net_settings.h"
#include "tests/support/net/test_web_socket_server.h"
#include "tests/support/net/wait_for.h"

using Kelmir::Engine::Log;
using Kelmir::Engine::Net::NetSettings;
using Kelmir::Engine::Net::WebSocketClient;
using Kelmir::Engine::Net::WebSocketState;
using Kelmir::Testing::DrainFor;
using Kelmir::Testing::TestWebSocketServer;
using Kelmir::Testing::WaitFor;

namespace {

// Records every notification of one client as a line, with the thread it arrived on.
struct Recorder {
    // The handlers capture this object and the client by address, so a Recorder must stay where it
    // was built and be alive whenever callbacks are drained.
    explicit Recorder(WebSocketClient& client) {
        // The state is read inside the callback, so "open Open" also proves that the client
        // already counts as open when onOpen runs.
        client.onOpen = [this, &client] { Add(std::string("open ") + ToString(client.State())); };
        client.onMessage = [this](const std::string& text) { Add("message " + text); };
        client.onClose = [this](int code, const std::string& reason) {
            Add("close " + std::to_string(code) + " " + reason);
        };
        client.onError = [this](const std::string& error) {
            // The error's wording is kept out of the event line, so tests can compare event lists
            // exactly without depending on it.
            Add("error");
            lastError = error;
        };
    }
    void Add(std::string line) {
        events.push_back(std::move(line));
        threads.push_back(std::this_thread::get_id());
    }
    // Looks only at the last event. A message whose text is "close" is stored as "message close",
    // so it cannot be taken for the end.
    bool Ended() const {
        return !events.empty() && (events.back().starts_with("close") || events.back() == "error");
    }

    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    std::string lastError;
};

class WebSocketClientTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetConsole(false); }
    void TearDown() override {
        NetSettings::SetMaxWebSocketMessageBytes(4 * 1024 * 1024);
        NetSettings::SetWebSocketConnectTimeout(std::chrono::seconds(10));
    }

    // Connects and waits for onOpen and for the server to count the connection.
    void Open(WebSocketClient& client, Recorder& recorder, const std::string& path = "/") {
        ASSERT_TRUE(client.Connect(server.Url(path)));
        EXPECT_EQ(client.State(), WebSocketState::Connecting);
        // The two sides finish the handshake independently. Tests address the connection as index
        // 0 on the server, so both must be ready before they go on.
        ASSERT_TRUE(WaitFor([&] { return !recorder.events.empty() && server.AcceptedCount() > 0; }));
        ASSERT_EQ(recorder.events.front(), "open Open");
    }

    // Each test gets a new fixture and so a new server, which is why connection indexes start at
    // 0. As a member it outlives the clients local to the test bodies.
    TestWebSocketServer server;
};

TEST_F(WebSocketClientTest, EventsArriveInOrderOnTheDrainingThread) {
    WebSocketClient client;
    Recorder recorder(client);
    Open(client, recorder, "/lobby?room=7");
    EXPECT_EQ(server.Target(0), "/lobby?room=7");

    EXPECT_TRUE(client.Send("one"));
    EXPECT_TRUE(client.Send("two"));
    EXPECT_TRUE(client.Send(R"(["MovePawn",{"pawnId":2}])"));
    ASSERT_TRUE(WaitFor([&] { return server.Received(0).size() == 3; }));
    EXPECT_EQ(server.Received(0), (std::vector<std::string>{"one", "two", R"(["MovePawn",{"pawnId":2}])"}));

    // Twenty messages and the close go out back to back, so the close has to wait its turn behind
    // them: 22 events in all, counting the open.
    for (int i = 0; i < 20; ++i) server.Send(0, "m" + std::to_string(i));
    server.Close(0, 1000, "bye");
    ASSERT_TRUE(WaitFor([&] { return recorder.Ended(); }));

    std::vector<std::string> expected{"open Open"};
    for (int i = 0; i < 20; ++i) expected.push_back("message m" + std::to_string(i));
    expected.push_back("close 1000 bye");
    EXPECT_EQ(recorder.events, expected);
    for (auto id : recorder.threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(client.State(), WebSocketState::Closed);
    EXPECT_FALSE(client.Send("late"));
}

TEST_F(WebSocketClientTest, SendBeforeOpenIsRefusedAndNeverSentLater) {
    WebSocketClient client;
    Recorder recorder(client);
    ASSERT_TRUE(client.Connect(server.Url()));
    // No callback has been drained yet, so the client is not open. The exact match on the server's
    // list below shows that this text was refused, not held back for later.
    EXPECT_FALSE(client.Send("too early"));
    ASSERT_TRUE(WaitFor([&] { return !recorder.events.empty(); }));
    EXPECT_TRUE(client.Send("after open"));
    ASSERT_TRUE(WaitFor([&] { return !server.Received(0).empty(); }));
    EXPECT_EQ(server.Received(0), std::vector<std::string>{"after open"});
    EXPECT_FALSE(client.Connect(server.Url())) << "one connection per object";
}

TEST_F(WebSocketClientTest, ClientCloseIsNormalAndEndsWithOnClose) {
    WebSocketClient client;
    Recorder recorder(client);
    Open(client, recorder);
    // Sent just before Close, this text must still reach the server ahead of the close frame.
    client.Send("last words");
    client.Close();
    EXPECT_EQ(client.State(), WebSocketState::Closing);
    EXPECT_FALSE(client.Send("after close"));
    ASSERT_TRUE(WaitFor([&] { return recorder.Ended(); }));
    // The line ends in a space because the Recorder writes the code, a space and then the reason,
    // which is empty here.
    EXPECT_EQ(recorder.events.back(), "close 1000 ");
    ASSERT_TRUE(WaitFor([&] { return server.ConnectionCount() == 0; }));
    EXPECT_EQ(server.Received(0), std::vector<std::string>{"last words"});
    EXPECT_EQ(server.CloseCodeReceived(0), 1000);
}

TEST_F(WebSocketClientTest, AbruptDropEndsWithOnError) {
    WebSocketClient client;
    Recorder recorder(client);
    Open(client, recorder);
    server.Drop(0);
    ASSERT_TRUE(WaitFor([&] { return recorder.Ended(); }));
    // The exact list also shows that a lost connection reports onError alone, without an onClose
    // beside it.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"open Open", "error"}));
    EXPECT_FALSE(recorder.lastError.empty());
    EXPECT_EQ(client.State(), WebSocketState::Closed);
}

TEST_F(WebSocketClientTest, FrameOverTheLimitIsDroppedAndFailsTheConnection) {
    NetSettings::SetMaxWebSocketMessageBytes(1024);
    std::vector<std::string> errors;
    // The sink copies each text, since a string_view need not outlive the call. It refers to the
    // local errors list, so it has to be removed before that list goes.
    int sink = Log::AddSink([&](Kelmir::Engine::LogLevel level, std::string_view text) {
        if (level == Kelmir::Engine::LogLevel::Error) errors.emplace_back(text);
    });
    WebSocketClient client;
    Recorder recorder(client);
    Open(client, recorder);
    // The limit is inclusive: 1024 bytes are delivered, 1025 fail the connection, and "after"
    // never reaches onMessage.
    server.Send(0, std::string(1024, 'a'));
    server.Send(0, std::string(1025, 'b'));
    server.Send(0, "after");
    ASSERT_TRUE(WaitFor([&] { return recorder.Ended(); }));
    Log::RemoveSink(sink);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"open Open", "message " + std::string(1024, 'a'), "error"}));
    EXPECT_EQ(recorder.lastError, "Message too large");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("1024"), std::string::npos);
}

TEST_F(WebSocketClientTest, DestroyedClientReceivesNothingMore) {
    // Declared outside the inner block so that it is still alive if a late callback were to run
    // after the client is gone.
    bool called = false;
    {
        WebSocketClient client;
        Recorder recorder(client);
        Open(client, recorder);
        client.onMessage = [&](const std::string&) { called = true; };
        client.onClose = [&](int, const std::string&) { called = true; };
        client.onError = [&](const std::string&) { called = true; };
        server.Send(0, "pending");
        // Let the frame reach the queue, undrained, before the client goes.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Only peeks at the queue, because WaitFor would run the pending callback while the client
        // still exists. The deadline keeps a lost frame from hanging the test.
        while (Kelmir::Engine::MainThreadQueue::Empty() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_FALSE(Kelmir::Engine::MainThreadQueue::Empty());
    }
    ASSERT_TRUE(WaitFor([&] { return server.ConnectionCount() == 0; }));
    // Gives the queued message, and whatever the closing added, a chance to run, so that the check
    // below means something.
    DrainFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(called);
    EXPECT_EQ(server.CloseCodeReceived(0), 1000) << "a destroyed client closes normally";
}

TEST_F(WebSocketClientTest, ConnectFailuresEndWithOnError) {
    TestWebSocketServer refusing;
    refusing.SetRefuseConnections(true);
    TestWebSocketServer stalling;
    stalling.SetStallHandshakes(true);
    // Keeps the stalled handshake case short, as it ends only when this time runs out.
    NetSettings::SetWebSocketConnectTimeout(std::chrono::milliseconds(200));

    struct Case {
        const char* what;
        std::string url;
    } cases[] = {
        {"tls to a plain server", "wss://127.0.0.1:" + std::to_string(server.Port()) + "/"},
        {"refused upgrade", refusing.Url()},
        {"handshake time-out", stalling.Url()},
        {"bad scheme", "http://127.0.0.1/"},
        {"no host", "ws:///path"},
        {"clear text to another machine", "ws://192.0.2.1/game"},
    };
    for (const auto& c : cases) {
        WebSocketClient client;
        Recorder recorder(client);
        // Connect returns true even for a malformed URL; the failure arrives later as an event, so
        // callers have one path to handle.
        ASSERT_TRUE(client.Connect(c.url)) << c.what;
        ASSERT_TRUE(WaitFor([&] { return recorder.Ended(); })) << c.what;
        EXPECT_EQ(recorder.events, std::vector<std::string>{"error"}) << c.what;
        EXPECT_FALSE(recorder.lastError.empty()) << c.what;
        EXPECT_EQ(client.State(), WebSocketState::Closed) << c.what;
    }
    // The TLS case does use this server's port, yet a failed handshake must not count as an
    // accepted connection.
    EXPECT_EQ(server.AcceptedCount(), 0);
}

TEST_F(WebSocketClientTest, CloseWhileConnectingEndsWithOnClose) {
    // With the handshake held back, the client cannot open before Close is called.
    server.SetStallHandshakes(true);
    WebSocketClient client;
    Recorder recorder(client);
    ASSERT_TRUE(client.Connect(server.Url()));
    client.Close();
    ASSERT_TRUE(WaitFor([&] { return recorder.Ended(); }));
    EXPECT_EQ(recorder.events.size(), 1u);
    // 1006 is the standard code for a connection that ended without a close frame. Only the prefix
    // is compared, so the reason is free.
    EXPECT_TRUE(recorder.events[0].starts_with("close 1006")) << recorder.events[0];
}

}  // namespace
