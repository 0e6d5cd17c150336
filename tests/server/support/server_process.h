// Starts ludo-server as a child process for tests: port 0, a fresh temporary data dir, an
// in-memory database by default, development mode on. Reads the chosen port from the program's
// "listening on 127.0.0.1:PORT" line; a start that does not print it in time fails.
// Thread safety: one ServerProcess per test thread; Output may be read while the server runs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kelmir::Server::Testing {

struct ServerOptions {
    bool dev = true;
    bool memoryDatabase = true;          // false: ludo.db in the data dir (to test restarts)
    std::optional<int64_t> botWaitMs;    // --bot-wait-ms
    std::vector<std::string> extraArgs;  // passed as they are
    std::filesystem::path dataDir;       // empty: a new temporary dir, removed by Stop
    int maxOpenFiles = 0;                // > 0: the child's descriptor limit (RLIMIT_NOFILE)
    std::string executable;              // empty: the ludo-server of this build
    int startTimeoutMs = 15000;
};

class ServerProcess {
public:
    ServerProcess();
    ~ServerProcess();  // stops the server if it runs
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // True once the server listens; on false, Error() says why and the child is gone.
    bool Start(const ServerOptions& options = {});
    // SIGTERM, then SIGKILL if it has not ended within timeoutMs. Returns the exit status (-1 if killed).
    int Stop(int timeoutMs = 5000);
    // SIGKILL at once (a crash, for restart tests).
    void Kill();
    bool Running() const;

    uint16_t Port() const;
    int Pid() const;  // -1 once it ended
    // The child's resident memory (VmRSS) in KiB, or -1.
    int64_t ResidentKiB() const;
    std::string Url() const;      // "http://127.0.0.1:PORT"
    std::string ApiBase() const;  // "http://127.0.0.1:PORT/api/v1/": the client's base address
    std::string WsUrl(const std::string& path) const;  // "ws://127.0.0.1:PORT" + path
    const std::filesystem::path& DataDir() const;
    std::string Output() const;  // everything the server wrote to stdout and stderr so far
    const std::string& Error() const;

    // The ludo-server built beside the tests (or $LUDO_SERVER if set).
    static std::string DefaultExecutable();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Kelmir::Server::Testing
