// Adding money end to end: the headless client program over the automation driver against the
// reference service on loopback, the checkout paid or cancelled in headless Chromium as a payer
// would. Screenshots of the wallet, add-money and checkout pages go to <build>/screenshots/wallet.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "server/store/database.h"
#include "tests/server/support/loopback_http.h"
#include "tests/server/support/server_process.h"
#include "tests/support/core/temp_dir.h"
#include "tests/support/driver/driver_session.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;
using Kelmir::Server::Testing::ServerOptions;
using Kelmir::Server::Testing::ServerProcess;
using Kelmir::Testing::DriverSession;

const std::filesystem::path Shots = std::filesystem::path(LUDO_BINARY_DIR) / "screenshots" / "wallet";
// Both texts are compared with the whole toast, so a change of wording in the client has to be
// repeated here.
const std::string Paid = "Your order has been successfully initiated";
const std::string Failed = "Something went wrong, kindly contact admin.";

class WalletE2E : public ::testing::Test {
protected:
    void SetUp() override {
        ServerOptions options;
        options.memoryDatabase = false;  // the test reads the ledger beside the service
        // The service starts before the client, because the client's command line needs the
        // address that the running service reports. A fatal failure here skips the test body, but
        // TearDown still runs.
        ASSERT_TRUE(server.Start(options)) << server.Error();
        std::filesystem::create_directories(Shots);
        ASSERT_TRUE(d.client.Launch(
            LUDO_BINARY_DIR "/desktop/ludo-client",
            {"--clock", "manual", "--data-dir", (dir.Path() / "client").string(), "--screenshot-dir",
             Shots.string(), "--base-url", server.ApiBase(), "--location", "Maharashtra"}))
            << d.client.LastError();
        d.SignIn("9999999999");  // the seeded player: 1000 deposit, 100 bonus, 50 cashback
        // Number gives -1 for a label that is not filled yet, so this waits for a real balance;
        // the tests read their starting value right afterwards.
        ASSERT_TRUE(d.StepUntil([&] {
            return Number(d.Text({{"ref", "HomePage.amountLbl"}})) > 0;
        })) << "the home page never showed a balance";
    }
    void TearDown() override {
        // Checked after each test, failed ones too. The message with front() is evaluated only
        // when the expectation fails, so it does not touch an empty list.
        const auto leaks = d.CredentialLines();
        EXPECT_TRUE(leaks.empty()) << leaks.size()
                                   << " lines show a credential, the first: " << leaks.front();
    }

    // The number at the end of a balance label (" 1000", "<size=44></size>   1150").
    static double Number(const std::string& label) {
        auto pos = label.find_last_of(' ');
        if (pos == std::string::npos || pos + 1 >= label.size()) return -1;
        return std::atof(label.c_str() + pos + 1);
    }
    // The checkout address the host wrote to the log for this order, once it is there.
    std::string CheckoutAddress() {
        static const std::regex address(
            R"(pay the order in a browser at (http://127\.0\.0\.1:\d+/checkout/cs_[0-9a-f]{32}))");
        std::string found;
        d.StepUntil(
            [&] {
                for (const auto& line : d.client.Call({{"cmd", "log"}}).value("lines", json::array())) {
                    std::smatch match;
                    const std::string text = line.value("text", "");
                    if (std::regex_search(text, match, address)) found = match[1];
                }
                return !found.empty();
            },
            20s);
        return found;
    }
    // Pays or cancels in headless Chromium; the state the page shows afterwards.
    std::string Browser(const std::string& action, const std::string& url, const std::string& shot = {}) {
        // The address was matched against a strict pattern above, so it is safe on a command line.
        const auto out = dir.Path() / "browser.txt";
        std::string command =
            "timeout 120 " LUDO_BROWSER_PYTHON " -B " LUDO_BROWSER_DIR "/checkout.py " + action + " " + url +
            (shot.empty() ? "" : " --screenshot " + (Shots / shot).string()) + " > " + out.string() + " 2>&1";
        std::system(command.c_str());
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        std::string last;
        for (std::string line; std::getline(text, line);)
            if (!line.empty()) last = line;
        return last;
    }
    std::string Toast() { return d.Text({{"ref", "UIToast.messageTxt"}}); }
    void Shot(const std::string& name) {
        d.Step(30);
        d.Screenshot(name);
    }
    int64_t LedgerRows(const std::string& ref) {
        std::string error;
        auto db = Kelmir::Server::Database::Open((server.DataDir() / "ludo.db").string(), &error);
        EXPECT_TRUE(db) << error;
        if (!db) return -1;
        return db->QueryOne("SELECT COUNT(*) FROM ledger WHERE reason = 'DEPOSIT' AND ref = ?1", {ref})
            ->Int(0);
    }
    int64_t Orders() {
        std::string error;
        auto db = Kelmir::Server::Database::Open((server.DataDir() / "ludo.db").string(), &error);
        EXPECT_TRUE(db) << error;
        return db ? db->QueryOne("SELECT COUNT(*) FROM payment_orders", {})->Int(0) : -1;
    }

    // Members are destroyed in reverse order: the driver goes first, then the service, and last
    // the directory that holds the client's data.
    Kelmir::Testing::TempDir dir;
    ServerProcess server;
    DriverSession d;
};

TEST_F(WalletE2E, AddFiveHundredPaidInTheBrowserCreditsOnce) {
    const double before = Number(d.Text({{"ref", "HomePage.amountLbl"}}));
    d.Call({{"cmd", "tap"}, {"handler", "HomePage.OnWalletButton"}});
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Text({{"ref", "UIWalletPage.depositAmount"}}) == " 1000";
    })) << d.Text({{"ref", "UIWalletPage.depositAmount"}});
    EXPECT_EQ(d.Text({{"ref", "UIWalletPage.bonusAmount"}}), " 100");
    Shot("wallet.png");

    d.Call({{"cmd", "tap"}, {"handler", "UIWalletPage.OnAddMoneyButton"}});
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"ref", "UIAddMoneyPage.amountInput"}}); }));
    EXPECT_FALSE(d.Interactable({{"handler", "UIAddMoneyPage.OnProceedButton"}})) << "nothing typed yet";
    d.Call({{"cmd", "tap"}, {"handler", "UIAddMoneyPage.OnQuickButton.500"}});
    EXPECT_EQ(d.Text({{"ref", "UIAddMoneyPage.amountInput"}}), "500");
    ASSERT_TRUE(d.StepUntil([&] { return d.Interactable({{"handler", "UIAddMoneyPage.OnProceedButton"}}); }));
    Shot("add_money.png");
    d.Call({{"cmd", "tap"}, {"handler", "UIAddMoneyPage.OnProceedButton"}});
    const std::string url = CheckoutAddress();
    ASSERT_FALSE(url.empty()) << "no checkout address in the log\n" << d.OutputTail();
    // A second tap while the checkout is open shows the same checkout: still one order, and its
    // payment is the outcome the page shows.
    EXPECT_TRUE(d.StepUntil([&] {
        return d.Text({{"ref", "UIAddMoneyPage.proceedLabel"}}) == "Waiting for payment";
    })) << d.Text({{"ref", "UIAddMoneyPage.proceedLabel"}});
    Shot("add_money_waiting.png");
    d.Call({{"cmd", "tap"}, {"handler", "UIAddMoneyPage.OnProceedButton"}});
    d.Step(30);
    EXPECT_EQ(Orders(), 1);

    ASSERT_EQ(Browser("pay", url, "checkout.png"), "PAID");
    ASSERT_TRUE(d.StepUntil([&] { return Toast() == Paid; }, 30s)) << Toast() << "\n" << d.OutputTail();
    // Home is the only page: the wallet and add-money pages under it are gone from the stack.
    EXPECT_TRUE(d.Active({{"ref", "HomePage.amountLbl"}}));
    EXPECT_FALSE(d.Active({{"ref", "UIAddMoneyPage.amountInput"}}));
    EXPECT_FALSE(d.Active({{"ref", "UIWalletPage.depositAmount"}}));
    ASSERT_TRUE(d.StepUntil([&] {
        return std::abs(Number(d.Text({{"ref", "HomePage.amountLbl"}})) - (before + 500)) < 0.001;
    })) << d.Text({{"ref", "HomePage.amountLbl"}});
    Shot("home_after_deposit.png");
    d.Step(80);  // the toast over the header has gone (3 seconds)
    d.Call({{"cmd", "tap"}, {"handler", "HomePage.OnWalletButton"}});
    ASSERT_TRUE(d.StepUntil([&] {
        return d.Text({{"ref", "UIWalletPage.depositAmount"}}) == " 1500";
    })) << d.Text({{"ref", "UIWalletPage.depositAmount"}});

    // The same order paid again, in the browser and by a bare form post: nothing more is credited.
    EXPECT_EQ(Browser("pay", url), "PAID") << "the paid page offers nothing to pay";
    const std::string path = url.substr(url.find("/checkout/"));
    auto status = json::parse(Kelmir::Server::Testing::LoopbackGet(server.Port(), path + "/status").body);
    const std::string orderId = status["data"]["order_id"];
    auto again =
        Kelmir::Server::Testing::LoopbackPost(server.Port(), path + "/pay", "order_id=" + orderId,
                                              {{"Content-Type", "application/x-www-form-urlencoded"}});
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(LedgerRows("order:" + std::to_string(status["data"]["id"].get<int64_t>())), 1);
    d.Call({{"cmd", "tap"}, {"handler", "UIWalletPage.OnBackButton"}});
    d.Call({{"cmd", "tap"}, {"handler", "HomePage.OnWalletButton"}});
    d.Step(60);
    EXPECT_EQ(d.Text({{"ref", "UIWalletPage.depositAmount"}}), " 1500");
}

TEST_F(WalletE2E, ACancelledPaymentKeepsTheBalanceAndTheTypedAmount) {
    const double before = Number(d.Text({{"ref", "HomePage.amountLbl"}}));
    // Opens the page straight from home, without the wallet page in between.
    d.Call({{"cmd", "tap"}, {"handler", "HomePage.OnAddMoneyButton"}});
    ASSERT_TRUE(d.StepUntil([&] { return d.Active({{"ref", "UIAddMoneyPage.amountInput"}}); }));
    d.Call({{"cmd", "type"}, {"ref", "UIAddMoneyPage.amountInput"}, {"text", "750"}});
    ASSERT_TRUE(d.StepUntil([&] { return d.Interactable({{"handler", "UIAddMoneyPage.OnProceedButton"}}); }));
    d.Call({{"cmd", "tap"}, {"handler", "UIAddMoneyPage.OnProceedButton"}});
    const std::string url = CheckoutAddress();
    ASSERT_FALSE(url.empty()) << "no checkout address in the log\n" << d.OutputTail();

    // The cancel happens in the browser, and the client must find out by itself and show the
    // failure toast.
    ASSERT_EQ(Browser("cancel", url), "CANCELLED");
    ASSERT_TRUE(d.StepUntil([&] { return Toast() == Failed; }, 30s)) << Toast() << "\n" << d.OutputTail();
    // Unlike after a payment, the add-money page stays open with the typed amount, so the player
    // can try again at once.
    EXPECT_TRUE(d.Active({{"ref", "UIAddMoneyPage.amountInput"}}));
    EXPECT_EQ(d.Text({{"ref", "UIAddMoneyPage.amountInput"}}), "750");
    // Gives a wrong credit time to show before the balance is compared. The label on this page
    // must equal the total read on the home page; an unreadable label gives -1 and fails too.
    d.Step(60);
    EXPECT_NEAR(Number(d.Text({{"ref", "UIAddMoneyPage.walletAmount"}})), before, 0.001);
}

}  // namespace
