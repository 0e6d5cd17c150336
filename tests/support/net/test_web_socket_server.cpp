// The loopback WebSocket test server on Boost.Beast; all socket work runs on the server's thread.
#include "tests/support/net/test_web_socket_server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Kelmir::Testing {
namespace {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
}  // namespace

struct TestWebSocketServer::Impl {
    struct Connection : std::enable_shared_from_this<Connection> {
        explicit Connection(tcp::socket socket) : ws(std::move(socket)) {}

        websocket::stream<beast::tcp_stream> ws;
        beast::flat_buffer buffer;
        http::request<http::string_body> upgrade;
        // The front text stays here until its write completes, because the write only refers to
        // its bytes; push_back on a deque leaves that reference valid.
        std::deque<std::string> outbox;
        // A Beast stream allows one write at a time; while this is set, new texts only join the
        // outbox.
        bool writing = false;
        bool closeAfterWrites = false;
        // Until the upgrade answer is written the stream takes no other operation: work for the
        // connection waits here and runs once the handshake is done.
        bool handshaking = true;
        std::vector<std::function<void()>> deferred;
        websocket::close_reason closeReason;
        // Guarded by the server's mutex.
        std::string target;
        std::vector<std::string> received;
        bool open = false;
        int closeCode = 0;
    };

    Impl() : acceptor(ioc, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
        port = acceptor.local_endpoint().port();
        Accept();
        thread = std::thread([this] { ioc.run(); });
    }

    ~Impl() {
        ioc.stop();
        if (thread.joinable()) thread.join();
    }

    void Accept() {
        acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
            if (ec) return;
            // Both flags are read as each connection is accepted, so a change does not touch
            // earlier ones. Refusing wins when both are set.
            if (refuse) {
                beast::error_code ignored;
                socket.close(ignored);
            } else if (stall) {
                // Storing the socket keeps it open; letting it go would close it and end the
                // stall.
                stalled.push_back(std::make_shared<tcp::socket>(std::move(socket)));
            } else {
                Upgrade(std::make_shared<Connection>(std::move(socket)));
            }
            Accept();
        });
    }

    void Upgrade(std::shared_ptr<Connection> connection) {
        // The upgrade request is read here, not by async_accept, so that its target can be
        // recorded before the handshake is answered.
        http::async_read(connection->ws.next_layer(), connection->buffer, connection->upgrade,
                         [this, connection](beast::error_code ec, std::size_t) {
                             if (ec) return;
                             connection->ws.set_option(
                                 websocket::stream_base::timeout::suggested(beast::role_type::server));
                             connection->ws.read_message_max(64 * 1024 * 1024);
                             // Registered before the answer goes out, so a client that has seen
                             // its connection open always finds it counted here and can act on it.
                             const bool upgrade = websocket::is_upgrade(connection->upgrade);
                             // A plain HTTP request gets no number; async_accept rejects it below.
                             if (upgrade) {
                                 std::lock_guard lock(mutex);
                                 connection->target = std::string(connection->upgrade.target());
                                 connection->open = true;
                                 // The position in this list is the connection's number. Entries
                                 // are not removed on close, so numbers stay valid and received
                                 // texts can still be read afterwards.
                                 connections.push_back(connection);
                             }
                             connection->ws.async_accept(
                                 connection->upgrade, [this, connection](beast::error_code ec) {
                                     connection->handshaking = false;
                                     // Moved out first so that a failed handshake drops the
                                     // waiting work along with this local, while a successful one
                                     // runs it in the order it was posted.
                                     auto deferred = std::move(connection->deferred);
                                     connection->deferred.clear();
                                     if (ec) {
                                         std::lock_guard lock(mutex);
                                         connection->open = false;
                                         return;
                                     }
                                     // Each message is taken as the buffer's whole content, so
                                     // bytes left from the upgrade would be put in front of the
                                     // first one.
                                     connection->buffer.consume(connection->buffer.size());
                                     Read(connection);
                                     for (auto& work : deferred) work();
                                 });
                         });
    }

    // Keeps one read pending for as long as the connection lasts. Beast handles pings and close
    // frames inside a read, so without it a client's close would go unanswered and unnoticed.
    void Read(std::shared_ptr<Connection> connection) {
        connection->ws.async_read(connection->buffer, [this, connection](beast::error_code ec, std::size_t) {
            std::lock_guard lock(mutex);
            if (ec) {
                connection->open = false;
                // Only a completed close handshake carries a code; a connection that was cut
                // leaves closeCode at 0.
                if (ec == websocket::error::closed) connection->closeCode = connection->ws.reason().code;
                return;
            }
            connection->received.push_back(beast::buffers_to_string(connection->buffer.data()));
            connection->buffer.consume(connection->buffer.size());
            // Starting the next read under the lock cannot deadlock, because Asio does not run a
            // completion handler inside the call that starts the operation.
            Read(connection);
        });
    }

    // Sends the outbox one text at a time, each completion starting the next. With "a" and "b"
    // queued, "a" is written and popped, then "b", and the empty outbox clears `writing`. Call it
    // only while `writing` is false or from its own completion.
    void Write(std::shared_ptr<Connection> connection) {
        if (connection->outbox.empty()) {
            connection->writing = false;
            // A close requested during a write was held back until here, so texts queued ahead of
            // it go out first.
            if (connection->closeAfterWrites) StartClose(connection);
            return;
        }
        connection->writing = true;
        connection->ws.text(true);
        connection->ws.async_write(asio::buffer(connection->outbox.front()),
                                   [this, connection](beast::error_code ec, std::size_t) {
                                       connection->outbox.pop_front();
                                       if (ec) {
                                           connection->writing = false;
                                           return;
                                       }
                                       Write(connection);
                                   });
    }

    void StartClose(std::shared_ptr<Connection> connection) {
        connection->closeAfterWrites = false;
        connection->ws.async_close(connection->closeReason, [connection](beast::error_code) {});
    }

    // Returns null for a number not given out. The shared_ptr keeps the connection alive after the
    // lock is released.
    std::shared_ptr<Connection> Find(int id) {
        std::lock_guard lock(mutex);
        if (id < 0 || id >= static_cast<int>(connections.size())) return nullptr;
        return connections[static_cast<size_t>(id)];
    }

    // Runs on the server thread for one connection, when it exists.
    template <typename Work>
    void OnConnection(int id, Work work) {
        auto connection = Find(id);
        // An unknown number is ignored without an error.
        if (!connection) return;
        // Streams are not thread-safe, so work is handed to the server thread. It runs after this
        // call returns, hence the work is captured by copy; calls made from one thread keep their
        // order.
        asio::post(ioc, [connection, work] {
            if (connection->handshaking) {
                connection->deferred.emplace_back([connection, work] { work(connection); });
            } else {
                work(connection);
            }
        });
    }

    asio::io_context ioc{1};
    tcp::acceptor acceptor;
    int port = 0;
    std::thread thread;
    // Atomic because a test thread sets the flags while the server thread reads them without the
    // mutex.
    std::atomic<bool> refuse{false};
    std::atomic<bool> stall{false};
    std::vector<std::shared_ptr<tcp::socket>> stalled;  // server thread only
    mutable std::mutex mutex;
    std::vector<std::shared_ptr<Connection>> connections;
};

TestWebSocketServer::TestWebSocketServer() : impl(std::make_unique<Impl>()) {}
TestWebSocketServer::~TestWebSocketServer() = default;

int TestWebSocketServer::Port() const {
    return impl->port;
}

std::string TestWebSocketServer::Url(const std::string& path) const {
    return "ws://127.0.0.1:" + std::to_string(impl->port) + path;
}

int TestWebSocketServer::AcceptedCount() const {
    std::lock_guard lock(impl->mutex);
    // Includes closed connections, since the list only grows.
    return static_cast<int>(impl->connections.size());
}

int TestWebSocketServer::ConnectionCount() const {
    std::lock_guard lock(impl->mutex);
    int count = 0;
    for (const auto& connection : impl->connections) count += connection->open ? 1 : 0;
    return count;
}

bool TestWebSocketServer::IsOpen(int connection) const {
    // Find locks the same non-recursive mutex, so it has to finish before the lock below is taken.
    // The other per-connection getters follow the same order.
    auto found = impl->Find(connection);
    std::lock_guard lock(impl->mutex);
    return found && found->open;
}

std::string TestWebSocketServer::Target(int connection) const {
    auto found = impl->Find(connection);
    std::lock_guard lock(impl->mutex);
    return found ? found->target : std::string();
}

std::vector<std::string> TestWebSocketServer::Received(int connection) const {
    auto found = impl->Find(connection);
    std::lock_guard lock(impl->mutex);
    return found ? found->received : std::vector<std::string>();
}

int TestWebSocketServer::CloseCodeReceived(int connection) const {
    auto found = impl->Find(connection);
    std::lock_guard lock(impl->mutex);
    return found ? found->closeCode : 0;
}

void TestWebSocketServer::Send(int connection, const std::string& text) {
    impl->OnConnection(connection, [this, text](const std::shared_ptr<Impl::Connection>& c) {
        c->outbox.push_back(text);
        // When a write is running, its completion picks up the new text; starting another here
        // would overlap two writes.
        if (!c->writing) impl->Write(c);
    });
}

void TestWebSocketServer::SendToAll(const std::string& text) {
    for (int i = 0; i < AcceptedCount(); ++i) {
        // A connection counts as open from just before its handshake is answered, so one in that
        // state is included and its text waits in `deferred`.
        if (IsOpen(i)) Send(i, text);
    }
}

void TestWebSocketServer::Close(int connection, int code, const std::string& reason) {
    impl->OnConnection(connection, [this, code, reason](const std::shared_ptr<Impl::Connection>& c) {
        // Stored in the connection because the close may start only after the outbox has drained.
        c->closeReason = websocket::close_reason(static_cast<websocket::close_code>(code), reason);
        // After Send "bye" and then Close, the client receives "bye" before the close frame.
        if (c->writing) {
            c->closeAfterWrites = true;
        } else {
            impl->StartClose(c);
        }
    });
}

// Acts on the TCP socket beneath the WebSocket layer, so texts still queued are lost. The pending
// read then fails and marks the connection closed, which happens on the server thread, so IsOpen
// may still be true right after this returns.
void TestWebSocketServer::Drop(int connection) {
    impl->OnConnection(connection, [](const std::shared_ptr<Impl::Connection>& c) {
        beast::error_code ignored;
        beast::get_lowest_layer(c->ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(c->ws).socket().close(ignored);
    });
}

// Connections already open carry on; only later ones are turned away, until this is set back to
// false.
void TestWebSocketServer::SetRefuseConnections(bool refuse) {
    impl->refuse = refuse;
}
void TestWebSocketServer::SetStallHandshakes(bool stall) {
    impl->stall = stall;
}

}  // namespace Kelmir::Testing
