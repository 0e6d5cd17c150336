// A throw-away PostgreSQL server for tests: its own cluster in a temporary directory, listening on
// a free loopback port, fsync off. PostgreSQL refuses to run as root, so under root the server's
// programs run as the package's unprivileged user `postgres`.
//
// Test programs share one cluster: `ludo-test-postgres start DIR` (a CTest fixture) starts it and
// writes its address to DIR/url, and tests find it through LUDO_TEST_POSTGRES=DIR. Run by hand
// without that setting, a test program starts a cluster of its own and stops it at exit.
// Thread safety: none; used from a test's main thread.
#pragma once

#include <memory>
#include <string>

namespace Kelmir::Tests {

class PostgresCluster {
public:
    // Makes and starts a cluster in a new temporary directory, and writes its address (`url`) and
    // where it lives (`home`) into `dir`. Null and `error` when PostgreSQL's programs are missing or
    // the server does not come up.
    static std::unique_ptr<PostgresCluster> Start(const std::string& dir, std::string* error);
    // Stops the cluster `dir` names at once (no checkpoint: its data is thrown away) and removes
    // it and dir.
    static void Stop(const std::string& dir);
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // The shared cluster of this test run (see above), started on first use. Empty and `error`
    // when none can be had.
    static std::string SharedUrl(std::string* error);
    // A new empty database on the shared cluster; its connection string, or empty and `error`.
    static std::string FreshDatabase(std::string* error);

    const std::string& Url() const { return url_; }
    // Kept running past this object (the fixture's start program hands it on).
    void Detach() { owned_ = false; }

private:
    PostgresCluster(std::string dir, std::string url) : dir_(std::move(dir)), url_(std::move(url)) {}
    std::string dir_;
    std::string url_;
    bool owned_ = true;
};

}  // namespace Kelmir::Tests
