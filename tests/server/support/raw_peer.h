// A hostile or slow peer for service tests, on plain POSIX sockets: connects from a chosen
// loopback source address (127.0.0.2 is another "machine" to per-address limits), may shrink its
// receive buffer so the service's writes back up, sends bytes as they are (half a header, a
// WebSocket frame) and reads nothing unless asked. Every wait has a time limit.
// Thread safety: one peer per thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Kelmir::Server::Testing {

class RawPeer {
public:
    RawPeer() = default;
    ~RawPeer();
    RawPeer(RawPeer&& other) noexcept;
    RawPeer& operator=(RawPeer&& other) noexcept;
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    // receiveBuffer > 0 sets SO_RCVBUF before connecting.
    bool Connect(uint16_t port, const std::string& source = "127.0.0.1", int receiveBuffer = 0,
                 int timeoutMs = 3000);
    // Connect in two steps: the socket (a descriptor of this process) first, the connection later.
    bool Bind(const std::string& source = "127.0.0.1", int receiveBuffer = 0);
    bool ConnectBound(uint16_t port, int timeoutMs = 3000);
    bool Send(const std::string& bytes);
    // Upgrades to a WebSocket on path; true once the service answered 101.
    bool UpgradeToWebSocket(const std::string& path, int timeoutMs = 3000);
    // One masked text frame, as a browser would send it.
    bool SendText(const std::string& text);
    // Whether the service closed or reset the connection within the time. Reads nothing, so a
    // close behind unread data shows only when the service resets the connection.
    bool ClosedWithin(int timeoutMs);
    // The status of one "GET target" on a fresh connection from source; 0 when no answer came.
    static int Get(uint16_t port, const std::string& target, const std::string& source = "127.0.0.1",
                   int timeoutMs = 3000);
    // Reads until the bytes hold marker; everything read, or empty when the time ran out first.
    std::optional<std::string> ReadUntil(const std::string& marker, int timeoutMs);
    void Close();
    bool Open() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace Kelmir::Server::Testing
