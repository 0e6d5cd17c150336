// Boost.Beast implementation of the service listener and the service-thread scheduler.
#include "server/core/http_listener.h"

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <thread>
#include <unordered_map>

#include "engine/core/log.h"
#include "server/core/log_value.h"

namespace Kelmir::Server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Engine::Log;

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string PercentDecode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out.push_back(' ');
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Counts events in the current one-second window; over the limit means the peer floods.
class RateWindow {
public:
    explicit RateWindow(int limit) : limit_(limit) {}
    bool Allow() {
        auto now = std::chrono::steady_clock::now();
        if (now - windowStart_ >= std::chrono::seconds(1)) {
            windowStart_ = now;
            count_ = 0;
        }
        return ++count_ <= limit_;
    }

private:
    int limit_;
    int count_ = 0;
    std::chrono::steady_clock::time_point windowStart_ = std::chrono::steady_clock::now();
};

// Work from outside must never take the service thread down.
template <typename F>
void Guarded(const char* what, F&& work) {
    try {
        work();
    } catch (const std::exception& e) {
        Log::Error(std::string("Service: ") + what + " failed: " + LogValue(e.what(), 200));
    } catch (...) {
        Log::Error(std::string("Service: ") + what + " failed");
    }
}

class AsioScheduler final : public Scheduler {
public:
    explicit AsioScheduler(asio::io_context& io) : io_(io) {}

    void Post(std::function<void()> work) override {
        asio::post(io_, [work = std::move(work)] { Guarded("posted work", work); });
    }

    TimerId After(int64_t milliseconds, std::function<void()> work) override {
        TimerId id = ++lastId_;
        auto timer = std::make_shared<asio::steady_timer>(
            io_, std::chrono::milliseconds(std::max<int64_t>(0, milliseconds)));
        timers_[id] = timer;
        timer->async_wait([this, id, timer, work = std::move(work)](const beast::error_code& ec) {
            if (ec) return;  // cancelled
            timers_.erase(id);
            Guarded("timer", work);
        });
        return id;
    }

    void Cancel(TimerId id) override {
        auto it = timers_.find(id);
        if (it == timers_.end()) return;
        it->second->cancel();
        timers_.erase(it);
    }

    int64_t NowMs() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

private:
    asio::io_context& io_;
    TimerId lastId_ = 0;
    std::unordered_map<TimerId, std::shared_ptr<asio::steady_timer>> timers_;
};

std::atomic<uint64_t> nextConnectionId{0};

// What every connection reads from the listener; set up before serving, never changed after.
struct ListenerState {
    ListenerConfig config;
    HttpListener::Handler handler;
    std::map<std::string, WsEndpoint*> endpoints;
};

class WsSession final : public WsConnection, public std::enable_shared_from_this<WsSession> {
public:
    WsSession(tcp::socket socket, WsEndpoint& endpoint, const ListenerConfig& config, std::string remote)
        : ws_(std::move(socket)),
          endpoint_(endpoint),
          rate_(config.maxMessagesPerSecond),
          id_(++nextConnectionId),
          remote_(std::move(remote)) {
        ws_.read_message_max(config.maxMessageBytes);
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = std::chrono::seconds(10);
        timeout.idle_timeout = std::chrono::milliseconds(config.wsIdleMs);
        timeout.keep_alive_pings = true;
        ws_.set_option(timeout);
    }

    void Accept(http::request<http::string_body> request) {
        ws_.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return;
            self->open_ = true;
            Guarded("endpoint open", [&] { self->endpoint_.OnOpen(self); });
            self->Read();
        });
    }

    void Send(std::string text) override {
        asio::post(ws_.get_executor(), [self = shared_from_this(), text = std::move(text)]() mutable {
            if (!self->open_) return;
            self->outbox_.push_back(std::move(text));
            if (self->outbox_.size() == 1) self->Write();
        });
    }

    void Close() override {
        asio::post(ws_.get_executor(),
                   [self = shared_from_this()] { self->CloseNow(websocket::close_code::normal); });
    }

    uint64_t Id() const override { return id_; }
    bool IsOpen() const override { return open_; }
    std::string RemoteAddress() const override { return remote_; }

private:
    void Read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, size_t) {
            if (ec) {
                if (ec == websocket::error::message_too_big)
                    Log::Warning("Service: socket message over the limit, closed");
                self->Finish();
                return;
            }
            if (!self->rate_.Allow()) {
                Log::Warning("Service: socket peer floods, closed");
                self->Drop();
                return;
            }
            if (!self->ws_.got_text()) {
                Log::Warning("Service: binary socket message, closed");
                self->Drop();
                return;
            }
            std::string text = beast::buffers_to_string(self->buffer_.data());
            self->buffer_.consume(self->buffer_.size());
            Guarded("endpoint message", [&] { self->endpoint_.OnText(self, text); });
            self->Read();
        });
    }

    void Write() {
        ws_.text(true);
        ws_.async_write(asio::buffer(outbox_.front()),
                        [self = shared_from_this()](beast::error_code ec, size_t) {
                            if (ec) {
                                self->outbox_.clear();
                                return;  // the read side sees the failure and finishes
                            }
                            self->outbox_.pop_front();
                            if (!self->open_)
                                self->outbox_.clear();
                            else if (!self->outbox_.empty())
                                self->Write();
                            else if (self->closeAfterWrites_)
                                self->CloseNow(self->pendingCloseCode_);
                        });
    }

    void CloseNow(websocket::close_code code) {
        if (!open_ || closing_) return;
        if (!outbox_.empty()) {
            // Frames already queued (an error answer, say) go out before the close.
            closeAfterWrites_ = true;
            pendingCloseCode_ = code;
            return;
        }
        closing_ = true;
        ws_.async_close(code, [self = shared_from_this()](beast::error_code) { self->Finish(); });
    }

    // A peer that breaks the rules gets no closing handshake: the connection is cut at once.
    void Drop() {
        beast::error_code ec;
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ec);
        beast::get_lowest_layer(ws_).socket().close(ec);
        Finish();
    }

    void Finish() {
        if (finished_) return;
        finished_ = true;
        // The outbox is left to the write in flight, whose buffer it still holds.
        bool wasOpen = open_.exchange(false);
        if (wasOpen) Guarded("endpoint close", [&] { endpoint_.OnClose(shared_from_this()); });
    }

    websocket::stream<beast::tcp_stream> ws_;
    WsEndpoint& endpoint_;
    RateWindow rate_;
    beast::flat_buffer buffer_;
    std::deque<std::string> outbox_;
    uint64_t id_;
    std::string remote_;
    std::atomic<bool> open_{false};
    bool closing_ = false;
    bool finished_ = false;
    bool closeAfterWrites_ = false;
    websocket::close_code pendingCloseCode_ = websocket::close_code::normal;
};

}  // namespace

std::string HttpRequest::QueryParam(std::string_view name) const {
    std::string_view rest = query;
    while (!rest.empty()) {
        size_t amp = rest.find('&');
        std::string_view pair = rest.substr(0, amp);
        size_t eq = pair.find('=');
        if (PercentDecode(pair.substr(0, eq)) == name)
            return eq == std::string_view::npos ? std::string() : PercentDecode(pair.substr(eq + 1));
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return {};
}

namespace {

class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(tcp::socket socket, const ListenerState& owner)
        : stream_(std::move(socket)), owner_(owner), rate_(owner.config.maxRequestsPerSecond) {
        beast::error_code ec;
        auto endpoint = stream_.socket().remote_endpoint(ec);
        if (!ec) {
            remote_ = endpoint.address().to_string();
            loopback_ = endpoint.address().is_loopback();
        }
    }

    void Read() {
        parser_.emplace();
        parser_->body_limit(owner_.config.maxBodyBytes);
        parser_->header_limit(16 * 1024);
        stream_.expires_after(std::chrono::milliseconds(owner_.config.httpIdleMs));
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, size_t) { self->OnRead(ec); });
    }

private:
    void OnRead(beast::error_code ec) {
        if (ec == http::error::end_of_stream || ec == beast::error::timeout ||
            ec == asio::error::operation_aborted) {
            Shutdown();
            return;
        }
        if (ec == http::error::body_limit) {
            Reply(Plain(413, "{\"success\":false,\"msg\":\"Request too large\",\"err_code\":\"TOO_LARGE\"}"),
                  false);
            return;
        }
        if (ec) {
            Reply(
                Plain(400, "{\"success\":false,\"msg\":\"Malformed request\",\"err_code\":\"BAD_REQUEST\"}"),
                false);
            return;
        }
        if (!rate_.Allow()) {
            Log::Warning("Service: HTTP peer floods, closed");
            Reply(
                Plain(429, "{\"success\":false,\"msg\":\"Too many requests\",\"err_code\":\"RATE_LIMITED\"}"),
                false);
            return;
        }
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
            stream_.expires_never();
            auto session =
                std::make_shared<WsSession>(stream_.release_socket(), *it->second, owner_.config, remote_);
            session->Accept(std::move(request));
            return;
        }

        HttpRequest req;
        req.method = std::string(request.method_string());
        req.path = path;
        size_t q = target.find('?');
        if (q != std::string::npos) req.query = target.substr(q + 1);
        req.contentType = std::string(request[http::field::content_type]);
        req.authorization = std::string(request[http::field::authorization]);
        req.origin = std::string(request[http::field::origin]);
        req.body = std::move(request.body());
        req.remoteAddress = remote_;
        req.fromLoopback = loopback_;

        HttpResponse answer{
            500, "application/json",
            "{\"success\":false,\"msg\":\"Something went wrong\",\"err_code\":\"SERVER_ERROR\"}"};
        if (owner_.handler) Guarded("request", [&] { answer = owner_.handler(req); });
        Reply(answer, request.keep_alive(), request.version());
    }

    static HttpResponse Plain(int status, std::string body) {
        return {status, "application/json", std::move(body)};
    }

    void Reply(const HttpResponse& answer, bool keepAlive, unsigned version = 11) {
        auto response = std::make_shared<http::response<http::string_body>>(
            static_cast<http::status>(answer.status), version);
        response->set(http::field::server, "ludo-server");
        response->set(http::field::content_type, answer.contentType);
        response->set(http::field::cache_control, "no-store");
        response->keep_alive(keepAlive);
        response->body() = answer.body;
        response->prepare_payload();
        http::async_write(stream_, *response,
                          [self = shared_from_this(), response, keepAlive](beast::error_code ec, size_t) {
                              if (ec || !keepAlive) {
                                  self->Shutdown();
                                  return;
                              }
                              self->Read();
                          });
    }

    void Shutdown() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    }

    beast::tcp_stream stream_;
    const ListenerState& owner_;
    RateWindow rate_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string remote_;
    bool loopback_ = false;
};

}  // namespace

struct HttpListener::Impl {
    explicit Impl(ListenerConfig c) : acceptor(io), scheduler(io), signals(io) {
        state.config = std::move(c);
    }

    ListenerState state;
    asio::io_context io;
    tcp::acceptor acceptor;
    AsioScheduler scheduler;
    asio::signal_set signals;
    std::thread thread;
    std::atomic<bool> stopped{false};

    void Accept();
};

void HttpListener::Impl::Accept() {
    acceptor.async_accept(io, [this](beast::error_code ec, tcp::socket socket) {
        if (ec) {
            if (ec != asio::error::operation_aborted && acceptor.is_open()) Accept();
            return;
        }
        std::make_shared<HttpSession>(std::move(socket), state)->Read();
        Accept();
    });
}

HttpListener::HttpListener(ListenerConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {}

HttpListener::~HttpListener() {
    Stop();
}

Scheduler& HttpListener::ServiceScheduler() {
    return impl_->scheduler;
}

void HttpListener::SetHandler(Handler handler) {
    impl_->state.handler = std::move(handler);
}

void HttpListener::AddEndpoint(const std::string& path, WsEndpoint& endpoint) {
    impl_->state.endpoints[path] = &endpoint;
}

bool HttpListener::Start(std::string* error) {
    beast::error_code ec;
    auto address = asio::ip::make_address(impl_->state.config.host, ec);
    if (ec) {
        if (error) *error = "bad listen address " + impl_->state.config.host;
        return false;
    }
    tcp::endpoint endpoint(address, impl_->state.config.port);
    impl_->acceptor.open(endpoint.protocol(), ec);
    if (!ec) impl_->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) impl_->acceptor.bind(endpoint, ec);
    if (!ec) impl_->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        if (error) *error = ec.message();
        return false;
    }
    impl_->Accept();
    return true;
}

uint16_t HttpListener::Port() const {
    beast::error_code ec;
    auto endpoint = impl_->acceptor.local_endpoint(ec);
    return ec ? 0 : endpoint.port();
}

void HttpListener::Run() {
    auto guard = asio::make_work_guard(impl_->io);
    while (!impl_->stopped) {
        try {
            impl_->io.run();
            break;
        } catch (const std::exception& e) {
            Log::Error(std::string("Service: handler escaped: ") + LogValue(e.what(), 200));
        }
    }
}

void HttpListener::StopOnTerminationSignals() {
    impl_->signals.add(SIGINT);
    impl_->signals.add(SIGTERM);
    impl_->signals.async_wait([this](const beast::error_code& ec, int) {
        if (!ec) Stop();
    });
}

void HttpListener::RunInBackground() {
    impl_->thread = std::thread([this] { Run(); });
}

void HttpListener::Stop() {
    if (impl_->stopped.exchange(true)) return;
    impl_->io.stop();
    if (impl_->thread.joinable() && impl_->thread.get_id() != std::this_thread::get_id())
        impl_->thread.join();
}

}  // namespace Kelmir::Server
