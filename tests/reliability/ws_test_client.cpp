// WsTestClient over Beast: asynchronous operations run for a bounded time on a private io_context.
#include "tests/reliability/ws_test_client.h"

#include <chrono>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

namespace Kelmir::Server::Testing {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::asio::ip::tcp;

// Turns Beast's asynchronous calls into blocking ones with a time limit. Connect, SendRaw and Next
// each start an operation whose handler sets a local done flag, and RunUntil drives the private
// io_context until then. A failure or time-out leaves open false, and SendRaw and Next refuse
// until a new Connect. The stream refers to io, so io is declared first and destroyed last.
struct WsTestClient::Impl {
    boost::asio::io_context io;
    std::optional<websocket::stream<beast::tcp_stream>> socket;
    bool open = false;

    // Runs the io_context until `done` or the limit; on the limit the socket is shut.
    bool RunUntil(const bool& done, int timeoutMs) {
        // A context that ran out of work in an earlier call stays stopped and would run nothing
        // without this.
        io.restart();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done && std::chrono::steady_clock::now() < deadline) io.run_one_until(deadline);
        if (done) return true;
        // The pending handler refers to done, ec and, in Next, the buffer on the caller's stack,
        // so it must finish before this returns.
        beast::get_lowest_layer(*socket).cancel();
        io.restart();
        while (!done) io.run_one();  // the cancelled handler still runs
        open = false;
        return false;
    }
};

WsTestClient::WsTestClient() : impl_(std::make_unique<Impl>()) {}

WsTestClient::~WsTestClient() {
    Close();
}

bool WsTestClient::Connect(uint16_t port, const std::string& path, int timeoutMs) {
    Close();
    impl_->socket.emplace(impl_->io);
    auto& stream = *impl_->socket;
    beast::error_code ec;
    bool done = false;
    tcp::endpoint endpoint(boost::asio::ip::make_address("127.0.0.1"), port);
    // One time limit spans both steps: done is set here only if the TCP connect fails, otherwise
    // by the handshake handler.
    beast::get_lowest_layer(stream).async_connect(endpoint, [&](beast::error_code e) {
        ec = e;
        if (ec) {
            done = true;
            return;
        }
        stream.async_handshake("127.0.0.1", path, [&](beast::error_code e2) {
            ec = e2;
            done = true;
        });
    });
    if (!impl_->RunUntil(done, timeoutMs) || ec) return false;
    stream.text(true);
    impl_->open = true;
    return true;
}

bool WsTestClient::Emit(const std::string& name, const nlohmann::json& data) {
    return SendRaw(nlohmann::json::array({name, data}).dump());
}

bool WsTestClient::SendRaw(const std::string& text, bool binary) {
    if (!impl_->open) return false;
    beast::error_code ec;
    bool done = false;
    // Set on each send, so a text frame after a binary one is text again.
    impl_->socket->binary(binary);
    impl_->socket->async_write(boost::asio::buffer(text), [&](beast::error_code e, size_t) {
        ec = e;
        done = true;
    });
    if (!impl_->RunUntil(done, 5000) || ec) {
        impl_->open = false;
        return false;
    }
    return true;
}

std::optional<std::pair<std::string, nlohmann::json>> WsTestClient::Next(int timeoutMs) {
    if (!impl_->open) return std::nullopt;
    beast::flat_buffer buffer;
    beast::error_code ec;
    bool done = false;
    impl_->socket->async_read(buffer, [&](beast::error_code e, size_t) {
        ec = e;
        done = true;
    });
    if (!impl_->RunUntil(done, timeoutMs) || ec) {
        impl_->open = false;
        return std::nullopt;
    }
    // Parses without exceptions: a frame that is not JSON, or not a pair led by a string, comes
    // back whole under an empty name.
    auto frame = nlohmann::json::parse(beast::buffers_to_string(buffer.data()), nullptr, false);
    if (!frame.is_array() || frame.size() != 2 || !frame[0].is_string()) return std::make_pair("", frame);
    nlohmann::json data = frame[1];
    // A payload sent as JSON text is decoded a second time; one sent as a plain object is kept as
    // it is.
    if (data.is_string()) data = nlohmann::json::parse(data.get<std::string>(), nullptr, false);
    return std::make_pair(frame[0].get<std::string>(), std::move(data));
}

bool WsTestClient::Open() const {
    return impl_->open;
}

void WsTestClient::Close() {
    if (!impl_->socket) return;
    beast::error_code ec;
    // Ends the TCP connection without a WebSocket close frame.
    beast::get_lowest_layer(*impl_->socket).socket().close(ec);
    impl_->socket.reset();
    impl_->open = false;
}

}  // namespace Kelmir::Server::Testing
