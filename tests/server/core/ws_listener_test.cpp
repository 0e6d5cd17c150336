// WebSocket side of the listener: frames reach the endpoint on the service thread, and a message
// over the size limit or a flood closes the connection.
#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include "server/net/http_listener.h"

namespace Kelmir::Server {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = boost::asio::ip::tcp;

// Runs a real HttpListener on loopback and checks which thread calls its endpoint and when it
// drops a connection. The fixture registers one EchoEndpoint under /echo and starts the listener
// in the background; a test then connects with a blocking client, writes frames and waits for the
// endpoint's closed promise. Callbacks and test body run on different threads, so the set of
// thread ids is guarded by the endpoint's mutex and the end of the connection is signalled through
// the promise.
class EchoEndpoint : public WsEndpoint {
public:
    void OnOpen(const std::shared_ptr<WsConnection>&) override { Note(); }
    void OnText(const std::shared_ptr<WsConnection>& connection, std::string_view text) override {
        Note();
        connection->Send("echo:" + std::string(text));
    }
    void OnClose(const std::shared_ptr<WsConnection>&) override {
        Note();
        // Taken only after Note() has released the same mutex: std::mutex is not recursive, so
        // calling Note() under this lock would deadlock.
        std::lock_guard<std::mutex> lock(mutex);
        // A promise can be set once, so one endpoint object can see one connection close; a second
        // close would throw here.
        closed.set_value();
    }

    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::promise<void> closed;

private:
    void Note() {
        std::lock_guard<std::mutex> lock(mutex);
        threads.insert(std::this_thread::get_id());
    }
};

class WsListenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ListenerConfig config;
        // The oversized test sends 2048 bytes, twice this limit.
        config.maxMessageBytes = 1024;
        // The flood test tries 40 messages in a row, twice what one second allows.
        config.maxMessagesPerSecond = 20;
        listener = std::make_unique<HttpListener>(config);
        listener->AddEndpoint("/echo", endpoint);
        std::string error;
        ASSERT_TRUE(listener->Start(&error)) << error;
        listener->RunInBackground();
    }
    void TearDown() override { listener->Stop(); }

    // A blocking client whose reads give up after five seconds (the watchdog).
    std::unique_ptr<websocket::stream<tcp::socket>> Connect() {
        auto ws = std::make_unique<websocket::stream<tcp::socket>>(io);
        ws->next_layer().connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), listener->Port()));
        timeval tv{5, 0};
        ::setsockopt(ws->next_layer().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ws->handshake("127.0.0.1", "/echo");
        ws->text(true);
        return ws;
    }

    // A promise hands out its future once, so call this at most once per test.
    bool ClosedWithin(std::chrono::seconds limit) {
        return endpoint.closed.get_future().wait_for(limit) == std::future_status::ready;
    }

    boost::asio::io_context io;
    // Declared before the listener, so it is destroyed after the listener it is registered with.
    EchoEndpoint endpoint;
    std::unique_ptr<HttpListener> listener;
};

TEST_F(WsListenerTest, TextReachesTheEndpointOnTheServiceThread) {
    auto ws = Connect();
    ws->write(boost::asio::buffer(std::string("hello")));
    beast::flat_buffer buffer;
    ws->read(buffer);
    EXPECT_EQ(beast::buffers_to_string(buffer.data()), "echo:hello");

    std::promise<std::thread::id> serviceThread;
    // A task posted to the listener's scheduler reports the id of the service thread, the value
    // the endpoint's ids are compared with.
    listener->ServiceScheduler().Post([&] { serviceThread.set_value(std::this_thread::get_id()); });
    auto id = serviceThread.get_future().get();
    ws->close(websocket::close_code::normal);
    // Waiting for the close makes sure OnClose has noted its thread too before the set is read.
    ASSERT_TRUE(ClosedWithin(std::chrono::seconds(5)));
    std::lock_guard<std::mutex> lock(endpoint.mutex);
    // Equality with a one-element set: a callback on a second thread would add another id and
    // fail.
    EXPECT_EQ(endpoint.threads, std::set<std::thread::id>{id});
}

TEST_F(WsListenerTest, MessageOverTheLimitClosesTheConnection) {
    auto ws = Connect();
    ws->write(boost::asio::buffer(std::string(2048, 'x')));
    beast::flat_buffer buffer;
    beast::error_code ec;
    // The error_code overload turns the expected close into a value to check instead of an
    // exception.
    ws->read(buffer, ec);
    EXPECT_TRUE(ec) << "the server answered an oversized message";
    EXPECT_TRUE(ClosedWithin(std::chrono::seconds(5)));
}

TEST_F(WsListenerTest, FloodClosesTheConnection) {
    auto ws = Connect();
    beast::error_code ec;
    // Stops at the first write error, because the server may close the socket before all 40
    // messages are out.
    for (int i = 0; i < 40 && !ec; ++i) ws->write(boost::asio::buffer(std::string("spam")), ec);
    EXPECT_TRUE(ClosedWithin(std::chrono::seconds(5)));
}

}  // namespace
}  // namespace Kelmir::Server
