/*
 * Carries one upgraded WebSocket from handshake to close and hands its messages to an endpoint.
 * Two strands are at work: reads, writes, the timer and the queue stay on the connection's own
 * strand, while OnOpen, OnText and OnClose are posted to the service strand. Incoming messages
 * pass the rate and text checks, then go to the route if one is set, else to OnText. Outgoing
 * frames wait in one outbox and are written one at a time. Broken rules, failed writes and write
 * timeouts go through Drop; an opened socket ends in Finish, which posts OnClose once.
 */
#include "server/net/ws_session.h"

#include <atomic>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <deque>

#include "server/net/rate_window.h"

namespace Kelmir::Server {

using Engine::Log;

namespace {

// Incremented before use, so the first connection gets id 1; atomic, so sessions built on
// different threads still get distinct ids.
std::atomic<uint64_t> nextConnectionId{0};
// Sockets dropped because they read too slowly or took no data in time (the service's metrics).
std::atomic<uint64_t> droppedSockets{0};

// Each pending operation captures a shared_ptr to the session, which keeps it alive without
// another owner. It must be created with make_shared, since shared_from_this needs an existing
// owner.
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
        // Zero or less keeps the system's own buffer size. A refusal only lands in ec and the
        // session carries on.
        if (config.socketSendBufferBytes > 0) {
            beast::error_code ec;
            beast::get_lowest_layer(ws_).socket().set_option(
                asio::socket_base::send_buffer_size(config.socketSendBufferBytes), ec);
        }
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = std::chrono::seconds(10);
        timeout.idle_timeout = std::chrono::milliseconds(config.wsIdleMs);
        // Beast pings a quiet peer about halfway through the idle time: with wsIdleMs at 60000,
        // after some 30 s. A peer that answers stays connected.
        timeout.keep_alive_pings = true;
        ws_.set_option(timeout);
    }

    void Accept(http::request<http::string_body> request) {
        ws_.async_accept(request, [self = shared_from_this()](beast::error_code ec) {
            // After a failed handshake open_ stays false and no read starts, so the endpoint hears
            // neither OnOpen nor OnClose.
            if (ec) return;
            self->open_ = true;
            // Posted before the first Read, so OnOpen is queued on the service strand ahead of
            // this socket's OnText and OnClose.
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
            // A size of 1 means nothing was being written. Otherwise the running write's handler
            // takes up this frame later; Beast allows only one write at a time.
            if (self->outbox_.size() == 1) self->Write();
        });
    }

    void RouteFrames(FrameRoute route) override {
        asio::post(ws_.get_executor(), [self = shared_from_this(), route = std::move(route)]() mutable {
            // A route stored after Finish would not be cleared again and could keep its room
            // alive, so it is discarded.
            if (!self->finished_) self->route_ = std::move(route);
        });
    }

    void Close() override {
        // Goes through the same strand as Send, so frames sent earlier by the same caller are
        // queued before the close is looked at.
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
            // Counted before the type check, so binary messages use up the allowance too. Drops
            // for flooding or binary data do not add to droppedSockets.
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
            // The text is copied out first, then the buffer emptied; otherwise the next message
            // would be appended to this one.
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
            // Started only after the message is handed over, which keeps one read pending at a
            // time and the messages in order. A slow route therefore delays this socket's next
            // read.
            self->Read();
        });
    }

    void Write() {
        ws_.text(true);
        // The time limit covers one frame, not the whole queue: Write sets it afresh for each.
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
                                // The failed write no longer uses the front frame's buffer, so the
                                // queue can be released here.
                                self->ClearOutbox();
                                self->Drop();  // the read side sees the failure and finishes
                                return;
                            }
                            // The front is still the frame just written, since others are only
                            // added at the back. With 300 and 200 bytes queued, 200 remain after
                            // the first.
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
        // Set before the close starts, so SendShared refuses later frames and a second CloseNow
        // returns early.
        closing_ = true;
        ws_.async_close(code, [self = shared_from_this()](beast::error_code) { self->Finish(); });
    }

    // A peer that breaks the rules gets no closing handshake: the connection is reset at once, and
    // what was still queued for it in the kernel is freed with it.
    void Drop() {
        // Errors are ignored throughout, as the socket may already be closed.
        beast::error_code ec;
        writeTimer_.cancel();
        beast::get_lowest_layer(ws_).socket().set_option(asio::socket_base::linger(true, 0), ec);
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ec);
        beast::get_lowest_layer(ws_).socket().close(ec);
        Finish();
    }

    void Finish() {
        // A read error, a finished close and Drop can all arrive here for one socket; only the
        // first has an effect.
        if (finished_) return;
        finished_ = true;
        route_ = nullptr;  // what it holds (a room) is not kept by a closed socket
        // The outbox is left to the write in flight, whose buffer it still holds.
        bool wasOpen = open_.exchange(false);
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
    // Sum of the sizes in outbox_, including the frame being written; both change together.
    size_t queuedBytes_ = 0;
    asio::steady_timer writeTimer_;
    size_t maxQueuedBytes_;
    std::chrono::milliseconds writeTimeout_;
    uint64_t id_;
    std::string remote_;
    // Held for the session's whole life and released with it, not at Finish.
    std::unique_ptr<ConnectionSlot> slot_;
    std::atomic<bool> open_{false};
    FrameRoute route_;  // on this connection's strand
    bool closing_ = false;
    bool finished_ = false;
    bool closeAfterWrites_ = false;
    websocket::close_code pendingCloseCode_ = websocket::close_code::normal;
};

}  // namespace

void StartWsSession(tcp::socket socket, http::request<http::string_body> request, WsEndpoint& endpoint,
                    const ListenerConfig& config, ServiceStrand& service, std::string remote,
                    std::unique_ptr<ConnectionSlot> slot) {
    // The local pointer ends with this function; from Accept on, the pending handlers own the
    // session. The endpoint and service strand are kept by reference and must outlive it.
    auto session = std::make_shared<WsSession>(std::move(socket), endpoint, config, service,
                                               std::move(remote), std::move(slot));
    session->Accept(std::move(request));
}

uint64_t DroppedWsSessions() {
    return droppedSockets.load(std::memory_order_relaxed);
}

}  // namespace Kelmir::Server
