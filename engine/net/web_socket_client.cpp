// The WebSocket client on Boost.Beast. Sessions run on one I/O thread shared by every socket; the
// main-thread side only sees notifications posted through MainThreadQueue.
#include "engine/net/web_socket_client.h"

#include <openssl/crypto.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <cctype>
#include <deque>
#include <optional>
#include <thread>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/net/net_settings.h"

namespace Kelmir::Engine::Net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

// The one I/O thread of all sockets: started on first use, stopped when the process exits.
class IoThread {
public:
    // The function-local static is created by the first caller, and C++ makes that creation safe
    // even if two threads arrive together. Its constructor also starts the thread, so a first call
    // can throw; Connect turns that into an error notification.
    static asio::io_context& Context() {
        static IoThread instance;
        return instance.ioc;
    }

private:
    // OpenSSL is set up first so that its exit-time cleanup runs after this thread has stopped.
    IoThread()
        : openSsl(OPENSSL_init_ssl(0, nullptr)),
          work(asio::make_work_guard(ioc)),
          thread([this] { Run(); }) {}
    // Releasing the work guard lets run() finish, and stop() makes it return without waiting for
    // sockets that are still active. The join must come before the members are destroyed because
    // Run uses ioc.
    ~IoThread() {
        work.reset();
        ioc.stop();
        if (thread.joinable()) thread.join();
    }
    void Run() {
        // An exception thrown by a handler leaves run(), and the loop enters it again, so one
        // failing handler does not end the I/O of the other sockets. A normal return happens at
        // shutdown, since the work guard keeps run() waiting while no socket exists.
        for (;;) {
            try {
                ioc.run();
                OPENSSL_thread_stop();  // this thread's OpenSSL error and random state
                return;
            } catch (const std::exception& e) {
                Log::Error(std::string("WebSocket I/O thread: ") + e.what());
            }
        }
    }

    // Members are initialised in declaration order, and this order matters: OpenSSL first, then
    // the context, its work guard, and last the thread, which uses the context at once.
    int openSsl;
    asio::io_context ioc{1};
    asio::executor_work_guard<asio::io_context::executor_type> work;
    std::thread thread;
};

struct ParsedUrl {
    bool secure = false;
    std::string host;
    std::string port;
    std::string target;
    std::string hostHeader;
};

// Splits the address by hand and returns nullopt for anything it does not accept: a scheme other
// than ws or wss (in any letter case), user information before '@', an empty host or a bad port.
std::optional<ParsedUrl> ParseUrl(const std::string& url) {
    ParsedUrl parsed;
    auto schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) return std::nullopt;
    std::string scheme = url.substr(0, schemeEnd);
    for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme == "wss") {
        parsed.secure = true;
    } else if (scheme != "ws") {
        return std::nullopt;
    }
    std::string rest = url.substr(schemeEnd + 3);
    // A fragment has no place in the request, so it is cut before the authority and target are
    // separated.
    auto fragment = rest.find('#');
    if (fragment != std::string::npos) rest.resize(fragment);
    auto authorityEnd = rest.find_first_of("/?");
    std::string authority = rest.substr(0, authorityEnd);
    parsed.target = authorityEnd == std::string::npos ? "/" : rest.substr(authorityEnd);
    if (parsed.target.front() == '?') parsed.target.insert(0, "/");
    if (authority.empty() || authority.find('@') != std::string::npos) return std::nullopt;

    std::string portText;
    // An IPv6 literal contains colons itself, so the port separator is looked for after the
    // closing bracket.
    if (authority.front() == '[') {
        auto close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        parsed.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return std::nullopt;
            portText = authority.substr(close + 2);
        }
    } else {
        auto colon = authority.rfind(':');
        parsed.host = authority.substr(0, colon);
        if (colon != std::string::npos) portText = authority.substr(colon + 1);
    }
    if (parsed.host.empty()) return std::nullopt;
    if (portText.empty()) {
        parsed.port = parsed.secure ? "443" : "80";
        parsed.hostHeader = authority;
    } else {
        // The length limit also keeps std::stoi in range: five digits give at most 99999, and the
        // next check then rejects 0 and values above 65535.
        if (portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        if (std::stoi(portText) == 0 || std::stoi(portText) > 65535) return std::nullopt;
        parsed.port = portText;
        parsed.hostHeader = authority;
    }
    return parsed;
}

bool IsIpAddress(const std::string& host) {
    boost::system::error_code ec;
    asio::ip::make_address(host, ec);
    return !ec;
}

enum class EventKind { Open, Message, Close, Error };

// The I/O half of one connection. Everything in it runs on the I/O thread; the main thread only
// posts to it.
class SessionBase : public std::enable_shared_from_this<SessionBase> {
public:
    virtual ~SessionBase() = default;
    virtual void Start() = 0;
    virtual void Send(std::string text) = 0;
    // Normal close after the queued frames; cancels an attempt that is still opening.
    virtual void Close() = 0;
};

// The main-thread half: state and delivery of notifications to the owner.
struct ClientCore {
    // The owner is kept as a raw pointer. It is used in Deliver, which notifications reach after
    // locking a weak pointer to the core the client holds.
    explicit ClientCore(WebSocketClient* owner) : owner(owner) {}

    // Called on the I/O thread; the lambda runs on the main thread and does nothing once the
    // client is gone.
    static void Post(const std::weak_ptr<ClientCore>& weak, EventKind kind, std::string text = {},
                     int code = 0) {
        MainThreadQueue::Post([weak, kind, text = std::move(text), code] {
            // The locked pointer keeps the core alive until Deliver returns, even when the
            // callback destroys the client and with it the client's own reference.
            if (auto core = weak.lock()) core->Deliver(kind, text, code);
        });
    }

    void Deliver(EventKind kind, const std::string& text, int code) {
        // Close and Error are final: whatever is still queued behind them is dropped, so the owner
        // gets one ending.
        if (ended) return;
        // Callbacks are copied first: a callback may replace itself or destroy the client.
        switch (kind) {
            case EventKind::Open: {
                state = WebSocketState::Open;
                auto callback = owner->onOpen;
                if (callback) callback();
                break;
            }
            case EventKind::Message: {
                auto callback = owner->onMessage;
                if (callback) callback(text);
                break;
            }
            case EventKind::Close: {
                // Set before the callback runs, so a callback that destroys the client finds the
                // connection ended and the destructor posts no further close.
                ended = true;
                state = WebSocketState::Closed;
                auto callback = owner->onClose;
                if (callback) callback(code, text);
                break;
            }
            case EventKind::Error: {
                ended = true;
                state = WebSocketState::Closed;
                auto callback = owner->onError;
                if (callback) callback(text);
                break;
            }
        }
    }

    WebSocketClient* owner;
    WebSocketState state = WebSocketState::Closed;
    bool started = false;
    bool ended = false;
    // The pending operations of the session hold references too, so it can outlive the client
    // until they have completed.
    std::shared_ptr<SessionBase> session;
};

template <bool Secure>
class Session final : public SessionBase {
    using NextLayer = std::conditional_t<Secure, beast::ssl_stream<beast::tcp_stream>, beast::tcp_stream>;

public:
    // The stream refers to the TLS context, so tls is declared before ws and outlives it. The
    // initialiser reads this->tls because the parameter of the same name has already been moved
    // from.
    Session(asio::io_context& ioc, std::weak_ptr<ClientCore> owner, ParsedUrl url,
            std::unique_ptr<ssl::context> tls)
        : owner(std::move(owner)),
          url(std::move(url)),
          tls(std::move(tls)),
          resolver(ioc),
          ws(MakeStream(ioc, this->tls.get())),
          connectTimer(ioc) {}

    void Start() override {
        // One timer spans name lookup, TCP connect, TLS and the WebSocket handshake together;
        // OnHandshake or End cancels it.
        connectTimer.expires_after(NetSettings::WebSocketConnectTimeout());
        connectTimer.async_wait([self = Self()](beast::error_code ec) {
            // The flags are checked as well as ec because the timer may already have expired, with
            // this handler queued, when cancel() is called.
            if (ec || self->opened || self->ended) return;
            // End comes before CancelOpening so that the aborted step finds ended set and reports
            // nothing of its own.
            self->End(EventKind::Error, "Connection timed out");
            self->CancelOpening();
        });
        resolver.async_resolve(url.host, url.port,
                               [self = Self()](beast::error_code ec, tcp::resolver::results_type results) {
                                   self->OnResolve(ec, std::move(results));
                               });
    }

    void Send(std::string text) override {
        if (ended || closeRequested) return;
        // Beast allows one write at a time on a stream, so frames wait here and OnWrite starts the
        // next one.
        outbox.push_back(std::move(text));
        if (!writing) Write();
    }

    void Close() override {
        if (ended || closeRequested) return;
        closeRequested = true;
        if (!opened) {
            // Closing during the opening phase is reported as Close with code 1006, not as an
            // error. There is no WebSocket connection yet on which a close frame could be sent.
            End(EventKind::Close, "Closed before open", websocket::close_code::abnormal);
            CancelOpening();
            return;
        }
        // With a write in progress the close waits: OnWrite first empties the queue and then calls
        // StartClose. Two frames queued before Close() therefore still go out ahead of the close
        // frame.
        if (!writing) StartClose();
    }

private:
    static websocket::stream<NextLayer> MakeStream(asio::io_context& ioc, ssl::context* tls) {
        // The choice is made at compile time because the plain TCP layer has no constructor that
        // takes a TLS context.
        if constexpr (Secure) {
            return websocket::stream<NextLayer>(ioc, *tls);
        } else {
            (void)tls;
            return websocket::stream<NextLayer>(ioc);
        }
    }

    // Needs a session already owned by a shared_ptr, so it cannot be used in the constructor; this
    // is one reason Start is a separate call.
    std::shared_ptr<Session> Self() { return std::static_pointer_cast<Session>(shared_from_this()); }

    // Every ending of the session passes through here, and the first one wins. Later failures,
    // often just the result of closing the socket, are swallowed.
    void End(EventKind kind, std::string text, int code = 0) {
        if (ended) return;
        ended = true;
        connectTimer.cancel();
        ClientCore::Post(owner, kind, std::move(text), code);
    }

    void CancelOpening() {
        // Which step is pending is not tracked, so both are stopped: the lookup through the
        // resolver, and a connect or handshake by closing its socket.
        resolver.cancel();
        beast::error_code ignored;
        beast::get_lowest_layer(ws).socket().close(ignored);
    }

    bool Failed(beast::error_code ec) {
        // Checked before ec because a step can complete successfully after a time-out or Close()
        // has ended the session; the chain must stop there too.
        if (ended) return true;
        if (!ec) return false;
        End(EventKind::Error, ec.message());
        CancelOpening();
        return true;
    }

    void OnResolve(beast::error_code ec, tcp::resolver::results_type results) {
        if (Failed(ec)) return;
        // The resolver may return several addresses; they are tried in turn until one connects.
        beast::get_lowest_layer(ws).async_connect(
            results, [self = Self()](beast::error_code ec, const tcp::endpoint&) { self->OnConnect(ec); });
    }

    void OnConnect(beast::error_code ec) {
        if (Failed(ec)) return;
        if constexpr (Secure) {
            auto* native = ws.next_layer().native_handle();
            // The server name extension carries DNS names, not IP literals, so it is left out for
            // an address such as "::1". A server hosting several names uses it to pick its
            // certificate.
            if (!IsIpAddress(url.host) && !SSL_set_tlsext_host_name(native, url.host.c_str())) {
                End(EventKind::Error, "Cannot set the TLS server name");
                CancelOpening();
                return;
            }
            // Ties the certificate to the host from the address. The context's verify_peer mode
            // checks the chain, and without this callback a valid certificate for another host
            // would pass.
            ws.next_layer().set_verify_callback(ssl::host_name_verification(url.host));
            ws.next_layer().async_handshake(ssl::stream_base::client, [self = Self()](beast::error_code ec) {
                self->OnTlsHandshake(ec);
            });
        } else {
            // A plain connection has no TLS step and goes straight on with an empty error code, so
            // both kinds share the WebSocket setup below.
            OnTlsHandshake({});
        }
    }

    void OnTlsHandshake(beast::error_code ec) {
        if (Failed(ec)) return;
        if constexpr (Secure) {
            if (!PeerKeyPinned()) {
                End(EventKind::Error,
                    "The service's certificate could not be verified (public key not pinned)");
                CancelOpening();
                return;
            }
        }
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = NetSettings::WebSocketConnectTimeout();
        timeout.idle_timeout = NetSettings::WebSocketIdleTimeout();
        timeout.keep_alive_pings = true;
        ws.set_option(timeout);
        ws.set_option(websocket::stream_base::decorator(
            [](websocket::request_type& request) { request.set(beast::http::field::user_agent, "Kelmir"); }));
        ws.read_message_max(NetSettings::MaxWebSocketMessageBytes());
        ws.async_handshake(url.hostHeader, url.target,
                           [self = Self()](beast::error_code ec) { self->OnHandshake(ec); });
    }

    // The verified certificate also carries one of the pinned keys (when any are set).
    bool PeerKeyPinned() {
        X509* cert = SSL_get1_peer_certificate(ws.next_layer().native_handle());
        if (!cert) return false;
        unsigned char* der = nullptr;
        const int size = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(cert), &der);
        const bool ok = size > 0 && NetSettings::MatchesPinnedKey(der, static_cast<std::size_t>(size));
        OPENSSL_free(der);
        X509_free(cert);
        return ok;
    }

    void OnHandshake(beast::error_code ec) {
        if (Failed(ec)) return;
        opened = true;
        connectTimer.cancel();
        ws.text(true);
        // Posted before the first read starts, so Open is queued ahead of the first message.
        ClientCore::Post(owner, EventKind::Open);
        Read();
    }

    void Read() {
        ws.async_read(inbox, [self = Self()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        if (ended) return;
        if (ec) {
            // Once our close frame is out, the close handshake's own completion reports the end.
            if (closeStarted) return;
            OnBroken(ec);
            return;
        }
        if (ws.got_text()) {
            // Copies the message out, since the inbox is reused for the next read.
            ClientCore::Post(owner, EventKind::Message, beast::buffers_to_string(inbox.data()));
        } else {
            Log::Warning("WebSocket: binary frame ignored");
        }
        // async_read appends to the buffer, so without this the next message would arrive glued to
        // the previous one. Ignored binary messages are cleared here too.
        inbox.consume(inbox.size());
        Read();
    }

    // Handles a failed read or write after opening. The order of the tests matters: a received
    // close frame comes first, then a close requested here, and what remains is an error.
    void OnBroken(beast::error_code ec) {
        if (ec == websocket::error::closed) {
            End(EventKind::Close, std::string(ws.reason().reason.data(), ws.reason().reason.size()),
                ws.reason().code);
        } else if (closeRequested) {
            End(EventKind::Close, ec.message(), websocket::close_code::abnormal);
        } else if (ec == websocket::error::message_too_big) {
            Log::Error("WebSocket: inbound message over " +
                       std::to_string(NetSettings::MaxWebSocketMessageBytes()) +
                       " bytes dropped, connection closed");
            End(EventKind::Error, "Message too large");
        } else {
            End(EventKind::Error, ec.message());
        }
        beast::error_code ignored;
        // Closing the socket aborts the operation still pending in the other direction; its
        // handler sees ended and returns.
        beast::get_lowest_layer(ws).socket().close(ignored);
    }

    void Write() {
        writing = true;
        ws.async_write(asio::buffer(outbox.front()),
                       [self = Self()](beast::error_code ec, std::size_t) { self->OnWrite(ec); });
    }

    void OnWrite(beast::error_code ec) {
        // The frame is removed on completion and not earlier, because async_write refers to its
        // bytes without copying them.
        outbox.pop_front();
        writing = false;
        if (ended) return;
        if (ec) {
            OnBroken(ec);
            return;
        }
        if (!outbox.empty()) {
            Write();
        } else if (closeRequested) {
            StartClose();
        }
    }

    // Runs once, with no write in progress and the queue empty. The pending read may stay: Beast
    // allows a close alongside it.
    void StartClose() {
        closeStarted = true;
        ws.async_close(websocket::close_code::normal, [self = Self()](beast::error_code ec) {
            if (ec) {
                self->End(EventKind::Close, ec.message(), websocket::close_code::abnormal);
            } else {
                int code = self->ws.reason().code;
                // A close frame may carry no code, which leaves 0 here; it is then reported as
                // 1000, the code this side sent.
                self->End(EventKind::Close,
                          std::string(self->ws.reason().reason.data(), self->ws.reason().reason.size()),
                          code != 0 ? code : websocket::close_code::normal);
            }
        });
    }

    std::weak_ptr<ClientCore> owner;
    ParsedUrl url;
    std::unique_ptr<ssl::context> tls;
    tcp::resolver resolver;
    websocket::stream<NextLayer> ws;
    asio::steady_timer connectTimer;
    beast::flat_buffer inbox;
    // A deque keeps references to its elements valid when more are pushed at the back, so Send can
    // queue frames while the front one is being written.
    std::deque<std::string> outbox;
    bool opened = false;
    bool ended = false;
    bool writing = false;
    // Set by Close() and blocks further sends; closeStarted follows once the queue is empty and
    // the close handshake has begun.
    bool closeRequested = false;
    bool closeStarted = false;
};

// A missing system store is just logged, as the extra CA file may be enough. A configured CA file
// that fails to load returns nullptr with the text in error, so the connection is not attempted.
std::unique_ptr<ssl::context> MakeTlsContext(std::string& error) {
    auto context = std::make_unique<ssl::context>(ssl::context::tls_client);
    boost::system::error_code ec;
    context->set_default_verify_paths(ec);
    if (ec) Log::Warning("WebSocket: system certificate store unavailable: " + ec.message());
    std::string extraCa = NetSettings::ExtraCaFile();
    if (!extraCa.empty()) {
        context->load_verify_file(extraCa, ec);
        if (ec) {
            error = "Cannot load the CA file " + extraCa + ": " + ec.message();
            return nullptr;
        }
    }
    context->set_verify_mode(ssl::verify_peer);
    return context;
}

}  // namespace

struct WebSocketClient::Impl : ClientCore {
    using ClientCore::ClientCore;
};

const char* ToString(WebSocketState state) {
    switch (state) {
        case WebSocketState::Connecting:
            return "Connecting";
        case WebSocketState::Open:
            return "Open";
        case WebSocketState::Closing:
            return "Closing";
        case WebSocketState::Closed:
            return "Closed";
    }
    return "Closed";
}

WebSocketClient::WebSocketClient() : impl(std::make_shared<Impl>(this)) {}

// The lambda owns the session, so the close handshake can finish after impl is gone. Its
// notifications find the weak pointer expired and are dropped.
WebSocketClient::~WebSocketClient() {
    if (impl->session && !impl->ended) {
        asio::post(IoThread::Context(), [session = impl->session] { session->Close(); });
    }
}

bool WebSocketClient::Connect(const std::string& url) {
    if (impl->started) {
        Log::Error("WebSocketClient: Connect called again on a used connection");
        return false;
    }
    impl->started = true;
    impl->state = WebSocketState::Connecting;
    std::weak_ptr<ClientCore> weak = impl;

    auto parsed = ParseUrl(url);
    if (!parsed) {
        ClientCore::Post(weak, EventKind::Error, "Invalid WebSocket address");
        return true;
    }
    if (!parsed->secure && !NetSettings::ClearTextAllowedTo(parsed->host)) {
        ClientCore::Post(weak, EventKind::Error, NetSettings::ClearTextRefused);
        return true;
    }
    try {
        auto& ioc = IoThread::Context();
        if (parsed->secure) {
            std::string error;
            auto tls = MakeTlsContext(error);
            if (!tls) {
                ClientCore::Post(weak, EventKind::Error, error);
                return true;
            }
            impl->session = std::make_shared<Session<true>>(ioc, weak, std::move(*parsed), std::move(tls));
        } else {
            impl->session = std::make_shared<Session<false>>(ioc, weak, std::move(*parsed), nullptr);
        }
        asio::post(ioc, [session = impl->session] { session->Start(); });
    } catch (const std::exception& e) {
        impl->session.reset();
        ClientCore::Post(weak, EventKind::Error, e.what());
    }
    return true;
}

bool WebSocketClient::Send(std::string text) {
    // Checks the state as the main thread knows it. True means queued, not sent: the session drops
    // the frame if the connection has ended meanwhile.
    if (impl->state != WebSocketState::Open || !impl->session) return false;
    asio::post(IoThread::Context(), [session = impl->session, text = std::move(text)]() mutable {
        session->Send(std::move(text));
    });
    return true;
}

void WebSocketClient::Close() {
    if (impl->state != WebSocketState::Connecting && impl->state != WebSocketState::Open) return;
    impl->state = WebSocketState::Closing;
    if (impl->session) asio::post(IoThread::Context(), [session = impl->session] { session->Close(); });
}

WebSocketState WebSocketClient::State() const {
    return impl->state;
}

}  // namespace Kelmir::Engine::Net
