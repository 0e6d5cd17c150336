// A tournament payout cut short by kill -9 and finished by the next start of the service: every
// prize is in the ledger exactly once, beside its entry's paid mark, and no wallet holds more.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "server/store/tournament_store.h"
#include "tests/server/support/server_process.h"
#include "tests/support/core/temp_dir.h"

namespace Kelmir::Server::Testing {
namespace {

constexpr int Players = 20;
constexpr int EntriesEach = 60;
// 20 players with 60 entries make 1200 prizes. The payout must last long enough for the kill to
// land inside it, so a much smaller number could let it finish first.
constexpr int Entries = Players * EntriesEach;
constexpr int64_t PrizePaise = 100;

int64_t WallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int64_t Count(Database& db, const std::string& sql) {
    // A query without a row gives -1, which cannot pass for a real count of zero. In the waiting
    // loops below it simply means another round.
    auto row = db.QueryOne(sql);
    return row ? row->Int(0) : -1;
}

// A tournament that ended an hour ago with every entry among the winners.
int SeedEndedTournament(const std::string& path) {
    std::string error;
    auto store = Store::Open(path, &error);
    EXPECT_TRUE(store) << error;
    // EXPECT does not leave the function, and ASSERT cannot be used in one that returns a value.
    // Returning 0 makes the caller's check on the id stop the test.
    if (!store) return 0;
    TournamentStore tournaments(*store);
    TournamentTemplateRecord p;
    p.id = 70;
    p.name = "Crowded Cup";
    p.totalEntries = Entries;
    p.maxEntriesPerUser = EntriesEach;
    p.totalWinners = Entries;
    p.durationMs = 60 * 60 * 1000;
    p.prizePoolPaise = PrizePaise * Entries;
    // One row covers ranks 1 to 1200 at 100 paise each. The seeded scores repeat, but since tied
    // ranks carry equal prizes, a split still gives each entry 100.
    p.prizes = {{0, 1, Entries, PrizePaise}};
    EXPECT_TRUE(tournaments.PutTemplate(p));
    // A start two hours back and a duration of one hour put the end one hour in the past, so the
    // payout is due as soon as the server starts.
    const int64_t start = WallMs() - 2 * 60 * 60 * 1000;
    auto id = tournaments.Create(70, start, {});
    EXPECT_TRUE(id);
    Transaction tx(store->Db());
    for (int u = 0; u < Players; ++u) {
        // The numbers run from 8000010000 to 8000010019, one for each player.
        auto user = store->CreateUser("80000" + std::to_string(10000 + u), "ACTIVE", start);
        EXPECT_TRUE(user);
        for (int e = 0; e < EntriesEach; ++e)
            EXPECT_TRUE(
                tournaments.SeedFinishedEntry(*id, *user, (u * 7 + e * 13) % 200, start + u * 1000 + e));
    }
    EXPECT_TRUE(tx.Commit());
    return id.value_or(0);
}

TEST(TournamentPayoutRestart, AKillDuringThePayoutPaysNobodyTwice) {
    Kelmir::Testing::TempDir dir;
    const std::string path = (dir.Path() / "ludo.db").string();
    const int id = SeedEndedTournament(path);
    ASSERT_GT(id, 0);
    std::string error;
    // This connection stays open beside the server process, so the test can watch the payout and
    // inspect the data after the kill.
    auto db = Database::Open(path, &error);
    ASSERT_TRUE(db) << error;
    const std::string paid = "SELECT COUNT(*) FROM tournament_entries WHERE paid = 1";
    const std::string credits = "SELECT COUNT(*) FROM ledger WHERE ref LIKE 'tournament:%'";
    // A paid mark without its one credit, or a credit without its mark.
    const std::string mismatched =
        "SELECT COUNT(*) FROM tournament_entries e WHERE (SELECT COUNT(*) FROM ledger l WHERE l.ref = "
        "'tournament:' || e.tournament_id || ' entry:' || e.id) <> e.paid";

    ServerOptions options;
    options.dev = false;
    // The data must be on disk in the seeded directory; a database in memory would be lost with
    // the killed process.
    options.memoryDatabase = false;
    options.dataDir = dir.Path();
    ServerProcess server;
    ASSERT_TRUE(server.Start(options)) << server.Error();
    int64_t seen = 0;
    // Looks every 2 ms for the first paid mark, for about 8 seconds at most, so that the kill
    // comes early in the payout.
    for (int i = 0; i < 4000 && (seen = Count(*db, paid)) < 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    server.Kill();
    // Counted again because more prizes may have been paid between the last look and the kill.
    seen = Count(*db, paid);
    ASSERT_GT(seen, 0) << server.Output();
    ASSERT_LT(seen, Entries) << "the payout finished before the kill; nothing was cut short";
    EXPECT_EQ(Count(*db, credits), seen);
    EXPECT_EQ(Count(*db, mismatched), 0);

    // The same options point the second run at the same directory, where it finds the half-paid
    // tournament.
    ASSERT_TRUE(server.Start(options)) << server.Error();
    const std::string completed =
        "SELECT COUNT(*) FROM tournaments WHERE id = " + std::to_string(id) + " AND status = 'COMPLETED'";
    // Waits up to about 30 seconds for the status instead of a count of paid entries, since the
    // status is what says the payout was finished.
    for (int i = 0; i < 3000 && Count(*db, completed) != 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(Count(*db, completed), 1) << server.Output();
    EXPECT_EQ(server.Stop(), 0);
    EXPECT_EQ(Count(*db, paid), Entries);
    EXPECT_EQ(Count(*db, credits), Entries);
    EXPECT_EQ(Count(*db, mismatched), 0);
    // Looks for wallets that differ from 60 times 100, or 6000 paise. A prize paid twice would
    // show here as 6100, a lost one as 5900.
    EXPECT_EQ(Count(*db,
                    "SELECT COUNT(*) FROM wallets WHERE user_id IN (SELECT user_id FROM tournament_entries) "
                    "AND win_paise <> " +
                        std::to_string(PrizePaise * EntriesEach)),
              0)
        << "every player holds the prizes of exactly their entries";
}

}  // namespace
}  // namespace Kelmir::Server::Testing
