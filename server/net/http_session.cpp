/*
 * Serves one connection as a loop: read a request header first, check it, have it answered, write
 * the answer, then read again if the connection is kept alive. Socket work stays on the
 * connection's strand, while the handler runs on the service strand and its answer is posted back.
 * Each pending step holds a shared pointer to the session, so a path that starts no further step
 * lets the session go, and its socket and slot with it. An upgrade instead hands both to a
 * WebSocket session and ends the loop here.
 */
#include "server/net/http_session.h"

#include <boost/asio/post.hpp>
#include <chrono>
#include <optional>
#include <string_view>

#include "server/net/rate_window.h"
#include "server/net/ws_session.h"

namespace Kelmir::Server {

using Engine::Log;

namespace {

class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(tcp::socket socket, const ListenerState& owner, const asio::ip::address& peer,
                std::unique_ptr<ConnectionSlot> slot)
        : stream_(std::move(socket)),
          owner_(owner),
          rate_(owner.config.maxRequestsPerSecond),
          remote_(peer.to_string()),
          loopback_(peer.is_loopback()),
          slot_(std::move(slot)) {}

    // The header must arrive whole within the (short) header time-out, so a peer trickling bytes
    // cannot hold a connection for long; the body then has the idle time-out.
    void Read() {
        // A parser serves a single message, so each round builds a new one and sets its limits
        // again. buffer_ is kept, as it may already hold the first bytes of the next request.
        parser_.emplace();
        parser_->body_limit(owner_.config.maxBodyBytes);
        parser_->header_limit(16 * 1024);
        stream_.expires_after(std::chrono::milliseconds(owner_.config.headerTimeoutMs));
        http::async_read_header(
            stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, size_t) {
                if (ec) {
                    self->OnRead(ec);
                    return;
                }
                // Replaces the header deadline, which would otherwise still be running while a
                // large body arrives.
                self->stream_.expires_after(std::chrono::milliseconds(self->owner_.config.httpIdleMs));
                http::async_read(self->stream_, self->buffer_, *self->parser_,
                                 [self](beast::error_code ec2, size_t) { self->OnRead(ec2); });
            });
    }

private:
    // Every read ends here, failed or complete. The checks run from errors that get no answer to
    // those that do, and each early return leaves the connection closing, so parser_ is used below
    // only when it holds a whole request.
    void OnRead(beast::error_code ec) {
        if (ec == http::error::end_of_stream || ec == beast::error::timeout ||
            ec == asio::error::operation_aborted) {
            Shutdown();
            return;
        }
        // The rest of the body is still unread, so the connection cannot be used for another
        // request and is closed after the answer.
        if (ec == http::error::body_limit) {
            Reply(Plain(413, "{\"success\":false,\"msg\":\"Request too large\",\"err_code\":\"TOO_LARGE\"}"),
                  false);
            return;
        }
        // Whatever is left counts as malformed, including a header over the 16 KB limit set in
        // Read.
        if (ec) {
            Reply(
                Plain(400, "{\"success\":false,\"msg\":\"Malformed request\",\"err_code\":\"BAD_REQUEST\"}"),
                false);
            return;
        }
        // Only requests read whole are counted. The failed ones above need no counting, since they
        // end the connection anyway.
        if (!rate_.Allow()) {
            Log::Warning("Service: HTTP peer floods, closed");
            Reply(
                Plain(429, "{\"success\":false,\"msg\":\"Too many requests\",\"err_code\":\"RATE_LIMITED\"}"),
                false);
            return;
        }
        // Moves the message out of the parser, which must not be touched again until Read builds
        // the next one.
        http::request<http::string_body> request = parser_->release();
        std::string target(request.target());
        std::string path = target.substr(0, target.find('?'));

        if (websocket::is_upgrade(request)) {
            auto it = owner_.endpoints.find(path);
            if (it == owner_.endpoints.end()) {
                Reply(Plain(404, "{\"success\":false,\"msg\":\"No socket here\",\"err_code\":\"NOT_FOUND\"}"),
                      false);
                return;
            }
            // The WebSocket session takes the bare socket, so the deadline set for the body read
            // is cleared first.
            stream_.expires_never();
            // Must be worked out before the next statement moves the request away.
            std::string remote = ClientAddress(request);
            // From here the stream has no socket and slot_ is empty: neither Read nor Reply may be
            // called, and the session ends when this callback returns.
            StartWsSession(stream_.release_socket(), std::move(request), *it->second, owner_.config,
                           *owner_.service, std::move(remote), std::move(slot_));
            return;
        }

        HttpRequest req;
        req.method = std::string(request.method_string());
        req.path = path;
        size_t q = target.find('?');
        // A target of "/a?x=1" gives path "/a" and query "x=1"; without a '?' the query stays
        // empty.
        if (q != std::string::npos) req.query = target.substr(q + 1);
        req.contentType = std::string(request[http::field::content_type]);
        req.authorization = std::string(request[http::field::authorization]);
        req.origin = std::string(request[http::field::origin]);
        req.host = std::string(request[http::field::host]);
        req.body = std::move(request.body());
        req.remoteAddress = ClientAddress(request);
        // Through a proxy, trusted or not, the caller is never this machine itself.
        req.fromLoopback = loopback_ && !Proxied(request);

        // The answer is made on the service strand and written back on this connection's own.
        asio::post(*owner_.service, [self = shared_from_this(), req = std::move(req),
                                     keepAlive = request.keep_alive(), version = request.version()] {
            // Starts out as the 500 answer and is overwritten only when the handler returns one.
            // With no handler set, the 500 is what the peer gets. No new read starts before Reply
            // has written, so one connection has one request in work at a time and answers keep
            // their order.
            auto answer = std::make_shared<HttpResponse>(HttpResponse{
                500, "application/json",
                "{\"success\":false,\"msg\":\"Something went wrong\",\"err_code\":\"SERVER_ERROR\"}"});
            if (self->owner_.handler) Guarded("request", [&] { *answer = self->owner_.handler(req); });
            // stream_ may be used only on its own strand, so the reply is posted back instead of
            // being written from the service strand.
            asio::post(self->stream_.get_executor(),
                       [self, answer, keepAlive, version] { self->Reply(*answer, keepAlive, version); });
        });
    }

    // Whether a proxy passed the request on: any header a proxy adds to name the real caller.
    static bool Proxied(const http::request<http::string_body>& request) {
        // Field lookup ignores case, so the spelling a proxy uses does not matter.
        static constexpr std::string_view ProxyHeaders[] = {
            "Forwarded", "X-Forwarded-For", "X-Forwarded-Host", "X-Forwarded-Proto",
            "X-Real-IP", "X-Client-IP",     "True-Client-IP",   "Via"};
        for (std::string_view name : ProxyHeaders)
            if (request.find(beast::string_view(name.data(), name.size())) != request.end()) return true;
        return false;
    }

    // The caller's address: the peer's, or behind a trusted proxy the last X-Forwarded-For entry
    // (the one the proxy wrote; entries before it are the client's own say and count for nothing).
    std::string ClientAddress(const http::request<http::string_body>& request) const {
        if (!owner_.TrustsProxy(remote_)) return remote_;
        const auto header = request["X-Forwarded-For"];
        // A missing header gives an empty view, which fails to parse below and falls back to the
        // peer's address. For "a, b" the cut after the last comma leaves " b", trimmed to "b".
        std::string_view forwarded(header.data(), header.size());
        if (auto comma = forwarded.rfind(','); comma != std::string_view::npos)
            forwarded.remove_prefix(comma + 1);
        while (!forwarded.empty() && forwarded.front() == ' ') forwarded.remove_prefix(1);
        while (!forwarded.empty() && forwarded.back() == ' ') forwarded.remove_suffix(1);
        beast::error_code ec;
        auto address = asio::ip::make_address(std::string(forwarded), ec);
        if (ec) return remote_;
        // Brings a mapped IPv4 address to the plain form peers are given at accept, so one caller
        // has one spelling.
        if (address.is_v6() && address.to_v6().is_v4_mapped())
            address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
        return address.to_string();
    }

    static HttpResponse Plain(int status, std::string body) {
        return {status, "application/json", std::move(body)};
    }

    // The default version, 11, means HTTP/1.1; it serves the error answers sent without a
    // request's own version.
    void Reply(const HttpResponse& answer, bool keepAlive, unsigned version = 11) {
        // The write runs on after this method returns and refers to the response, so the callback
        // shares ownership of it.
        auto response = std::make_shared<http::response<http::string_body>>(
            static_cast<http::status>(answer.status), version);
        response->set(http::field::server, "ludo-server");
        response->set(http::field::content_type, answer.contentType);
        response->set(http::field::cache_control, "no-store");
        // Every answer is what its type says; no browser may guess otherwise.
        response->set("X-Content-Type-Options", "nosniff");
        for (const auto& [name, value] : answer.headers) response->set(name, value);
        response->keep_alive(keepAlive);
        response->body() = answer.body;
        // Comes after the body is set, because the Content-Length is derived from it.
        response->prepare_payload();
        stream_.expires_after(std::chrono::milliseconds(owner_.config.writeTimeoutMs));
        http::async_write(stream_, *response,
                          [self = shared_from_this(), response, keepAlive](beast::error_code ec, size_t) {
                              if (ec || !keepAlive) {
                                  self->Shutdown();
                                  return;
                              }
                              self->Read();
                          });
    }

    // Closes only the sending side, so the peer sees the end of the answer; the socket itself
    // closes with the session. The error is ignored, as the connection may already be gone after a
    // time-out.
    void Shutdown() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    }

    beast::tcp_stream stream_;
    // A reference, not a copy: the listener's state must outlive every session.
    const ListenerState& owner_;
    RateWindow rate_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string remote_;
    bool loopback_ = false;
    std::unique_ptr<ConnectionSlot> slot_;  // moves to the socket session on an upgrade
};

}  // namespace

void StartHttpSession(tcp::socket socket, const ListenerState& owner, const asio::ip::address& peer,
                      std::unique_ptr<ConnectionSlot> slot) {
    // Read calls shared_from_this, which needs an owning shared pointer, so it cannot be started
    // from the constructor.
    std::make_shared<HttpSession>(std::move(socket), owner, peer, std::move(slot))->Read();
}

}  // namespace Kelmir::Server
