// RawPeer over POSIX sockets.
#include "tests/server/support/raw_peer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

namespace Kelmir::Server::Testing {

namespace {

using Clock = std::chrono::steady_clock;

// Drives a TCP connection to a loopback service at the level of raw bytes, with poll bounding the
// waits. Bind creates the socket and fixes its source address, ConnectBound then connects it and
// makes it non-blocking, and Connect does both. Send and ReadUntil carry the traffic, and the HTTP
// and WebSocket helpers are built on them. The methods share only the descriptor fd_, which is -1
// while there is no socket.
int RemainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Clamped at 0 because poll takes a negative time-out as "wait forever".
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

RawPeer::~RawPeer() {
    Close();
}

RawPeer::RawPeer(RawPeer&& other) noexcept : fd_(other.fd_) {
    // The source gives up the descriptor; otherwise both destructors would close the same number.
    other.fd_ = -1;
}

RawPeer& RawPeer::operator=(RawPeer&& other) noexcept {
    // Without this check a self-assignment would close the socket it is meant to keep.
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

void RawPeer::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool RawPeer::Connect(uint16_t port, const std::string& source, int receiveBuffer, int timeoutMs) {
    return Bind(source, receiveBuffer) && ConnectBound(port, timeoutMs);
}

bool RawPeer::Bind(const std::string& source, int receiveBuffer) {
    Close();
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    // Set before connecting, because TCP settles its window scaling during the handshake.
    if (receiveBuffer > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    // The port stays 0, so the kernel picks a free one; only the source address is chosen here.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, source.c_str(), &local.sin_addr);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        Close();
        return false;
    }
    return true;
}

bool RawPeer::ConnectBound(uint16_t port, int timeoutMs) {
    if (fd_ < 0) return false;
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    ::fcntl(fd_, F_SETFL, O_NONBLOCK);
    // On a non-blocking socket, EINPROGRESS means that the handshake is still under way, not that
    // it failed.
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0 && errno != EINPROGRESS) {
        Close();
        return false;
    }
    pollfd p{fd_, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    // A socket becomes writable when the attempt has ended either way, so SO_ERROR has to tell
    // success from refusal.
    if (::poll(&p, 1, timeoutMs) != 1 || ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0 ||
        error != 0) {
        Close();
        return false;
    }
    return true;
}

bool RawPeer::Send(const std::string& bytes) {
    if (fd_ < 0) return false;
    size_t sent = 0;
    // One limit for the whole message, however many partial sends it takes.
    auto deadline = Clock::now() + std::chrono::seconds(3);
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd_, POLLOUT, 0};
            if (::poll(&p, 1, RemainingMs(deadline)) == 1) continue;
        }
        return false;
    }
    return true;
}

// The result may run past marker, and those extra bytes are not kept for a later call. On a
// time-out, an error or a close, what was read so far is dropped.
std::optional<std::string> RawPeer::ReadUntil(const std::string& marker, int timeoutMs) {
    std::string got;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[4096];
    // Searches everything gathered so far, so a marker split over two reads is still found.
    while (got.find(marker) == std::string::npos) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, RemainingMs(deadline)) != 1) return std::nullopt;
        ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) return std::nullopt;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

bool RawPeer::UpgradeToWebSocket(const std::string& path, int timeoutMs) {
    const std::string request =
        "GET " + path +
        " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    if (!Send(request)) return false;
    auto answer = ReadUntil("\r\n\r\n", timeoutMs);
    // Only the status line is checked, not the accept key in the answer. Any frame bytes that
    // arrived with the headers are dropped here.
    return answer && answer->rfind("HTTP/1.1 101", 0) == 0;
}

bool RawPeer::SendText(const std::string& text) {
    std::string frame;
    frame.push_back(static_cast<char>(0x81));  // final text frame
    // The length takes the shortest of three forms, with the top bit marking a masked frame: 5
    // bytes give 0x85; 300 give 0xFE 0x01 0x2C; 70000 give 0xFF and eight bytes, highest first.
    if (text.size() < 126) {
        frame.push_back(static_cast<char>(0x80 | text.size()));
    } else if (text.size() < 65536) {
        frame.push_back(static_cast<char>(0x80 | 126));
        frame.push_back(static_cast<char>(text.size() >> 8));
        frame.push_back(static_cast<char>(text.size() & 0xff));
    } else {
        frame.push_back(static_cast<char>(0x80 | 127));
        for (int shift = 56; shift >= 0; shift -= 8)
            frame.push_back(static_cast<char>((static_cast<uint64_t>(text.size()) >> shift) & 0xff));
    }
    // The WebSocket protocol requires a fresh mask for each client frame. The generator is per
    // thread, so peers on different threads share no state.
    static thread_local std::mt19937 random{std::random_device{}()};
    const uint32_t mask = random();
    const char key[4] = {static_cast<char>(mask >> 24), static_cast<char>(mask >> 16),
                         static_cast<char>(mask >> 8), static_cast<char>(mask)};
    frame.append(key, 4);
    for (size_t i = 0; i < text.size(); ++i) frame.push_back(static_cast<char>(text[i] ^ key[i % 4]));
    return Send(frame);
}

bool RawPeer::ClosedWithin(int timeoutMs) {
    // A peer without a socket counts as closed.
    if (fd_ < 0) return true;
    // Reads nothing: a peer that stalls the service's writes must keep stalling them.
    pollfd p{fd_, POLLRDHUP, 0};
    return ::poll(&p, 1, timeoutMs) == 1;
}

int RawPeer::Get(uint16_t port, const std::string& target, const std::string& source, int timeoutMs) {
    RawPeer peer;
    // This deadline covers connecting and reading; Send keeps its own limit in between.
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    if (!peer.Connect(port, source, 0, timeoutMs)) return 0;
    if (!peer.Send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")) return 0;
    auto answer = peer.ReadUntil("\r\n", RemainingMs(deadline));
    // "HTTP/1.1 " is 9 characters and the status code 3, so a shorter answer holds no full code.
    if (!answer || answer->rfind("HTTP/1.1 ", 0) != 0 || answer->size() < 12) return 0;
    return std::atoi(answer->c_str() + 9);
}

}  // namespace Kelmir::Server::Testing
