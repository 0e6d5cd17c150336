// The service's one listening port: HTTP requests go to a handler, WebSocket upgrades on registered
// paths go to their WsEndpoint. Sockets are read, parsed, framed and written on `threads` I/O
// threads (one io_context), each connection on a strand of its own. All handler, endpoint and
// timer work runs on one service strand: one piece at a time, in the order it was posted, so the
// code behind it (REST service, store, rooms) needs no locks, whichever thread runs it.
// Limits: request body size, WebSocket message size (over it the connection is closed), idle,
// header and write time-outs, a per-connection flood limit, a bound on what is queued for a
// socket, and caps on open connections in total and per peer address. The total cap also stays
// below the process's descriptor limit, and one descriptor is held in reserve so that a full
// table still lets the listener take a waiting connection and close it instead of spinning.
// Lifetime: create the listener before its endpoints and destroy it after them, so no endpoint
// holds a connection of a listener that is gone.
// Thread safety: configure (SetHandler, AddEndpoint, Start) before serving; Stop from any thread;
// ServiceScheduler().Post from any thread, its other calls on the service strand (or before
// serving).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/core/scheduler.h"
#include "server/core/ws_endpoint.h"

namespace Kelmir::Server {

struct HttpRequest {
    std::string method;  // "GET", "POST", ...
    std::string path;    // the target without the query
    std::string query;   // the raw text after '?'
    std::string contentType;
    std::string authorization;
    std::string origin;  // the Origin header of a browser's request, empty otherwise
    std::string body;
    std::string remoteAddress;
    bool fromLoopback = false;
    // One query parameter, percent-decoded; empty when absent.
    std::string QueryParam(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // sent as they are, after the standard ones
};

struct ListenerConfig {
    std::string host = "127.0.0.1";
    uint16_t port = 0;  // 0: any free port; Port() tells which
    size_t maxBodyBytes = 4 * 1024 * 1024;
    size_t maxMessageBytes = 64 * 1024;
    int64_t httpIdleMs = 30 * 1000;  // for a request body, once its header is in
    int64_t wsIdleMs = 60 * 1000;    // pings are sent at half this time; a silent peer is dropped
    int maxRequestsPerSecond = 100;
    int maxMessagesPerSecond = 100;
    // A request's header must have arrived whole this long after the wait for it began.
    int64_t headerTimeoutMs = 10 * 1000;
    // A response or socket frame the peer has not taken by then ends the connection.
    int64_t writeTimeoutMs = 15 * 1000;
    // Frames queued for one socket and not yet written; past it the connection is dropped.
    size_t maxQueuedBytes = 256 * 1024;
    // The kernel's send buffer of a WebSocket (game frames are small): without it the kernel grows
    // the buffer of a peer that reads nothing to megabytes before the queue bound is reached.
    int socketSendBufferBytes = 64 * 1024;
    // Open connections (HTTP and sockets); further ones are accepted and closed at once.
    int maxConnections = 10000;
    int maxConnectionsPerAddress = 256;
    // Threads that serve the sockets; the service strand runs on whichever is free.
    int threads = 1;
    // Proxies in front of the service (--trust-proxy): a request from one of these addresses is
    // taken to come from the address its X-Forwarded-For names (the entry the proxy itself put
    // last), so per-address limits count players, not the proxy; their own connections are not
    // held to the per-address cap. Nobody else can name an address this way.
    std::vector<std::string> trustedProxies;
};

class HttpListener {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    explicit HttpListener(ListenerConfig config);
    ~HttpListener();
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    Scheduler& ServiceScheduler();
    void SetHandler(Handler handler);
    // The endpoint must outlive the listener's serving.
    void AddEndpoint(const std::string& path, WsEndpoint& endpoint);

    // Binds and listens; false with a reason when the address is taken or invalid.
    bool Start(std::string* error);
    uint16_t Port() const;
    // Connections open now (for tests and the health of the service).
    int OpenConnections() const;
    // Sockets this process dropped for reading too slowly or not at all, since it started.
    static uint64_t DroppedSockets();
    // Serves on the calling thread and threads - 1 more until Stop.
    void Run();
    // SIGINT and SIGTERM end Run (the program's way to shut down cleanly).
    void StopOnTerminationSignals();
    // Serves on a thread of the listener's own; Stop joins it.
    void RunInBackground();
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Kelmir::Server
