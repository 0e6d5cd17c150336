// DriverClient: starts a program under test as a child process with "--headless --driver 0"
// (and any extra arguments; LUDO_SCREEN_SIZE=WxH in the environment adds "--size WxH" when the
// test names no size), reads "driver port N" from its stdout, connects to the driver on
// 127.0.0.1 and exchanges one JSON line per command. Everything the program writes to stdout
// and stderr is kept (Output) so a test can read or scan its log. Every wait has a time limit, so a stuck
// child fails the test instead of hanging it; the child is killed when the client goes away.
// Thread safety: one owner thread.
#pragma once

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace Kelmir::Testing {

class DriverClient {
public:
    DriverClient() = default;
    ~DriverClient();
    DriverClient(const DriverClient&) = delete;
    DriverClient& operator=(const DriverClient&) = delete;

    // False (with LastError) when the program cannot be started or does not report its port.
    bool Launch(const std::filesystem::path& program, const std::vector<std::string>& extraArgs = {},
                std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Sends one command and returns its answer; nullopt on time-out or a closed connection.
    std::optional<nlohmann::json> Send(const nlohmann::json& command,
                                       std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Send, or an object {"ok":false,"error":...} when nothing came back.
    nlohmann::json Call(const nlohmann::json& command);
    // Asks the program to quit and waits for it; kills it after the time limit. Exit status.
    int Shutdown(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // The program's stdout and stderr so far (at most MaxOutputBytes). Any thread.
    std::string Output() const;
    static constexpr size_t MaxOutputBytes = 64 * 1024 * 1024;

    int Port() const { return port; }
    int Pid() const { return pid; }  // the program's process id, -1 when none runs
    const std::string& LastError() const { return error; }

private:
    int pid = -1;
    int socketFd = -1;
    int stdoutFd = -1;
    int port = 0;
    std::string buffer;
    std::string error;
    mutable std::mutex outputMutex;
    std::string output;
    std::thread drain;  // reads stdout after the port line
};

}  // namespace Kelmir::Testing
