// A soak: one headless client plays many tournament entries in a row against the reference
// service, each to its result screen and back to the lobby. After the last one the client's
// resident memory must be within 10 % of what it was after the fifth. Long by nature, so it runs
// only when asked: LUDO_SOAK_MATCHES=50 (best in the sanitizer build, where leaks are reported
// when the client exits).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/server/support/server_process.h"
#include "tests/support/core/temp_dir.h"
#include "tests/support/driver/driver_session.h"

namespace {

using namespace std::chrono_literals;
using Kelmir::Server::Testing::ServerOptions;
using Kelmir::Server::Testing::ServerProcess;
using Kelmir::Testing::DriverSession;

// VmRSS of a process in KiB, 0 when unreadable.
long ResidentKiB(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

TEST(MatchSoak, ManyEntriesInOneClientKeepItsMemoryFlat) {
    const char* setting = std::getenv("LUDO_SOAK_MATCHES");
    const int matches = setting ? std::atoi(setting) : 0;
    if (matches < 6) GTEST_SKIP() << "set LUDO_SOAK_MATCHES (at least 6, e.g. 50) to run the soak";

    Kelmir::Testing::TempDir dir;
    ServerProcess server;
    ServerOptions options;
    options.extraArgs = {"--current-version", LUDO_APP_VERSION, "--start-delay-ms", "500"};
    ASSERT_TRUE(server.Start(options)) << server.Error();
    DriverSession d;
    ASSERT_TRUE(d.client.Launch(
        LUDO_BINARY_DIR "/tests/e2e/ludo-match-client",
        {"--clock", "manual", "--data-dir", (dir.Path() / "client").string(), "--base-url", server.ApiBase(),
         "--location", "Maharashtra", "--dev-battle", "401", "--dev-rounds", std::to_string(matches)},
        60s))
        << d.client.LastError();
    d.SignIn("9999999999");

    long afterFifth = 0, last = 0;
    for (int match = 1; match <= matches; ++match) {
        SCOPED_TRACE("match " + std::to_string(match));
        ASSERT_TRUE(d.StepUntil([&] { return d.InMatch(); }, 60s)) << d.OutputTail();
        ASSERT_TRUE(d.StepUntil([&] {
            return !d.Active({{"path", "Ludo/MatchMakingCanvas/MatchMakingScreen"}});
        }));
        ASSERT_TRUE(d.PlayToResult("Ludo/TournamentResultCanvas/TournamentResultScreen", 300s));
        // The buttons take a moment to come in.
        ASSERT_TRUE(d.StepUntil([&] {
            return d.Interactable({{"handler", "TournamentResultScreen.OnReturnToBattleButton"}});
        }));
        d.Call({{"cmd", "tap"}, {"handler", "TournamentResultScreen.OnReturnToBattleButton"}});
        ASSERT_TRUE(d.StepUntil([&] { return !d.InMatch(); }, 60s)) << d.OutputTail();
        d.Step(30);
        last = ResidentKiB(d.client.Pid());
        if (match == 5) afterFifth = last;
        std::printf("soak: match %d, resident %ld KiB\n", match, last);
    }
    ASSERT_GT(afterFifth, 0);
    EXPECT_LE(last, afterFifth * 11 / 10) << "resident memory grew from " << afterFifth << " KiB to " << last;
    std::printf("soak: %d matches, resident after match 5: %ld KiB, after match %d: %ld KiB (%+.1f %%)\n",
                matches, afterFifth, matches, last, 100.0 * (last - afterFifth) / afterFifth);
    EXPECT_EQ(d.client.Shutdown(std::chrono::seconds(60)), 0) << "the client reported an error at exit";
}

}  // namespace
