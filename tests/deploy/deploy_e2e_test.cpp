// The service deployed as docs/DEPLOY.md says: Debian's nginx with a throw-away certificate
// authority terminating HTTPS and WSS in front of two ludo-server instances on one throw-away
// PostgreSQL, each trusting the proxy for the caller's address. The headless client, with the
// authority's certificate as its only extra trust, signs in, adds money, plays a paid battle and
// reads its transactions through the edge, all with verification on; an instance killed mid-match
// costs the players of the other nothing, and the books audit clean. The same client refuses a
// certificate of another authority and one for another host name, and says why.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "tests/deploy/tls_edge.h"
#include "tests/reliability/books_audit.h"
#include "tests/reliability/match_player.h"
#include "tests/server/support/loopback_http.h"
#include "tests/server/support/server_process.h"
#include "tests/support/core/temp_dir.h"
#include "tests/support/driver/driver_session.h"
#include "tests/support/postgres/postgres_cluster.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;
using Kelmir::Server::Testing::LoopbackGet;
using Kelmir::Server::Testing::LoopbackPost;
using Kelmir::Server::Testing::MatchPlayer;
using Kelmir::Server::Testing::ServerOptions;
using Kelmir::Server::Testing::ServerProcess;
using Kelmir::Testing::DriverSession;
using Kelmir::Testing::TlsEdge;

const std::filesystem::path Shots = std::filesystem::path(LUDO_BINARY_DIR) / "screenshots" / "deploy";

class DeployE2E : public ::testing::Test {
protected:
    void SetUp() override {
        Kelmir::Engine::Log::SetConsole(false);
        std::string error;
        url = Kelmir::Tests::PostgresCluster::FreshDatabase(&error);
        ASSERT_FALSE(url.empty()) << error;
        ASSERT_TRUE(edge.Prepare()) << edge.Error();
        for (const std::string name : {"a", "b"}) {
            ServerOptions options;
            options.memoryDatabase = false;
            options.botWaitMs = 300;
            // The bots never act in time: they run out of lives and the player wins, whatever the dice.
            options.extraArgs = {"--db",
                                 url,
                                 "--instance",
                                 name,
                                 "--public-url",
                                 edge.PublicUrl(name),
                                 "--trust-proxy",
                                 "127.0.0.1",
                                 "--instance-silence-ms",
                                 "2000",
                                 "--current-version",
                                 LUDO_APP_VERSION,
                                 "--bot-delay-ms",
                                 "3600000",
                                 "--start-delay-ms",
                                 "300"};
            auto& server = name == "a" ? a : b;
            ASSERT_TRUE(server.Start(options)) << server.Error();
        }
        ASSERT_TRUE(edge.Start({{"a", a.Port()}, {"b", b.Port()}})) << edge.Error();
        std::filesystem::create_directories(Shots);
    }

    void Launch(uint16_t port, DriverSession& d) {
        ASSERT_TRUE(d.client.Launch(
            LUDO_BINARY_DIR "/desktop/ludo-client",
            {"--clock", "manual", "--data-dir", (dir.Path() / "client").string(), "--screenshot-dir",
             Shots.string(), "--base-url", "https://localhost:" + std::to_string(port) + "/api/v1/",
             "--ca-file", edge.CaFile().string(), "--location", "Maharashtra"}))
            << d.client.LastError();
    }
    void Tap(const std::string& handler) {
        d.Call({{"cmd", "tap"}, {"handler", handler}});
        d.Step(10);
    }
    std::string Toast() { return d.Text({{"ref", "UIToast.messageTxt"}}); }
    ServerProcess& Instance(const std::string& name) { return name == "a" ? a : b; }

    // The code is read from the outbox of whichever instance sent it: the edge serves no
    // development routes, so the host cannot fetch it for the page.
    void SignInByHand(const std::string& mobile) {
        d.SignIn(mobile);
        ASSERT_TRUE(d.StepUntil([&] {
            return d.Active({{"ref", "VerifyOTPPage.otpInp"}});
        })) << d.OutputTail();
        std::string code;
        ASSERT_TRUE(d.StepUntil([&] {
            for (auto* server : {&a, &b}) {
                auto answer = LoopbackGet(server->Port(), "/dev/otp?mobile=" + mobile);
                if (answer.status == 200) code = json::parse(answer.body)["data"].value("otp", "");
            }
            return !code.empty();
        })) << "no instance sent a code";
        d.Call({{"cmd", "type"}, {"ref", "VerifyOTPPage.otpInp"}, {"text", code}});
        d.Step(5);
        if (d.Active({{"ref", "VerifyOTPPage.otpInp"}})) Tap("VerifyOTPPage.OnVerifyOTPButtonClick");
        ASSERT_TRUE(d.StepUntil(
            [&] {
                return d.Active({{"ref", "HomePage.amountLbl"}});
            },
            60s))
            << Toast() << "\n"
            << d.OutputTail();
    }

    // Rooms live on an instance now, from its own metrics.
    static int Rooms(ServerProcess& server) {
        const std::string text = LoopbackGet(server.Port(), "/metrics").body;
        auto at = text.find("\nludo_rooms ");
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 12);
    }

    std::string url;
    Kelmir::Testing::TempDir dir;
    TlsEdge edge{dir.Path() / "edge"};
    ServerProcess a, b;
    DriverSession d;
};

TEST_F(DeployE2E, PlaysOverTlsThroughTheEdgeAndSurvivesALostInstance) {
    Launch(edge.Port(), d);
    SignInByHand("9999999999");

    // Money added through the edge; the stand-in checkout is paid on the instance that opened it.
    Tap("HomePage.OnWalletButton");
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Text({{"ref", "UIWalletPage.depositAmount"}}) == " 1000";
    })) << d.Text({{"ref", "UIWalletPage.depositAmount"}})
        << d.OutputTail();
    Tap("UIWalletPage.OnAddMoneyButton");
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"ref", "UIAddMoneyPage.amountInput"}}); }));
    Tap("UIAddMoneyPage.OnQuickButton.500");
    ASSERT_TRUE(d.StepUntil([&] { return d.Interactable({{"handler", "UIAddMoneyPage.OnProceedButton"}}); }));
    Tap("UIAddMoneyPage.OnProceedButton");
    const std::regex checkout("(https://localhost:" + std::to_string(edge.Port()) +
                              "/i/([ab])(/checkout/cs_[0-9a-f]{32}))");
    std::smatch found;
    std::string instance, path;
    ASSERT_TRUE(d.StepUntil([&] {
        for (const auto& line : d.client.Call({{"cmd", "log"}}).value("lines", json::array())) {
            const std::string text = line.value("text", "");
            if (std::regex_search(text, found, checkout)) instance = found[2], path = found[3];
        }
        return !path.empty();
    })) << "no checkout address under the edge in the log\n"
        << d.OutputTail();
    auto status = json::parse(LoopbackGet(Instance(instance).Port(), path + "/status").body, nullptr, false);
    ASSERT_TRUE(status.is_object()) << "the checkout is not on instance " << instance;
    auto paid = LoopbackPost(Instance(instance).Port(), path + "/pay",
                             "order_id=" + status["data"].value("order_id", ""),
                             {{"Content-Type", "application/x-www-form-urlencoded"}});
    ASSERT_LT(paid.status, 400) << paid.body;
    ASSERT_TRUE(d.StepUntil([&] {
        Tap("UIWalletPage.OnBackButton");
        Tap("HomePage.OnWalletButton");
        d.Step(20);
        return d.Text({{"ref", "UIWalletPage.depositAmount"}}) == " 1500";
    })) << d.Text({{"ref", "UIWalletPage.depositAmount"}});
    Tap("UIWalletPage.OnBackButton");

    // A paid battle over WSS, through the edge to the instance hosting the room.
    Tap("HomePage.LoadBattles.1");
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Active({{"handler", "UIBattleItem.OnClick.102"}}) &&
               !d.Active({{"ref", "UILoadingScreen.LoadingText"}});
    })) << "battle 102 is not listed";
    Tap("UIBattleItem.OnClick.102");
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Interactable({{"handler", "UIBattleDetailPage.OnPlayButton"}});
    }));
    Tap("UIBattleDetailPage.OnPlayButton");
    ASSERT_TRUE(d.StepUntil([&] { return d.InMatch(); })) << "the gameplay scene never loaded";
    ASSERT_TRUE(d.StepUntil(
        [&] {
            return d.Text({{"ref", "GameplayScreen.roomCodeText"}}).rfind("#", 0) == 0;
        },
        60s))
        << d.OutputTail();
    std::string host;
    ASSERT_TRUE(d.StepUntil([&] {
        host = Rooms(a) > 0 ? "a" : Rooms(b) > 0 ? "b" : "";
        return !host.empty();
    })) << "no instance hosts the room";
    const std::string lost = host == "a" ? "b" : "a";

    // A player on the other instance, mid-match when that instance dies.
    MatchPlayer doomed(Instance(lost).Port(), "9999999998");
    ASSERT_TRUE(doomed.SignIn());
    const int64_t before = doomed.TotalPaise();
    ASSERT_TRUE(doomed.StartGame(202));
    ASSERT_TRUE(doomed.Join());
    while (doomed.frames < 6 && !doomed.over)
        if (doomed.Step().empty()) break;
    ASSERT_FALSE(doomed.over);
    Instance(lost).Kill();
    doomed.Disconnect();

    ASSERT_TRUE(d.PlayToResult("Ludo/ResultCanvas/ResultScreen", 240s)) << d.OutputTail();
    d.Step(30);
    EXPECT_TRUE(d.Active({{"path", "Ludo/ResultCanvas/ResultScreen/Title"}})) << "the battle was lost";
    d.Screenshot("result_over_tls.png");
    Tap("ResultScreen.OnHomeButton");
    ASSERT_TRUE(d.StepUntil([&] { return !d.InMatch(); })) << d.OutputTail();

    // The transactions, read through the edge: the prize and the deposit among them.
    Tap("UIBottomTabbar.OnSelectedTab.4");
    Tap("UIWalletPage.OnTransactionsButton");
    ASSERT_TRUE(d.StepUntil([&] {
        json titles = d.Call({{"cmd", "find"}, {"ref", "UITransactionItem.title"}, {"all", true}});
        bool winnings = false, deposit = false;
        for (const auto& match : titles.value("matches", json::array())) {
            const std::string text =
                d.Text({{"ref", "UITransactionItem.title"}, {"within", match.value("owner", "")}});
            winnings = winnings || text == "Winnings";
            deposit = deposit || text == "Money added";
        }
        return winnings && deposit;
    })) << d.OutputTail();
    d.Screenshot("transactions_over_tls.png");

    // The survivor voids the lost instance's match and gives the fee back once.
    MatchPlayer back(Instance(host).Port(), "9999999998");
    ASSERT_TRUE(back.SignIn());
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (back.TotalPaise() != before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(200ms);
    EXPECT_EQ(back.TotalPaise(), before) << "the lost instance's fee is not back";
    auto books = Kelmir::Server::Testing::AuditBooks(url);
    EXPECT_TRUE(books.balanced) << books.problems;
    EXPECT_EQ(books.openRedeemed, 0);
    EXPECT_EQ(books.feesTaken, books.tokenFees);
    EXPECT_EQ(books.refunds, books.refundsOwed);

    const auto leaks = d.CredentialLines();
    EXPECT_TRUE(leaks.empty()) << leaks.front();
}

// Certificates the client must refuse: it stays on the splash page with the reason, and nothing is
// sent in the clear instead.
TEST_F(DeployE2E, ACertificateOfAnotherAuthorityOrHostIsRefusedWithTheReason) {
    struct Case {
        const char* name;
        uint16_t port;
        const char* shot;
        const char* detail;  // what the client's log says of it
    } cases[] = {{"another authority", edge.OtherAuthorityPort(), "refused_authority.png", "issuer"},
                 {"another host name", edge.WrongHostPort(), "refused_host.png", "subject name"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DriverSession client;
        Launch(c.port, client);
        ASSERT_TRUE(client.StepUntil(
            [&] {
                return !client.Text({{"ref", "UIToast.messageTxt"}}).empty();
            },
            60s))
            << client.OutputTail();
        EXPECT_EQ(client.Text({{"ref", "UIToast.messageTxt"}}),
                  "Secure connection refused: the service's certificate could not be verified.");
        EXPECT_FALSE(client.Active({{"ref", "SplashPage.GetStartedButton"}}))
            << "no way on from a refused service";
        EXPECT_NE(client.OutputTail(400).find(c.detail), std::string::npos);
        client.Step(12);  // the toast slides in
        client.Screenshot(c.shot);
        client.client.Shutdown();
    }
}

}  // namespace
