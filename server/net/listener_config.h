// The listener's address and its limits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kelmir::Server {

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

}  // namespace Kelmir::Server
