// Boost.Beast implementation of the service listener: the acceptor, the connection caps and the
// I/O threads. Connections are served by HttpSession and WsSession, work by AsioScheduler.
#include "server/net/http_listener.h"

#include <atomic>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "server/net/asio_scheduler.h"
#include "server/net/connection_counter.h"
#include "server/net/connection_slot.h"
#include "server/net/http_session.h"
#include "server/net/listener_state.h"
#include "server/net/ws_session.h"

namespace Kelmir::Server {

using Engine::Log;

namespace {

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

}  // namespace

struct HttpListener::Impl {
    explicit Impl(ListenerConfig c)
        : acceptor(io),
          service(asio::make_strand(io)),
          scheduler(NewAsioScheduler(service)),
          signals(io),
          retryTimer(io),
          counter(std::make_shared<ConnectionCounter>()) {
        state.config = std::move(c);
        state.service = &service;
    }
    ~Impl() {
        if (reserveFd >= 0) ::close(reserveFd);
    }

    ListenerState state;
    asio::io_context io;
    tcp::acceptor acceptor;
    ServiceStrand service;
    std::unique_ptr<Scheduler> scheduler;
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
            StartHttpSession(std::move(socket), state, peer, std::move(slot));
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
    int fd = ::accept4(acceptor.native_handle(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0) ::close(fd);
    reserveFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

// At most one line a second, however many connections are turned away.
void HttpListener::Impl::NoteRefusal(const std::string& why) {
    ++refusedSinceLog;
    auto now = std::chrono::steady_clock::now();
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
    return *impl_->scheduler;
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
    int total = impl_->state.config.maxConnections;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        total = static_cast<int>(
            std::min<rlim_t>(static_cast<rlim_t>(total), limit.rlim_cur > DescriptorsKeptBack * 2
                                                             ? limit.rlim_cur - DescriptorsKeptBack
                                                             : limit.rlim_cur / 2));
    impl_->counter->SetLimits(total, impl_->state.config.maxConnectionsPerAddress);
    if (impl_->reserveFd < 0) impl_->reserveFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    impl_->Accept();
    return true;
}

int HttpListener::OpenConnections() const {
    return impl_->counter->Open();
}

uint64_t HttpListener::DroppedSockets() {
    return DroppedWsSessions();
}

uint16_t HttpListener::Port() const {
    beast::error_code ec;
    auto endpoint = impl_->acceptor.local_endpoint(ec);
    return ec ? 0 : endpoint.port();
}

void HttpListener::Run() {
    auto guard = asio::make_work_guard(impl_->io);
    auto serve = [this] {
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
    for (int i = 1; i < impl_->state.config.threads; ++i) helpers.emplace_back(serve);
    serve();
    for (auto& helper : helpers) helper.join();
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
