// A blocking WebSocket client for service tests on 127.0.0.1: the game socket's frames are
// ["Name", "<json text>"] arrays. Every call has a time limit, so a silent server fails a test
// instead of hanging it.
// Thread safety: one client per thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace Kelmir::Server::Testing {

class WsTestClient {
public:
    WsTestClient();
    ~WsTestClient();
    WsTestClient(const WsTestClient&) = delete;
    WsTestClient& operator=(const WsTestClient&) = delete;

    bool Connect(uint16_t port, const std::string& path, int timeoutMs = 5000);
    bool Emit(const std::string& name, const nlohmann::json& data);
    // Sends text as one frame, as it is (hostile peers); binary sends a binary frame instead.
    bool SendRaw(const std::string& text, bool binary = false);
    // The next event, or empty when the socket closed, broke or stayed silent past the limit.
    std::optional<std::pair<std::string, nlohmann::json>> Next(int timeoutMs = 10000);
    bool Open() const;
    void Close();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Kelmir::Server::Testing
