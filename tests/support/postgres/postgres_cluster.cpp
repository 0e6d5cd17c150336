// Starts and stops throw-away PostgreSQL clusters with the server's own programs (initdb, pg_ctl).
#include "tests/support/postgres/postgres_cluster.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/store/database.h"

namespace Kelmir::Tests {

namespace fs = std::filesystem;

namespace {

// Debian keeps the server's programs out of PATH, one folder per major version; the newest wins.
std::string ServerBin() {
    std::string best;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        const fs::path bin = entry.path() / "bin";
        if (fs::exists(bin / "initdb") && fs::exists(bin / "pg_ctl") && bin.string() > best)
            best = bin.string();
    }
    return best;
}

int FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

// Runs a server program, as `postgres` when this process is root. Arguments are this file's own
// paths and numbers, quoted for the shell.
int RunServerProgram(const std::string& command) {
    std::string line = ::geteuid() == 0 ? "runuser -u postgres -- " + command : command;
    return std::system((line + " >/dev/null 2>&1").c_str());
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

std::unique_ptr<PostgresCluster>& OwnCluster() {
    static std::unique_ptr<PostgresCluster> cluster;
    return cluster;
}

}  // namespace

std::unique_ptr<PostgresCluster> PostgresCluster::Start(const std::string& dir, std::string* error) {
    const std::string bin = ServerBin();
    if (bin.empty()) {
        if (error) *error = "PostgreSQL's server programs are not installed (scripts/setup installs them)";
        return nullptr;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The cluster itself lives in the temporary directory, which the server's user can reach
    // wherever the build tree is (a home directory may be closed to it).
    std::string pattern = (fs::temp_directory_path() / "ludo-pg-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        if (error) *error = "cannot make a directory for the cluster";
        return nullptr;
    }
    const std::string home = pattern;
    std::ofstream(dir + "/home") << home;
    if (::geteuid() == 0) {
        const passwd* user = ::getpwnam("postgres");
        if (!user || ::chown(home.c_str(), user->pw_uid, user->pw_gid) != 0) {
            if (error) *error = "no user 'postgres' to run the server as";
            return nullptr;
        }
    }
    const std::string data = home + "/data";
    if (RunServerProgram(Quoted(bin + "/initdb") + " -D " + Quoted(data) +
                         " -U postgres --auth=trust -E UTF8 --no-sync --no-instructions") != 0) {
        if (error) *error = "initdb failed in " + home;
        return nullptr;
    }
    // A port found free may be taken before the server binds it: try a few.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int port = FreePort();
        const std::string options = "-p " + std::to_string(port) + " -k " + home +
                                    " -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off"
                                    " -c full_page_writes=off -c max_connections=300";
        if (RunServerProgram(Quoted(bin + "/pg_ctl") + " -D " + Quoted(data) + " -l " +
                             Quoted(home + "/log") + " -w -t 30 -o " + Quoted(options) + " start") == 0) {
            const std::string url = "postgresql://postgres@127.0.0.1:" + std::to_string(port) + "/postgres";
            std::ofstream(dir + "/url") << url;
            return std::unique_ptr<PostgresCluster>(new PostgresCluster(dir, url));
        }
    }
    if (error) *error = "the PostgreSQL server did not start; see " + home + "/log";
    return nullptr;
}

void PostgresCluster::Stop(const std::string& dir) {
    std::string home;
    std::getline(std::ifstream(dir + "/home"), home);
    const std::string bin = ServerBin();
    std::error_code ec;
    if (!home.empty()) {
        if (!bin.empty() && fs::exists(home + "/data/postmaster.pid"))
            RunServerProgram(Quoted(bin + "/pg_ctl") + " -D " + Quoted(home + "/data") +
                             " -m immediate -w stop");
        fs::remove_all(home, ec);
    }
    fs::remove_all(dir, ec);
}

PostgresCluster::~PostgresCluster() {
    if (owned_) Stop(dir_);
}

std::string PostgresCluster::SharedUrl(std::string* error) {
    if (const char* shared = std::getenv("LUDO_TEST_POSTGRES")) {
        std::ifstream in(std::string(shared) + "/url");
        std::string url;
        if (std::getline(in, url) && !url.empty()) return url;
        if (error) *error = std::string("no cluster's address in ") + shared + "/url";
        return {};
    }
    auto& own = OwnCluster();
    if (!own) {
        const std::string dir =
            (fs::temp_directory_path() / ("ludo-pg-run-" + std::to_string(::getpid()))).string();
        own = Start(dir, error);
        if (!own) return {};
        // Stopped when the program ends, whichever way its tests went.
        std::atexit([] { OwnCluster().reset(); });
    }
    return own->Url();
}

std::string PostgresCluster::FreshDatabase(std::string* error) {
    const std::string url = SharedUrl(error);
    if (url.empty()) return {};
    auto admin = Server::Database::Open(url, error);
    if (!admin) return {};
    static std::atomic<int> counter{0};
    const std::string name = "t" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    // CREATE DATABASE takes no parameters; the name is this function's own digits.
    if (!admin->ExecuteScript("CREATE DATABASE " + name + ";")) {
        if (error) *error = admin->LastError();
        return {};
    }
    return url.substr(0, url.rfind('/') + 1) + name;
}

}  // namespace Kelmir::Tests
