// Boost.Beast implementation of the service listener and the service-thread scheduler.
#include "server/core/http_listener.h"

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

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

// Accepts TCP connections, reads HTTP requests from them, and either answers through one handler
// or passes the socket to a WebSocket session. Reads and writes run on a strand per connection,
// while the handler and the endpoint callbacks run on the service strand, with work posted from
// one to the other. Pending operations hold shared pointers that keep their session alive, and a
// counted slot moves along with the socket on an upgrade. The handler and endpoints must be set
// before serving starts, because connections read them without a lock.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A plus becomes a space and %41 becomes A (4 * 16 + 1 = 65). An escape that is cut short or has a
// non-hex digit, such as %4 or %zz, stays as it is.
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
    // The window is fixed and restarts at the first call made a second or more after it began.
    // With a limit of 10, calls 1 to 10 pass and call 11 fails; refused calls are counted too, but
    // the next window starts from 0 again. There is no lock, so each owner must call it from one
    // strand.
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

// The service strand: every handler, endpoint callback, posted work and timer of the service runs
// on it, one at a time, whichever I/O thread picks it up.
using ServiceStrand = asio::strand<asio::io_context::executor_type>;

class AsioScheduler final : public Scheduler {
public:
    explicit AsioScheduler(ServiceStrand strand)
        : io_(std::move(strand)), state_(std::make_shared<State>()) {}
    // Work still waiting is dropped and not run. Cancelled waits end with an error, and a handler
    // already queued with success can no longer lock the state.
    ~AsioScheduler() override {
        for (auto& [id, timer] : state_->timers) timer->cancel();
        state_->timers.clear();
    }

    void Post(std::function<void()> work) override {
        asio::post(io_, [work = std::move(work)] { Guarded("posted work", work); });
    }

    TimerId After(int64_t milliseconds, std::function<void()> work) override {
        // Ids count up from 1, so cancelling the id of a timer that has already run finds nothing
        // and does not hit a later timer.
        TimerId id = ++state_->lastId;
        // A negative delay is raised to 0, which runs the work as soon as the strand is free, but
        // not inside this call.
        auto timer = std::make_shared<asio::steady_timer>(
            io_, std::chrono::milliseconds(std::max<int64_t>(0, milliseconds)));
        state_->timers[id] = timer;
        // A timer that expired while Cancel ran is already queued with success: it finds itself
        // gone from the map (or the scheduler gone) and does nothing.
        timer->async_wait([weak = std::weak_ptr<State>(state_), id, timer,
                           work = std::move(work)](const beast::error_code& ec) {
            if (ec) return;  // cancelled
            auto state = weak.lock();
            if (!state) return;
            auto it = state->timers.find(id);
            if (it == state->timers.end()) return;
            // Erased before the work runs, so the work may call After or Cancel, even with its own
            // id, without disturbing an entry still in use.
            state->timers.erase(it);
            Guarded("timer", work);
        });
        return id;
    }

    void Cancel(TimerId id) override {
        auto it = state_->timers.find(id);
        if (it == state_->timers.end()) return;
        it->second->cancel();
        state_->timers.erase(it);
    }

    // This is wall-clock time and may jump when the system clock is set. The timers run on the
    // steady clock and are not affected.
    int64_t NowMs() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

    std::unique_ptr<Scheduler> NewStrand() override {
        // The strand is taken off first: the new one is built on the plain executor, so its work
        // can run at the same time as this scheduler's. Built on top of this strand, it would
        // still wait for it.
        return std::make_unique<AsioScheduler>(asio::make_strand(io_.get_inner_executor()));
    }

private:
    // Touched only on the strand; timer handlers hold it weakly so they outlive the scheduler safely.
    struct State {
        TimerId lastId = 0;
        std::unordered_map<TimerId, std::shared_ptr<asio::steady_timer>> timers;
    };
    ServiceStrand io_;
    std::shared_ptr<State> state_;
};

std::atomic<uint64_t> nextConnectionId{0};
// Sockets dropped because they read too slowly or took no data in time (the service's metrics).
std::atomic<uint64_t> droppedSockets{0};

// Open connections in total and per peer address. Sessions may end on any thread that drops
// the last reference, so the counts are locked; shared, so a session outliving the listener
// still has them.
class ConnectionCounter {
public:
    void SetLimits(int total, int perAddress) {
        std::lock_guard<std::mutex> lock(mutex_);
        total_ = total;
        perAddress_ = perAddress;
    }
    // A trusted proxy carries many players' connections: only the total cap holds it.
    bool TryTake(const std::string& address, bool proxy = false) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (open_ >= total_) return false;
        int& mine = byAddress_[address];
        if (mine >= perAddress_ && !proxy) {
            if (mine == 0) byAddress_.erase(address);
            return false;
        }
        ++mine;
        ++open_;
        return true;
    }
    void Release(const std::string& address) {
        std::lock_guard<std::mutex> lock(mutex_);
        --open_;
        auto it = byAddress_.find(address);
        if (it != byAddress_.end() && --it->second <= 0) byAddress_.erase(it);
    }
    int Open() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return open_;
    }

private:
    mutable std::mutex mutex_;
    // Both limits start at 0, so every connection is refused until SetLimits has run.
    int total_ = 0;
    int perAddress_ = 0;
    int open_ = 0;
    std::unordered_map<std::string, int> byAddress_;
};

// One counted connection; the count goes back when the session holding it ends.
class ConnectionSlot {
public:
    // Does not count anything itself: it may be made only after TryTake succeeded for the same
    // address, since the destructor always releases.
    ConnectionSlot(std::shared_ptr<ConnectionCounter> counter, std::string address)
        : counter_(std::move(counter)), address_(std::move(address)) {}
    ~ConnectionSlot() { counter_->Release(address_); }
    // A copy would release the same place twice.
    ConnectionSlot(const ConnectionSlot&) = delete;
    ConnectionSlot& operator=(const ConnectionSlot&) = delete;

private:
    std::shared_ptr<ConnectionCounter> counter_;
    std::string address_;
};

// The peer's address as text; an IPv4 caller on a dual-stack socket (--host ::) arrives as
// ::ffff:a.b.c.d and is that IPv4 address.
asio::ip::address PeerAddress(const tcp::socket& socket) {
    beast::error_code ec;
    auto endpoint = socket.remote_endpoint(ec);
    if (ec) return {};
    asio::ip::address address = endpoint.address();
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    return address;
}

// What every connection reads from the listener; set up before serving, never changed after.
struct ListenerState {
    ListenerConfig config;
    bool TrustsProxy(const std::string& address) const {
        for (const auto& proxy : config.trustedProxies)
            if (proxy == address) return true;
        return false;
    }
    ServiceStrand* service = nullptr;  // where handlers and endpoints run
    HttpListener::Handler handler;
    std::map<std::string, WsEndpoint*> endpoints;
};

class WsSession final : public WsConnection, public std::enable_shared_from_this<WsSession> {
public:
    WsSession(tcp::socket socket, WsEndpoint& endpoint, const ListenerConfig& config, ServiceStrand& service,
              std::string remote, std::unique_ptr<ConnectionSlot> slot)
        : ws_(std::move(socket)),
          endpoint_(endpoint),
          service_(service),
          rate_(config.maxMessagesPerSecond),
          writeTimer_(ws_.get_executor()),
          maxQueuedBytes_(config.maxQueuedBytes),
          writeTimeout_(std::chrono::milliseconds(config.writeTimeoutMs)),
          id_(++nextConnectionId),
          remote_(std::move(remote)),
          slot_(std::move(slot)) {
        ws_.read_message_max(config.maxMessageBytes);
        // 0 leaves the system's own buffer size in place. A failure to set it is ignored, as the
        // connection works without it.
        if (config.socketSendBufferBytes > 0) {
            beast::error_code ec;
            beast::get_lowest_layer(ws_).socket().set_option(
                asio::socket_base::send_buffer_size(config.socketSendBufferBytes), ec);
        }
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = std::chrono::seconds(10);
        timeout.idle_timeout = std::chrono::milliseconds(config.wsIdleMs);
        // Pings go out while the line is quiet, so a living peer that has nothing to say is kept,
        // and only one that does not respond runs into the idle time-out.
        timeout.keep_alive_pings = true;
        ws_.set_option(timeout);
    }

    void Accept(http::request<http::string_body> request) {
        ws_.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return;
            // Set before OnOpen is posted, so that a Send made from inside OnOpen passes the open_
            // test.
            self->open_ = true;
            // Posted before the first read starts, so on the service strand OnOpen comes before
            // any OnText of this socket.
            asio::post(self->service_,
                       [self] { Guarded("endpoint open", [&] { self->endpoint_.OnOpen(self); }); });
            self->Read();
        });
    }

    void Send(std::string text) override { SendShared(std::make_shared<const std::string>(std::move(text))); }

    void SendShared(std::shared_ptr<const std::string> frame) override {
        asio::post(ws_.get_executor(), [self = shared_from_this(), frame = std::move(frame)]() mutable {
            if (!self->open_ || self->finished_ || self->closing_) return;  // no write beside the close
            // A peer that reads nothing must not make the service hold its frames without end.
            if (self->queuedBytes_ + frame->size() > self->maxQueuedBytes_) {
                Log::Warning("Service: socket " + std::to_string(self->id_) + " reads too slowly (" +
                             std::to_string(self->queuedBytes_) + " bytes waiting), dropped");
                droppedSockets.fetch_add(1, std::memory_order_relaxed);
                self->Drop();
                return;
            }
            self->queuedBytes_ += frame->size();
            self->outbox_.push_back(std::move(frame));
            if (self->outbox_.size() == 1) self->Write();
        });
    }

    void RouteFrames(FrameRoute route) override {
        asio::post(ws_.get_executor(), [self = shared_from_this(), route = std::move(route)]() mutable {
            // A finished session takes no route, because Finish has already run and nothing would
            // release what the route holds. Frames read before this point still go to the
            // endpoint.
            if (!self->finished_) self->route_ = std::move(route);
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
        // One read is pending at a time, and the next starts at the end of this handler, which
        // keeps the frames in order.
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
            // The buffer must be emptied here, since the next read appends to it and would join
            // the two messages.
            self->buffer_.consume(self->buffer_.size());
            if (self->route_) {
                // The endpoint sends this socket's frames on itself (to a game room's strand).
                Guarded("routed message", [&] { self->route_(self, std::move(text)); });
            } else {
                // Frames of one socket reach the service strand in the order they came.
                asio::post(self->service_, [self, text = std::move(text)] {
                    Guarded("endpoint message", [&] { self->endpoint_.OnText(self, text); });
                });
            }
            self->Read();
        });
    }

    void Write() {
        ws_.text(true);
        writeTimer_.expires_after(writeTimeout_);
        writeTimer_.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (ec) return;  // the write finished first
            Log::Warning("Service: socket " + std::to_string(self->id_) + " write timed out, dropped");
            droppedSockets.fetch_add(1, std::memory_order_relaxed);
            self->Drop();
        });
        ws_.async_write(asio::buffer(*outbox_.front()),
                        [self = shared_from_this()](beast::error_code ec, size_t) {
                            self->writeTimer_.cancel();
                            if (ec) {
                                self->ClearOutbox();
                                self->Drop();  // the read side sees the failure and finishes
                                return;
                            }
                            self->queuedBytes_ -= self->outbox_.front()->size();
                            self->outbox_.pop_front();
                            if (!self->open_)
                                self->ClearOutbox();
                            else if (!self->outbox_.empty())
                                self->Write();
                            else if (self->closeAfterWrites_)
                                self->CloseNow(self->pendingCloseCode_);
                        });
    }

    void ClearOutbox() {
        outbox_.clear();
        queuedBytes_ = 0;
    }

    void CloseNow(websocket::close_code code) {
        if (!open_ || closing_) return;
        if (!outbox_.empty()) {
            // Frames already queued (an error answer, say) go out before the close.
            closeAfterWrites_ = true;
            pendingCloseCode_ = code;
            return;
        }
        // Set before the close starts, so that SendShared begins no write beside it and a second
        // Close returns at once.
        closing_ = true;
        ws_.async_close(code, [self = shared_from_this()](beast::error_code) { self->Finish(); });
    }

    // A peer that breaks the rules gets no closing handshake: the connection is reset at once, and
    // what was still queued for it in the kernel is freed with it.
    void Drop() {
        beast::error_code ec;
        writeTimer_.cancel();
        beast::get_lowest_layer(ws_).socket().set_option(asio::socket_base::linger(true, 0), ec);
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ec);
        beast::get_lowest_layer(ws_).socket().close(ec);
        Finish();
    }

    void Finish() {
        // A drop, a failed read and the end of a close can each get here for the same session.
        // Only the first call has an effect, so OnClose is posted at most once.
        if (finished_) return;
        finished_ = true;
        route_ = nullptr;  // what it holds (a room) is not kept by a closed socket
        // The outbox is left to the write in flight, whose buffer it still holds.
        bool wasOpen = open_.exchange(false);
        // A session whose handshake never completed had no OnOpen and gets no OnClose. For the
        // others both go to the same strand, OnOpen first.
        if (wasOpen)
            asio::post(service_, [self = shared_from_this()] {
                Guarded("endpoint close", [&] { self->endpoint_.OnClose(self); });
            });
    }

    websocket::stream<beast::tcp_stream> ws_;  // on the connection's own strand
    WsEndpoint& endpoint_;
    ServiceStrand& service_;
    RateWindow rate_;
    beast::flat_buffer buffer_;
    std::deque<std::shared_ptr<const std::string>> outbox_;  // frames may be shared among sockets
    size_t queuedBytes_ = 0;
    // Must stay declared after ws_, because it is built from that stream's executor and members
    // are initialised in the order of declaration.
    asio::steady_timer writeTimer_;
    size_t maxQueuedBytes_;
    std::chrono::milliseconds writeTimeout_;
    uint64_t id_;
    std::string remote_;
    std::unique_ptr<ConnectionSlot> slot_;
    // Atomic because IsOpen may be asked from other threads; the plain flags below are used on the
    // connection's strand alone.
    std::atomic<bool> open_{false};
    FrameRoute route_;  // on this connection's strand
    bool closing_ = false;
    bool finished_ = false;
    bool closeAfterWrites_ = false;
    websocket::close_code pendingCloseCode_ = websocket::close_code::normal;
};

}  // namespace

// Gives the first match, comparing the decoded key with name. A key without a value and a missing
// key look the same to the caller: in a=1&b&a=2, a gives 1, while b and c both give an empty
// string.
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
        // A parser serves one message, so each request gets a new one. buffer_ is kept, as it may
        // already hold the start of the next request.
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
                self->stream_.expires_after(std::chrono::milliseconds(self->owner_.config.httpIdleMs));
                http::async_read(self->stream_, self->buffer_, *self->parser_,
                                 [self](beast::error_code ec2, size_t) { self->OnRead(ec2); });
            });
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
                std::make_shared<WsSession>(stream_.release_socket(), *it->second, owner_.config,
                                            *owner_.service, ClientAddress(request), std::move(slot_));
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
        req.remoteAddress = ClientAddress(request);
        req.fromLoopback = loopback_;

        // The answer is made on the service strand and written back on this connection's own.
        asio::post(*owner_.service, [self = shared_from_this(), req = std::move(req),
                                     keepAlive = request.keep_alive(), version = request.version()] {
            auto answer = std::make_shared<HttpResponse>(HttpResponse{
                500, "application/json",
                "{\"success\":false,\"msg\":\"Something went wrong\",\"err_code\":\"SERVER_ERROR\"}"});
            if (self->owner_.handler) Guarded("request", [&] { *answer = self->owner_.handler(req); });
            asio::post(self->stream_.get_executor(),
                       [self, answer, keepAlive, version] { self->Reply(*answer, keepAlive, version); });
        });
    }

    // The caller's address: the peer's, or behind a trusted proxy the last X-Forwarded-For entry
    // (the one the proxy wrote; entries before it are the client's own say and count for nothing).
    std::string ClientAddress(const http::request<http::string_body>& request) const {
        if (!owner_.TrustsProxy(remote_)) return remote_;
        const auto header = request["X-Forwarded-For"];
        std::string_view forwarded(header.data(), header.size());
        if (auto comma = forwarded.rfind(','); comma != std::string_view::npos)
            forwarded.remove_prefix(comma + 1);
        while (!forwarded.empty() && forwarded.front() == ' ') forwarded.remove_prefix(1);
        while (!forwarded.empty() && forwarded.back() == ' ') forwarded.remove_suffix(1);
        beast::error_code ec;
        auto address = asio::ip::make_address(std::string(forwarded), ec);
        if (ec) return remote_;
        if (address.is_v6() && address.to_v6().is_v4_mapped())
            address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
        return address.to_string();
    }

    static HttpResponse Plain(int status, std::string body) {
        return {status, "application/json", std::move(body)};
    }

    void Reply(const HttpResponse& answer, bool keepAlive, unsigned version = 11) {
        // Held by the write handler as well, because the response must live until the whole of it
        // is sent.
        auto response = std::make_shared<http::response<http::string_body>>(
            static_cast<http::status>(answer.status), version);
        response->set(http::field::server, "ludo-server");
        response->set(http::field::content_type, answer.contentType);
        response->set(http::field::cache_control, "no-store");
        // Every answer is what its type says; no browser may guess otherwise.
        response->set("X-Content-Type-Options", "nosniff");
        // Applied after the defaults, so a header from the handler replaces a default of the same
        // name. set also means that of two headers with one name the last one stays.
        for (const auto& [name, value] : answer.headers) response->set(name, value);
        response->keep_alive(keepAlive);
        response->body() = answer.body;
        // Must follow the body, from whose size it works out the Content-Length.
        response->prepare_payload();
        stream_.expires_after(std::chrono::milliseconds(owner_.config.writeTimeoutMs));
        http::async_write(stream_, *response,
                          [self = shared_from_this(), response, keepAlive](beast::error_code ec, size_t) {
                              if (ec || !keepAlive) {
                                  self->Shutdown();
                                  return;
                              }
                              // The next request is read only once this answer is out, so answers
                              // keep the order of the requests on one connection.
                              self->Read();
                          });
    }

    void Shutdown() {
        beast::error_code ec;
        // Only the sending side is closed, so the peer can still read the answer. The socket
        // itself closes when the session is destroyed.
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
    }

    beast::tcp_stream stream_;
    const ListenerState& owner_;
    RateWindow rate_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string remote_;
    bool loopback_ = false;
    std::unique_ptr<ConnectionSlot> slot_;  // moves to the socket session on an upgrade
};

}  // namespace

struct HttpListener::Impl {
    explicit Impl(ListenerConfig c)
        : acceptor(io),
          service(asio::make_strand(io)),
          scheduler(service),
          signals(io),
          retryTimer(io),
          counter(std::make_shared<ConnectionCounter>()) {
        state.config = std::move(c);
        state.service = &service;
    }
    ~Impl() {
        if (reserveFd >= 0) ::close(reserveFd);
    }

    // Declared before io and so destroyed after it: sessions held by handlers still queued are
    // released as io goes, and they refer to this state. The acceptor, strand and timers are built
    // on io and must come after it.
    ListenerState state;
    asio::io_context io;
    tcp::acceptor acceptor;
    ServiceStrand service;
    AsioScheduler scheduler;
    asio::signal_set signals;
    asio::steady_timer retryTimer;
    std::shared_ptr<ConnectionCounter> counter;
    int reserveFd = -1;
    std::chrono::steady_clock::time_point lastRefusalLog{};
    int refusedSinceLog = 0;
    std::thread thread;
    std::atomic<bool> stopped{false};

    void Accept();
    void ShedOneWaiting();
    void NoteRefusal(const std::string& why);
};

// The total cap never reaches the descriptor limit: the database, its journal, log files and
// the reserve need descriptors of their own.
constexpr int DescriptorsKeptBack = 64;

void HttpListener::Impl::Accept() {
    // Each connection gets a strand of its own: its reads and writes never run at once, while
    // different connections' do, on any of the I/O threads.
    acceptor.async_accept(asio::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
        if (ec) {
            if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
            if (ec == asio::error::no_descriptors || ec.value() == ENFILE) {
                NoteRefusal("no file descriptors left");
                ShedOneWaiting();
            }
            // A lasting error must not turn this loop into a busy one.
            retryTimer.expires_after(std::chrono::milliseconds(50));
            retryTimer.async_wait([this](beast::error_code waitEc) {
                if (!waitEc) Accept();
            });
            return;
        }
        const asio::ip::address peer = PeerAddress(socket);
        const std::string address = peer.to_string();
        if (!counter->TryTake(address, state.TrustsProxy(address))) {
            NoteRefusal("connection limit reached");
            beast::error_code closeEc;
            socket.close(closeEc);
        } else {
            auto slot = std::make_unique<ConnectionSlot>(counter, address);
            std::make_shared<HttpSession>(std::move(socket), state, peer, std::move(slot))->Read();
        }
        Accept();
    });
}

// Out of descriptors, the first waiting connection would be offered again and again: the reserve
// descriptor is freed to take it and close it, then taken back.
void HttpListener::Impl::ShedOneWaiting() {
    if (reserveFd >= 0) {
        ::close(reserveFd);
        reserveFd = -1;
    }
    // The result is negative when the waiting peer has left or another thread took the freed
    // descriptor first, and then there is nothing to close.
    int fd = ::accept4(acceptor.native_handle(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0) ::close(fd);
    // This open can fail for the same reason. reserveFd is then -1, and the next call skips the
    // close and tries to open it again.
    reserveFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

// At most one line a second, however many connections are turned away.
void HttpListener::Impl::NoteRefusal(const std::string& why) {
    ++refusedSinceLog;
    auto now = std::chrono::steady_clock::now();
    // Refusals inside the second are only counted. After a logged one, 40 more stay silent, and
    // the next one past the second reports 41.
    if (now - lastRefusalLog < std::chrono::seconds(1)) return;
    Log::Warning("Service: " + why + "; " + std::to_string(refusedSinceLog) + " connection(s) turned away");
    lastRefusalLog = now;
    refusedSinceLog = 0;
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
    // Only the pointer is kept, so the endpoint must live as long as connections may use it. A
    // second endpoint for the same path replaces the first.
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
    // Each step runs only if those before it succeeded, so ec still holds the first failure when
    // it is reported.
    if (!ec) impl_->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) impl_->acceptor.bind(endpoint, ec);
    if (!ec) impl_->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        if (error) *error = ec.message();
        return false;
    }
    int total = impl_->state.config.maxConnections;
    rlimit limit{};
    // The configured total is cut to fit the descriptor limit: a limit of 1024 allows at most 960
    // connections, and one of 100, not above twice the 64 kept back, allows 50. A smaller
    // configured total stays as it is.
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        total = static_cast<int>(
            std::min<rlim_t>(static_cast<rlim_t>(total), limit.rlim_cur > DescriptorsKeptBack * 2
                                                             ? limit.rlim_cur - DescriptorsKeptBack
                                                             : limit.rlim_cur / 2));
    impl_->counter->SetLimits(total, impl_->state.config.maxConnectionsPerAddress);
    // Opened before the first accept, while descriptors are still to be had, and only once.
    if (impl_->reserveFd < 0) impl_->reserveFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // This only queues the first accept; nobody is served until Run drives the io context.
    impl_->Accept();
    return true;
}

int HttpListener::OpenConnections() const {
    return impl_->counter->Open();
}

uint64_t HttpListener::DroppedSockets() {
    return droppedSockets.load(std::memory_order_relaxed);
}

uint16_t HttpListener::Port() const {
    // Asking the socket gives the real port even when port 0 was configured and the system chose
    // one. The result is 0 when the listener is not open.
    beast::error_code ec;
    auto endpoint = impl_->acceptor.local_endpoint(ec);
    return ec ? 0 : endpoint.port();
}

void HttpListener::Run() {
    // Keeps run from returning when no work is pending, so the threads stay until Stop.
    auto guard = asio::make_work_guard(impl_->io);
    auto serve = [this] {
        // An exception that leaves a handler ends run but not the io context, so the loop enters
        // it again and the thread is not lost.
        while (!impl_->stopped) {
            try {
                impl_->io.run();
                break;
            } catch (const std::exception& e) {
                Log::Error(std::string("Service: handler escaped: ") + LogValue(e.what(), 200));
            }
        }
    };
    std::vector<std::thread> helpers;
    // The count starts at 1 because the calling thread serves too: 4 threads mean 3 helpers, and 1
    // or less means none.
    for (int i = 1; i < impl_->state.config.threads; ++i) helpers.emplace_back(serve);
    serve();
    for (auto& helper : helpers) helper.join();
}

void HttpListener::StopOnTerminationSignals() {
    impl_->signals.add(SIGINT);
    impl_->signals.add(SIGTERM);
    // The signal arrives as an ordinary handler on an I/O thread, so Stop may lock and log, which
    // a raw signal handler may not.
    impl_->signals.async_wait([this](const beast::error_code& ec, int) {
        if (!ec) Stop();
    });
}

void HttpListener::RunInBackground() {
    impl_->thread = std::thread([this] { Run(); });
}

void HttpListener::Stop() {
    // The first caller does the work, and later calls return at once without waiting for it to
    // finish.
    if (impl_->stopped.exchange(true)) return;
    // Handlers still queued are not run; they are destroyed together with the io context.
    impl_->io.stop();
    // A thread cannot join itself, so a Stop called from a handler on the background thread skips
    // the join.
    if (impl_->thread.joinable() && impl_->thread.get_id() != std::this_thread::get_id())
        impl_->thread.join();
}

}  // namespace Kelmir::Server
