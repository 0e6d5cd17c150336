// What an operator runs the service with: /ready and /metrics on a service in play (the metrics
// read by Prometheus's own parser and checked against what the test did), and the restore drill:
// a backup taken during a match, restored into a new database, a service started on it, and the
// books audited (every balance equals its ledger), on SQLite and on PostgreSQL.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "tests/reliability/books_audit.h"
#include "tests/reliability/match_player.h"
#include "tests/server/support/loopback_http.h"
#include "tests/server/support/server_process.h"
#include "tests/support/postgres/postgres_cluster.h"

namespace Kelmir::Server::Testing {
namespace {

constexpr int QuickPaidBattle = 202;  // classic quick, two seats, ₹10
constexpr int64_t FeePaise = 1000;

std::filesystem::path ScratchDir(const std::string& name) {
    auto dir =
        std::filesystem::temp_directory_path() / ("ludo-ops-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Runs a command line; its exit status and what it printed.
std::pair<int, std::string> RunCommand(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return {-1, "cannot start: " + command};
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Every sample of a scrape, as Prometheus's parser reads it.
nlohmann::json ParseMetrics(const std::string& text, const std::filesystem::path& scratch) {
    const auto file = scratch / "metrics.txt";
    std::ofstream(file) << text;
    auto [status, out] =
        RunCommand(std::string(LUDO_PYTHON) + " " + LUDO_READ_METRICS + " < " + Quoted(file.string()));
    EXPECT_EQ(status, 0) << out;
    auto parsed = nlohmann::json::parse(out, nullptr, false);
    return parsed.is_discarded() ? nlohmann::json::object() : parsed;
}

ServerOptions PlayOptions(const std::filesystem::path& dataDir) {
    ServerOptions options;
    options.memoryDatabase = false;
    options.dataDir = dataDir;
    options.botWaitMs = 50;
    options.extraArgs = {"--bot-delay-ms", "5", "--start-delay-ms", "50", "--dice-seed", "7"};
    return options;
}

void ExpectSound(const Books& books) {
    EXPECT_TRUE(books.balanced) << books.problems;
    EXPECT_EQ(books.openRedeemed, 0) << "an unfinished match kept its fees";
    EXPECT_EQ(books.feesTaken, books.tokenFees) << "a fee was taken without its token, or twice";
    EXPECT_EQ(books.refunds, books.refundsOwed) << "a refund was missed or paid twice";
}

TEST(Operations, ReadyAndMetricsTellWhatTheServiceDid) {
    Engine::Log::SetConsole(false);
    const auto scratch = ScratchDir("metrics");
    ServerProcess server;
    ASSERT_TRUE(server.Start(PlayOptions(scratch / "data"))) << server.Error();
    EXPECT_EQ(LoopbackGet(server.Port(), "/ready").status, 200);

    const auto before = ParseMetrics(LoopbackGet(server.Port(), "/metrics").body, scratch);
    MatchPlayer player(server.Port(), "9999999999");
    ASSERT_TRUE(player.SignIn());
    ASSERT_TRUE(player.StartGame(QuickPaidBattle));
    ASSERT_TRUE(player.Join());
    ASSERT_TRUE(player.PlayToEnd());
    ASSERT_TRUE(player.over);
    player.Disconnect();

    auto scrape = LoopbackGet(server.Port(), "/metrics");
    ASSERT_EQ(scrape.status, 200);
    EXPECT_NE(scrape.contentType.find("text/plain"), std::string::npos);
    const auto after = ParseMetrics(scrape.body, scratch);
    auto delta = [&](const std::string& key) { return after.value(key, 0.0) - before.value(key, 0.0); };
    EXPECT_EQ(delta("ludo_matches_started_total"), 1);
    EXPECT_EQ(delta("ludo_matches_settled_total"), 1);
    EXPECT_EQ(delta("ludo_entries_refunded_total"), 0);
    EXPECT_EQ(delta("ludo_ledger_paise{reason=ENTRY_FEE}"), -FeePaise) << "the one fee, in the books";
    // The sign-in and the start were timed, each under its own operation.
    EXPECT_GE(delta("ludo_rest_request_duration_seconds_count{operation=auth/verify-otp}"), 1);
    EXPECT_EQ(delta("ludo_rest_request_duration_seconds_count{operation=game/start}"), 1);
    EXPECT_EQ(after.value("ludo_rest_request_duration_seconds_bucket{le=+Inf,operation=game/start}", 0.0),
              after.value("ludo_rest_request_duration_seconds_count{operation=game/start}", -1.0));
    EXPECT_TRUE(after.contains("ludo_open_connections"));
    EXPECT_TRUE(after.contains("ludo_socket_drops_total"));

    // Made-up paths are counted together, not one label each.
    for (int i = 0; i < 300; ++i) LoopbackGet(server.Port(), "/api/v1/nothing-" + std::to_string(i));
    const auto flooded = ParseMetrics(LoopbackGet(server.Port(), "/metrics").body, scratch);
    size_t labels = 0;
    for (const auto& [key, value] : flooded.items())
        if (key.rfind("ludo_rest_request_duration_seconds_count", 0) == 0) ++labels;
    EXPECT_LT(labels, 20u);
    EXPECT_GE(flooded.value("ludo_rest_request_duration_seconds_count{operation=other}", 0.0), 300);
    server.Stop();
    std::filesystem::remove_all(scratch);
}

TEST(Operations, JsonLogIsOneObjectALine) {
    Engine::Log::SetConsole(false);
    const auto scratch = ScratchDir("json-log");
    auto options = PlayOptions(scratch / "data");
    options.extraArgs.insert(options.extraArgs.end(), {"--log-format", "json"});
    ServerProcess server;
    ASSERT_TRUE(server.Start(options)) << server.Error();
    MatchPlayer player(server.Port(), "9999999999");
    ASSERT_TRUE(player.SignIn());
    server.Stop();
    int objects = 0;
    std::istringstream lines(server.Output());
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("listening on ", 0) == 0) continue;  // the start line on stdout stays as it is
        auto record = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(record.is_object()) << line;
        EXPECT_TRUE(record.contains("time") && record.contains("level") && record.contains("msg")) << line;
        ++objects;
    }
    EXPECT_GT(objects, 3);
    std::filesystem::remove_all(scratch);
}

// One paid match played to its end, then a second one under way when the copy is taken. The
// restored service has the first match's prize and gives back the second one's fee.
class RestoreDrill : public ::testing::Test {
protected:
    void SetUp() override { Engine::Log::SetConsole(false); }

    // Plays the drill against a running service; `backup` takes the copy mid-match.
    void PlayAndBackUp(ServerProcess& server, const std::function<void()>& backup) {
        MatchPlayer a(server.Port(), "9999999999");
        ASSERT_TRUE(a.SignIn());
        ASSERT_TRUE(a.StartGame(QuickPaidBattle));
        ASSERT_TRUE(a.Join());
        ASSERT_TRUE(a.PlayToEnd());
        a.Disconnect();
        afterFirst = a.TotalPaise();

        MatchPlayer again(server.Port(), "9999999999");
        ASSERT_TRUE(again.SignIn());
        ASSERT_TRUE(again.StartGame(QuickPaidBattle));
        ASSERT_TRUE(again.Join());
        while (again.frames < 8 && !again.over)
            if (again.Step().empty()) break;
        ASSERT_FALSE(again.over) << "the second match must still be running when the copy is taken";
        ASSERT_EQ(again.TotalPaise(), afterFirst - FeePaise);
        backup();
        ASSERT_TRUE(again.PlayToEnd());  // the live service goes on; the copy does not see this
        again.Disconnect();
    }

    // A service on the restored database: the interrupted match is void, its fee back.
    void CheckRestored(ServerProcess& restored, const std::string& target) {
        MatchPlayer a(restored.Port(), "9999999999");
        ASSERT_TRUE(a.SignIn());
        EXPECT_EQ(a.TotalPaise(), afterFirst) << "the first match's result and the second's refund";
        EXPECT_EQ(LoopbackGet(restored.Port(), "/ready").status, 200);
        Books books = AuditBooks(target);
        ExpectSound(books);
        EXPECT_EQ(books.settledRooms, 1) << "the match finished before the copy";
    }

    int64_t afterFirst = 0;
};

TEST_F(RestoreDrill, SqliteBackupDuringPlayRestoresToSoundBooks) {
    const auto scratch = ScratchDir("sqlite");
    ServerProcess live;
    ASSERT_TRUE(live.Start(PlayOptions(scratch / "live"))) << live.Error();
    const auto copy = scratch / "copy.db";
    PlayAndBackUp(live, [&] {
        auto [status, out] = RunCommand(Quoted(ServerProcess::DefaultExecutable()) + " --db " +
                                        Quoted((scratch / "live" / "ludo.db").string()) + " --backup " +
                                        Quoted(copy.string()));
        ASSERT_EQ(status, 0) << out;
        EXPECT_NE(out.find("backup: "), std::string::npos) << out;
    });
    live.Stop();
    ASSERT_TRUE(std::filesystem::exists(copy));
    EXPECT_FALSE(std::filesystem::exists(copy.string() + ".partial"));

    std::filesystem::create_directories(scratch / "restored");
    std::filesystem::copy_file(copy, scratch / "restored" / "ludo.db");
    ServerProcess restored;
    ASSERT_TRUE(restored.Start(PlayOptions(scratch / "restored"))) << restored.Error();
    CheckRestored(restored, (scratch / "restored" / "ludo.db").string());
    restored.Stop();
    std::filesystem::remove_all(scratch);
}

TEST_F(RestoreDrill, PostgresDumpDuringPlayRestoresToSoundBooks) {
    std::string error;
    const std::string liveUrl = Tests::PostgresCluster::FreshDatabase(&error);
    ASSERT_FALSE(liveUrl.empty()) << error;
    const std::string restoredUrl = Tests::PostgresCluster::FreshDatabase(&error);
    ASSERT_FALSE(restoredUrl.empty()) << error;
    const auto scratch = ScratchDir("postgres");
    auto options = PlayOptions(scratch / "live");
    options.extraArgs.insert(options.extraArgs.end(), {"--db", liveUrl});
    ServerProcess live;
    ASSERT_TRUE(live.Start(options)) << live.Error();
    const auto dump = scratch / "ludo.dump";
    PlayAndBackUp(live, [&] {
        auto [status, out] = RunCommand(std::string(LUDO_SCRIPTS) + "/backup-postgres " + Quoted(liveUrl) +
                                        " " + Quoted(dump.string()));
        ASSERT_EQ(status, 0) << out;
    });
    live.Stop();
    auto [status, out] = RunCommand(std::string(LUDO_SCRIPTS) + "/restore-postgres " + Quoted(dump.string()) +
                                    " " + Quoted(restoredUrl));
    ASSERT_EQ(status, 0) << out;
    // A second restore into a database that holds data is refused, not merged.
    auto [again, againOut] = RunCommand(std::string(LUDO_SCRIPTS) + "/restore-postgres " +
                                        Quoted(dump.string()) + " " + Quoted(restoredUrl));
    EXPECT_NE(again, 0) << againOut;

    auto restoredOptions = PlayOptions(scratch / "restored");
    restoredOptions.extraArgs.insert(restoredOptions.extraArgs.end(), {"--db", restoredUrl});
    ServerProcess restored;
    ASSERT_TRUE(restored.Start(restoredOptions)) << restored.Error();
    CheckRestored(restored, restoredUrl);
    restored.Stop();
    std::filesystem::remove_all(scratch);
}

}  // namespace
}  // namespace Kelmir::Server::Testing
