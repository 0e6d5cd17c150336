// DriverServer: the automation driver's listener. A thread accepts connections on 127.0.0.1
// (port 0 = chosen by the system) and reads newline-terminated JSON commands; each is handed to
// the main thread, which runs it between frames (ProcessPending) and whose one-line JSON answer
// is written back. Commands from one connection run in order; connections are served one at a
// time. Sockets stay inside driver_server.cpp.
// Thread safety: Start/Stop/ProcessPending/WaitForCommand on the main thread; the handler runs
// on the main thread.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace Kelmir::Engine {

class DriverServer {
public:
    using Handler = std::function<std::string(const std::string& line)>;

    explicit DriverServer(Handler handler);
    ~DriverServer();
    DriverServer(const DriverServer&) = delete;
    DriverServer& operator=(const DriverServer&) = delete;

    // False (logged) when the port cannot be bound.
    bool Start(int port);
    void Stop();
    int Port() const;

    // Runs every command that has arrived, answering each. Returns how many ran.
    int ProcessPending();
    // Blocks until a command is waiting or the time passes; true when one is waiting.
    bool WaitForCommand(std::chrono::milliseconds timeout);

private:
    struct State;
    std::unique_ptr<State> state;
};

}  // namespace Kelmir::Engine
