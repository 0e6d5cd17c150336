// A WebSocket server on 127.0.0.1 (port chosen by the system) for tests: records the text frames
// each connection sends and lets the test send, close, drop or refuse connections.
// Thread safety: every method may be called from any thread; the server runs on its own thread and
// stops in the destructor.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Kelmir::Testing {

class TestWebSocketServer {
public:
    TestWebSocketServer();
    ~TestWebSocketServer();
    TestWebSocketServer(const TestWebSocketServer&) = delete;
    TestWebSocketServer& operator=(const TestWebSocketServer&) = delete;

    int Port() const;
    // "ws://127.0.0.1:<port>" + path.
    std::string Url(const std::string& path = "/") const;

    // Connections are numbered 0, 1, ... in the order their upgrade was answered; one is counted
    // before the client can see it open.
    int AcceptedCount() const;
    // Connections still open.
    int ConnectionCount() const;
    bool IsOpen(int connection) const;
    // The request target of the connection's upgrade ("/path?query").
    std::string Target(int connection) const;
    // Text frames received from the connection, in order.
    std::vector<std::string> Received(int connection) const;
    // The close code the client sent, 0 while none arrived.
    int CloseCodeReceived(int connection) const;

    // Sends the text as one text frame, exactly as given.
    void Send(int connection, const std::string& text);
    void SendToAll(const std::string& text);
    // Normal close (close frame with the code and reason).
    void Close(int connection, int code = 1000, const std::string& reason = "");
    // Drops the TCP connection without a close frame.
    void Drop(int connection);

    // New TCP connections are closed at once.
    void SetRefuseConnections(bool refuse);
    // New TCP connections are held open without ever answering the upgrade.
    void SetStallHandshakes(bool stall);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace Kelmir::Testing
