// From tap to result and back: the headless client program driven over the automation driver
// against the reference service on loopback. Screenshots of the home page, a battle list and a
// battle detail go to <build>/screenshots/lobby.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "tests/server/support/server_process.h"
#include "tests/support/core/temp_dir.h"
#include "tests/support/driver/driver_session.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;
using Kelmir::Server::Testing::ServerOptions;
using Kelmir::Server::Testing::ServerProcess;
using Kelmir::Testing::DriverSession;

const std::filesystem::path Shots = std::filesystem::path(LUDO_BINARY_DIR) / "screenshots" / "lobby";
// The lobby socket's "Init" as the socket logs it (the token masked); the game socket's carries more.
const std::string LobbyInitLine = R"(DataToSend : ["Init",{"token":"***"}])";

class LobbyE2E : public ::testing::Test {
protected:
    // Collects the client's log since the last call; true when a line contains `text`.
    bool LogHas(const std::string& text) {
        json lines = d.client.Call({{"cmd", "log"}}).value("lines", json::array());
        for (const auto& line : lines) logSeen.push_back(line.value("text", ""));
        for (const auto& line : logSeen)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    // A screenshot once the page has settled.
    void Shot(const std::string& name) {
        d.Step(30);
        d.Screenshot(name);
    }
    // The number at the end of a balance label ("<size=44></size>   1090.5").
    static double Balance(const std::string& label) {
        auto pos = label.find_last_of(' ');
        if (pos == std::string::npos || pos + 1 >= label.size()) return -1;
        return std::stod(label.substr(pos + 1));
    }

    void TearDown() override {
        // No session token, game token or one-time code in anything the client wrote.
        const auto leaks = d.CredentialLines();
        EXPECT_TRUE(leaks.empty()) << leaks.size()
                                   << " lines show a credential, the first: " << leaks.front();
    }

    Kelmir::Testing::TempDir dir;
    ServerProcess server;
    DriverSession d;
    std::vector<std::string> logSeen;
};

TEST_F(LobbyE2E, PaidClassicBattleFromTheHomePageToTheResultAndBack) {
    ServerOptions options;
    options.botWaitMs = 300;
    options.extraArgs = {"--current-version", LUDO_APP_VERSION, "--bot-delay-ms", "30", "--start-delay-ms",
                         "500", "--dice-seed", "11",
                         // The promoted sprint runs for the whole test, as one would in play.
                         "--sprint-tournament-ms", "3600000"};
    ASSERT_TRUE(server.Start(options)) << server.Error();
    std::filesystem::create_directories(Shots);
    ASSERT_TRUE(d.client.Launch(
        LUDO_BINARY_DIR "/desktop/ludo-client",
        {"--clock", "manual", "--data-dir", (dir.Path() / "client").string(), "--screenshot-dir",
         Shots.string(), "--base-url", server.ApiBase(), "--location", "Maharashtra"}))
        << d.client.LastError();

    d.SignIn("9999999999");

    // Home: the balance and the lobby socket.
    ASSERT_TRUE(d.StepUntil([&] {
        return Balance(d.Text({{"ref", "HomePage.amountLbl"}})) > 0;
    })) << "the home page never showed a balance";
    const double before = Balance(d.Text({{"ref", "HomePage.amountLbl"}}));
    ASSERT_TRUE(d.StepUntil([&] { return LogHas(LobbyInitLine) && LogHas("OnMessageReceived : [\"Data\""); }))
        << "no lobby snapshot arrived";
    // The player is in the lobby, so no mode is empty.
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Text({{"ref", "UIGameTileItem.onlinePlayersTxt"}}) == "1 Online";
    })) << "the classic tile shows "
        << d.Text({{"ref", "UIGameTileItem.onlinePlayersTxt"}});
    Shot("home.png");

    // The classic battles, then the two-seat ₹10 battle.
    d.Call({{"cmd", "tap"}, {"handler", "HomePage.LoadBattles.1"}});
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Active({{"handler", "UIBattleItem.OnClick.102"}}) &&
               !d.Active({{"ref", "UILoadingScreen.LoadingText"}});
    })) << "battle 102 is not listed";
    EXPECT_EQ(
        d.Text({{"path",
                 "Main/MainCanvas/Pages/BattleListPage/BattleList/Viewport/Content/BattleItem102/EntryFee"}}),
        " 10");
    Shot("battle_list.png");

    d.Call({{"cmd", "tap"}, {"handler", "UIBattleItem.OnClick.102"}});
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Interactable({{"handler", "UIBattleDetailPage.OnPlayButton"}});
    })) << "the start data never arrived";
    EXPECT_EQ(d.Text({{"ref", "UIBattleDetailPage.totalFee"}}), " 10");
    const double prize = std::stod(d.Text({{"ref", "UIBattleDetailPage.WinAmountRank1"}}));
    // Before paying, the player learns the opponent may be the service's computer.
    EXPECT_NE(d.Text({{"ref", "UIBattleDetailPage.computerPlayers"}})
                  .find("a computer player takes the empty seat"),
              std::string::npos)
        << d.Text({{"ref", "UIBattleDetailPage.computerPlayers"}});
    Shot("battle_detail.png");

    // Confirm & Play into the match against a bot, to its result.
    logSeen.clear();
    d.Call({{"cmd", "tap"}, {"handler", "UIBattleDetailPage.OnPlayButton"}});
    ASSERT_TRUE(d.StepUntil([&] { return d.InMatch(); })) << "the gameplay scene never loaded";
    // The bot that fills the empty seat is tagged as a computer on matchmaking, then on its panel.
    EXPECT_TRUE(d.StepUntil([&] {
        return d.Active({{"ref", "MatchMakingScreen._opponentPlayer.computerBadge"}});
    })) << "matchmaking never tagged the computer";
    EXPECT_FALSE(d.Active({{"ref", "MatchMakingScreen._selfPlayer.computerBadge"}}));
    // The result screen stands until the room starts; the match is on once it has gone.
    ASSERT_TRUE(d.StepUntil(
        [&] {
            return !d.Active({{"path", "Ludo/ResultCanvas/ResultScreen"}});
        },
        60s))
        << "the room never started";
    EXPECT_TRUE(d.StepUntil([&] {
        return d.Active({{"ref", "GameplayScreen._opponentPlayer.computerBadge"}});
    })) << "the opponent's panel never tagged the computer";
    EXPECT_FALSE(d.Active({{"ref", "GameplayScreen._selfPlayer.computerBadge"}}));
    // The player's first match: whenever the player may roll the prompt says so, whenever a pawn
    // is asked for it says that, and the explanations come one after the other.
    std::vector<std::string> tips;
    int rollPolls = 0, wrongPrompts = 0;
    auto observe = [&] {
        if (d.Active({{"ref", "MatchGuidance.tip"}})) {
            const std::string tip = d.Text({{"ref", "MatchGuidance.tipText"}});
            if (tips.empty() || tips.back() != tip) tips.push_back(tip);
        }
        if (d.Interactable({{"handler", "GameplayPlayerUI.OnRollDiceButton"}})) {
            ++rollPolls;
            if (!d.Active({{"ref", "MatchGuidance.prompt"}}) ||
                d.Text({{"ref", "MatchGuidance.promptText"}}) != "Your turn \u2014 roll the dice")
                ++wrongPrompts;
        }
    };
    ASSERT_TRUE(d.PlayUntil(
        [&] {
            observe();
            return d.Active({{"path", "Ludo/ResultCanvas/ResultScreen"}});
        },
        240s));
    EXPECT_GT(rollPolls, 0);
    EXPECT_EQ(wrongPrompts, 0) << "of " << rollPolls << " polls with the roll offered";
    EXPECT_FALSE(d.Active({{"ref", "MatchGuidance.prompt"}})) << "a prompt on the result";
    ASSERT_GE(tips.size(), 2u);
    EXPECT_NE(tips[0].find("You have 3 lives"), std::string::npos) << tips[0];
    EXPECT_NE(tips[1].find("Each turn has 15 seconds"), std::string::npos) << tips[1];
    d.Call({{"cmd", "step"}, {"frames", 60}});
    const bool won = d.Active({{"path", "Ludo/ResultCanvas/ResultScreen/Title"}});
    Shot("result.png");
    // One of the two result cards is the computer's, and only it carries the tag.
    int tagged = 0;
    for (const auto& match : d.Call({{"cmd", "find"}, {"ref", "ResultPlayerUI.computerBadge"}, {"all", true}})
                                 .value("matches", json::array()))
        tagged += match.value("active", false);
    EXPECT_EQ(tagged, 1);

    // Home: the balance after the fee and any prize, and the lobby socket connected again.
    LogHas("");
    logSeen.clear();
    d.Call({{"cmd", "tap"}, {"handler", "ResultScreen.OnHomeButton"}});
    if (!d.StepUntil([&] { return !d.InMatch(); })) {
        LogHas("");
        std::string tail;
        for (size_t i = logSeen.size() > 60 ? logSeen.size() - 60 : 0; i < logSeen.size(); ++i)
            tail += logSeen[i].substr(0, 200) + "\n";
        FAIL() << "the match scene stayed after the home button; client log:\n" << tail;
    }
    const double expected = before - 10 + (won ? prize : 0);
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Active({{"ref", "HomePage.amountLbl"}}) &&
               std::abs(Balance(d.Text({{"ref", "HomePage.amountLbl"}})) - expected) < 0.001;
    })) << "home shows "
        << d.Text({{"ref", "HomePage.amountLbl"}}) << ", expected " << expected
        << (won ? " (won)" : " (lost)");
    ASSERT_TRUE(d.StepUntil([&] { return LogHas(LobbyInitLine) && LogHas("OnMessageReceived : [\"Data\""); }))
        << "the lobby socket did not reconnect";
    Shot("home_after_match.png");
    EXPECT_EQ(d.client.Shutdown(), 0);
}

}  // namespace
