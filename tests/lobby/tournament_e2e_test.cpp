// A tournament end to end: the headless client, driven over the automation driver against the
// reference service on loopback, opens the tournament list from the home page, joins the seeded
// sprint, plays its entry to the tournament result, finds the entry on the leaderboard with its
// rank and, once the sprint has ended, its prize — paid into the wallet exactly once.
// Screenshots go to <build>/screenshots/tournaments.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "server/store/database.h"
#include "tests/server/support/server_process.h"
#include "tests/support/core/temp_dir.h"
#include "tests/support/driver/driver_session.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;
using Kelmir::Server::Testing::ServerOptions;
using Kelmir::Server::Testing::ServerProcess;
using Kelmir::Testing::DriverSession;

const std::filesystem::path Shots = std::filesystem::path(LUDO_BINARY_DIR) / "screenshots" / "tournaments";
// The seed makes the daily tournament first, then the sprint.
constexpr int Sprint = 2;
const std::string SprintRow = "UITournamentItem.OnClicked." + std::to_string(Sprint);

class TournamentE2E : public ::testing::Test {
protected:
    void TearDown() override {
        const auto leaks = d.CredentialLines();
        EXPECT_TRUE(leaks.empty()) << leaks.size()
                                   << " lines show a credential, the first: " << leaks.front();
    }
    void Shot(const std::string& name) {
        d.Step(20);
        d.Screenshot(name);
    }
    // A text of the podium place `place` (1..3): "Username", "RankText", "Amount".
    std::string Podium(int place, const std::string& part) {
        json found = d.Call({{"cmd", "find"},
                             {"ref", "UITournamentLeaderboardList.rank" + std::to_string(place) + "Player"}});
        if (!found.value("found", false)) return {};
        return d.Text({{"path", found["path"].get<std::string>() + "/" + part}});
    }
    int64_t Query(Kelmir::Server::Database& db, const std::string& sql) {
        auto row = db.QueryOne(sql);
        return row ? row->Int(0) : -1;
    }

    Kelmir::Testing::TempDir dir;
    ServerProcess server;
    DriverSession d;
};

TEST_F(TournamentE2E, JoinPlayRankAndThePrizeOnceTheSprintEnds) {
    ServerOptions options;
    options.memoryDatabase = false;
    options.extraArgs = {"--current-version",      LUDO_APP_VERSION, "--start-delay-ms", "500",
                         "--sprint-tournament-ms", "75000"};
    ASSERT_TRUE(server.Start(options)) << server.Error();
    std::filesystem::create_directories(Shots);
    ASSERT_TRUE(d.client.Launch(
        LUDO_BINARY_DIR "/desktop/ludo-client",
        {"--clock", "manual", "--data-dir", (dir.Path() / "client").string(), "--screenshot-dir",
         Shots.string(), "--base-url", server.ApiBase(), "--location", "Maharashtra"}))
        << d.client.LastError();
    d.SignIn("9999999999");
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"handler", "HomePage.LoadTournaments"}}); }));

    // Home promotes the live tournament that ends first, the sprint; a tap opens its detail.
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Active({{"handler", "UIPromotedTournamentCard.OnClicked"}});
    })) << "home shows no promoted tournament";
    d.Call({{"cmd", "tap"}, {"handler", "UIPromotedTournamentCard.OnClicked"}});
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Interactable({{"handler", "UITournamentDetailPage.OnPlayButton"}});
    })) << d.OutputTail();
    EXPECT_EQ(d.Text({{"ref", "UITournamentDetailPage.totalWinnersH"}}), "2 Winners") << "the sprint";
    d.Call({{"cmd", "tap"}, {"handler", "UITournamentDetailPage.OnBackButton"}});
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"handler", "HomePage.LoadTournaments"}}); }));

    // Home's tournaments button opens the list; the sprint ends first, so it leads.
    d.Call({{"cmd", "tap"}, {"handler", "HomePage.LoadTournaments"}});
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"handler", SprintRow}}); })) << d.OutputTail();
    EXPECT_TRUE(d.Active({{"handler", "UITournamentItem.OnClicked.1"}}))
        << "the daily tournament is listed too";
    EXPECT_NE(d.Text({{"ref", "UITournamentListPage.amountLbl"}}).find("1150"), std::string::npos);
    Shot("tournament_list.png");

    d.Call({{"cmd", "tap"}, {"handler", SprintRow}});
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Interactable({{"handler", "UITournamentDetailPage.OnPlayButton"}});
    })) << d.OutputTail();
    EXPECT_EQ(d.Text({{"ref", "UITournamentDetailPage.totalFee"}}), " 0") << "a free sprint";
    EXPECT_EQ(d.Text({{"ref", "UITournamentDetailPage.resultDate"}}), "Not Declared");
    EXPECT_EQ(d.Text({{"ref", "UITournamentDetailPage.totalWinnersH"}}), "2 Winners");
    Shot("tournament_detail.png");

    // Confirm & Play: the entry is one tournament match, with nobody's score to beat yet.
    d.Call({{"cmd", "tap"}, {"handler", "UITournamentDetailPage.OnPlayButton"}});
    ASSERT_TRUE(d.StepUntil([&] { return d.InMatch(); })) << "the gameplay scene never loaded";
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"ref", "GameplayScreen.tournamentObject"}}); }));
    EXPECT_TRUE(d.StepUntil(
        [&] {
            return d.Text({{"ref", "GameplayScreen.scoreToBeatText"}}) ==
                   "Be the first to set the score to beat";
        },
        20s))
        << d.Text({{"ref", "GameplayScreen.scoreToBeatText"}});
    ASSERT_TRUE(d.PlayToResult("Ludo/TournamentResultCanvas/TournamentResultScreen", 120s)) << d.OutputTail();
    Shot("tournament_result.png");
    const std::string score = d.Text({{"ref", "TournamentResultScreen.topScore"}});
    EXPECT_FALSE(score.empty());
    EXPECT_EQ(d.Text({{"ref", "TournamentResultScreen.topScoreUsername"}}), "tester")
        << "the user's entry is the best";

    // Back to the detail page: the leaderboard has the entry at rank 1, its prize still pending.
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Interactable({{"handler", "TournamentResultScreen.OnReturnToBattleButton"}});
    }));
    d.Call({{"cmd", "tap"}, {"handler", "TournamentResultScreen.OnReturnToBattleButton"}});
    ASSERT_TRUE(d.StepUntil([&] {
        return !d.InMatch() && d.Active({{"handler", "UITournamentDetailPage.OnLeaderboardTabButton"}});
    }));
    d.Step(20);
    d.Call({{"cmd", "tap"}, {"handler", "UITournamentDetailPage.OnLeaderboardTabButton"}});
    ASSERT_TRUE(d.StepUntil([&] { return Podium(1, "Username") == "tester"; })) << d.OutputTail();
    EXPECT_EQ(Podium(1, "Pillar/RankText"), "1");
    EXPECT_EQ(Podium(1, "Pillar/Amount"), score + "pts") << "pending: points only";
    EXPECT_EQ(Podium(2, "Username"), "") << "an empty second place";
    Shot("tournament_leaderboard.png");

    // The sprint ends; its first prize (30 rupees) is paid once.
    std::string error;
    auto db = Kelmir::Server::Database::Open((server.DataDir() / "ludo.db").string(), &error);
    ASSERT_TRUE(db) << error;
    const std::string completed =
        "SELECT COUNT(*) FROM tournaments WHERE id = " + std::to_string(Sprint) + " AND status = 'COMPLETED'";
    ASSERT_TRUE(d.StepUntil([&] { return Query(*db, completed) == 1; }, 120s)) << server.Output();
    EXPECT_EQ(Query(*db, "SELECT COUNT(*) FROM ledger WHERE ref LIKE 'tournament:" + std::to_string(Sprint) +
                             " %'"),
              1);
    EXPECT_EQ(Query(*db,
                    "SELECT w.win_paise FROM wallets w JOIN users u ON u.id = w.user_id WHERE u.mobile = "
                    "'9999999999'"),
              3000);

    // The board, opened again, shows the settled prize under the points.
    d.Call({{"cmd", "tap"}, {"handler", "UITournamentDetailPage.OnDetailsTabButton"}});
    d.Call({{"cmd", "tap"}, {"handler", "UITournamentDetailPage.OnLeaderboardTabButton"}});
    ASSERT_TRUE(d.StepUntil([&] { return Podium(1, "Pillar/Amount").find("30") != std::string::npos; }))
        << Podium(1, "Pillar/Amount");
    Shot("tournament_leaderboard_paid.png");
    EXPECT_EQ(d.client.Shutdown(), 0);
}

}  // namespace
