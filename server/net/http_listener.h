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

#include "server/net/http_request.h"
#include "server/net/http_response.h"
#include "server/net/listener_config.h"
#include "server/net/scheduler.h"
#include "server/net/ws_endpoint.h"

namespace Kelmir::Server {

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
