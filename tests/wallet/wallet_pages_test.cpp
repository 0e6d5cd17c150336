// The wallet and add-money pages in the real main scene, against a loopback REST server with
// canned answers and a recording host: the proceed rule, quick amounts, the order request, the
// host's outcome, the balances and the Play-store build without real money.
// Frames run on the manual clock; real time only waits for loopback I/O.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "client/backend/api_manager.h"
#include "client/backend/session_manager.h"
#include "client/host/native_platform_communicator.h"
#include "client/lobby/home_page.h"
#include "client/shell/app_scene_manager.h"
#include "client/shell/main_view_controller.h"
#include "client/shell/page_registry.h"
#include "client/shell/ui_loading_screen.h"
#include "client/shell/ui_toast.h"
#include "client/wallet/ui_add_money_page.h"
#include "client/wallet/ui_wallet_page.h"
#include "desktop/scenes.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input.h"
#include "tests/host/fake_host_channel.h"
#include "tests/support/core/log_recorder.h"
#include "tests/support/core/test_app.h"
#include "tests/support/net/test_http_server.h"
#include "tests/support/net/wait_for.h"

namespace Kelmir::UI {
namespace {

using Networking::Session::SessionManager;
using SceneManagement::AppSceneManager;
using Testing::TestHttpResponse;
namespace Models = Networking::DataModels;
using namespace std::chrono_literals;

std::string Ok(const std::string& data) {
    return R"({"success":true,"msg":"","err_code":"","data":)" + data + "}";
}

const std::string Order =
    Ok(R"({"id":42,"order_id":"ORDER_42","checkout_url":"http://127.0.0.1:9/checkout/cs_1"})");

class WalletPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Input::Reset();
        App::RegisterScenes();
        http.SetHandler([this](const Testing::TestHttpRequest& request) { return Answer(request); });
        SetBuild("desktop", true);
        SessionManager::GetInstance().SetWalletdata(nullptr);
        Engine::PlayerPrefs::SetString(SessionManager::AuthTokenKey, "token");
        Engine::SceneManager::LoadScene(AppSceneManager::AuthScene);
        app.StepFrames(2);
        Networking::APIManager::Instance->SetBaseConfig();
        Route("profile/details", Ok("{}"));
        Route("menu/home", Ok("{}"));
        Route("wallet/details", Ok(R"({"total_balance":1162.5,"main_balance":150,"win_balance":12.5,)"
                                   R"("cashback_balance":0,"bonus_balance":1000})"));
        AppSceneManager::LoadMainUIScene();
        app.StepFrames(3);
        Settle();
    }

    void SetBuild(const std::string& appType, bool realMoney) {
        auto& session = SessionManager::GetInstance();
        auto config = std::make_shared<Models::BaseConfigData>();
        config->baseUrl = http.Url("/api/v1/");
        config->isLogsEnabled = true;
        config->appType = appType;
        session.SetAppConfig(config);
        auto init = std::make_shared<Models::InitData>();
        init->enable_rmg = realMoney;
        session.SetInitData(init);
    }
    void Route(const std::string& path, std::string body, int status = 200) {
        std::lock_guard lock(mutex);
        routes[path] = {status, {}, std::move(body)};
    }
    TestHttpResponse Answer(const Testing::TestHttpRequest& request) {
        std::lock_guard lock(mutex);
        std::string key = request.target.substr(request.target.find("/api/v1/") + 8);
        if (routes.count(key)) return routes[key];
        return {404, {}, "{}"};
    }
    // Frames with loopback I/O between them until pred() holds (watchdog: 600 frames).
    bool Pump(const std::function<bool()>& pred, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            if (pred()) return true;
            app.StepFrames(1);
            Testing::DrainFor(2ms);
        }
        return pred();
    }
    void Settle(int frames = 40) {
        Pump([] { return false; }, frames);
    }
    template <class T>
    T* Find() {
        for (auto* scene : Engine::SceneManager::LoadedScenes())
            for (auto* root : scene->RootObjects())
                for (auto* c : root->GetComponentsInChildren<T>(true)) return c;
        return nullptr;
    }
    int Requests(const std::string& op) {
        int count = 0;
        for (const auto& request : http.Requests())
            if (request.target.find(op) != std::string::npos) ++count;
        return count;
    }
    std::vector<Testing::TestHttpRequest> RequestsTo(const std::string& op) {
        std::vector<Testing::TestHttpRequest> out;
        for (const auto& request : http.Requests())
            if (request.target.find(op) != std::string::npos) out.push_back(request);
        return out;
    }
    int Checkouts() {
        int count = 0;
        for (const auto& call : host.calls) count += call.method == "LaunchWebPaymentView";
        return count;
    }
    UIPageType Top() { return MainViewController::Instance->TopPage()->pageType; }
    std::string Toast() { return UIToast::self ? UIToast::self->messageTxt->text : ""; }

    UIAddMoneyPage* OpenAddMoney() {
        MainViewController::Instance->ShowPage(UIPageType::ADDMONEY);
        auto* page = Find<UIAddMoneyPage>();
        EXPECT_NE(page, nullptr);
        EXPECT_TRUE(Pump([&] { return page->walletAmount->text == " 1162.5"; })) << page->walletAmount->text;
        return page;
    }
    // Types `text`, waits a frame for the button's state and proceeds; true when the order request
    // went out.
    bool Proceed(UIAddMoneyPage* page, const std::string& text) {
        int before = Requests("payment/add-money");
        page->amountInput->SetText(text);
        app.StepFrames(1);
        page->OnProceedButton(false);
        return Pump([&] { return Requests("payment/add-money") > before && !UILoadingScreen::IsVisible(); });
    }
    void HostReports(const std::string& json) {
        Native::HostMessages::Send(Native::NativePlatformCommunicator::ObjectName, "WebViewAddMoneyResponse",
                                   json);
        Settle(5);
    }

    Testing::TestApp app;
    Testing::FakeHostChannel host;
    Testing::LogRecorder log;
    Engine::EventSystem events;
    Testing::TestHttpServer http;
    std::mutex mutex;
    std::map<std::string, TestHttpResponse> routes;
};

TEST_F(WalletPagesTest, ProceedButtonFollowsTheAmountRule) {
    auto* page = OpenAddMoney();
    const std::pair<const char*, bool> cases[] = {
        {"99.99", false}, {"100", true},  {" 100 ", true}, {"1,000", true},   {"1,00,000", true},
        {"", false},      {"   ", false}, {"abc", false},  {"100abc", false}, {"-500", false},
        {"100.5", true},  {"1e3", true},  {"0", false},    {".", false},      {"250.5", true},
    };
    for (const auto& [text, enabled] : cases) {
        page->amountInput->SetText(text);
        app.StepFrames(1);
        EXPECT_EQ(page->proceedButton->interactable, enabled) << "\"" << text << "\"";
    }
    // A refused amount sends nothing, even when the handler is called anyway.
    page->amountInput->SetText("abc");
    page->OnProceedButton(false);
    Settle(5);
    EXPECT_EQ(Requests("payment/add-money"), 0);
}

TEST_F(WalletPagesTest, QuickAmountsWriteTheirAmount) {
    auto* page = OpenAddMoney();
    page->OnQuickButton(500);
    EXPECT_EQ(page->amountInput->text(), "500");
    page->OnQuickButton(250.5f);
    EXPECT_EQ(page->amountInput->text(), "250.5");
    auto* chip = page->gameObject()->Find("AmountCard")->Find("Quick1000")->GetComponent<Engine::Button>();
    chip->onClick.Invoke();
    EXPECT_EQ(page->amountInput->text(), "1000");
}

TEST_F(WalletPagesTest, AnAmountWithBlanksSendsItsNumberAndOpensTheCheckout) {
    Route("payment/add-money", Order);
    auto* page = OpenAddMoney();
    ASSERT_TRUE(Proceed(page, " 100 "));
    auto body = nlohmann::json::parse(RequestsTo("payment/add-money").back().body);
    EXPECT_EQ(body["amount"], 100);
    EXPECT_EQ(body["promo"], "");
    ASSERT_TRUE(Pump([&] { return Checkouts() == 1; }));
    EXPECT_EQ(std::get<std::string>(host.calls.back().args.at(0)), "http://127.0.0.1:9/checkout/cs_1");
}

TEST_F(WalletPagesTest, OrderAnswersWithoutACheckoutShowTheirMessage) {
    auto* page = OpenAddMoney();
    const std::pair<std::string, std::string> cases[] = {
        {R"({"success":true,"msg":"No order today","data":null})", "No order today"},
        {R"({"success":false,"msg":"You can add up to \u20b950000 in 24 hours","err_code":"DAILY_LIMIT"})",
         "You can add up to \xE2\x82\xB9"
         "50000 in 24 hours"},
    };
    for (const auto& [answer, message] : cases) {
        Route("payment/add-money", answer);
        ASSERT_TRUE(Proceed(page, "500"));
        EXPECT_TRUE(Pump([&] { return Toast() == message; })) << Toast();
    }
    // A failed exchange shows the REST client's failure text.
    Route("payment/add-money", "", 500);
    ASSERT_TRUE(Proceed(page, "500"));
    EXPECT_TRUE(Pump([&] { return !Toast().empty() && Toast() != cases[1].second; }));
    EXPECT_EQ(Checkouts(), 0);
    EXPECT_EQ(Top(), UIPageType::ADDMONEY);
    EXPECT_FALSE(UILoadingScreen::IsVisible());
}

TEST_F(WalletPagesTest, PaidInAnyLetterCaseReturnsHomeAsTheOnlyPage) {
    Route("payment/add-money", Order);
    MainViewController::Instance->ShowPage(UIPageType::WALLET);
    auto* page = OpenAddMoney();
    ASSERT_TRUE(Proceed(page, "500"));
    ASSERT_TRUE(Pump([&] { return Checkouts() == 1; }));
    int fetches = Requests("wallet/details");
    HostReports(R"({"txStatus":"success","message":"Payment successful"})");
    EXPECT_EQ(Toast(), "Your order has been successfully initiated");
    ASSERT_EQ(MainViewController::Instance->activePagesStack.size(), 1u);
    EXPECT_EQ(Top(), UIPageType::HOME);
    EXPECT_FALSE(page->gameObject()->ActiveSelf());
    EXPECT_TRUE(Pump([&] { return Requests("wallet/details") > fetches; }));
}

TEST_F(WalletPagesTest, AnyOtherOutcomeKeepsThePageAndTheAmount) {
    Route("payment/add-money", Order);
    auto* page = OpenAddMoney();
    for (const char* report :
         {R"({"txStatus":"CANCELLED","message":"Payment cancelled"})", R"({"txStatus":""})"}) {
        ASSERT_TRUE(Proceed(page, "250.5"));
        int fetches = Requests("wallet/details");
        HostReports(report);
        EXPECT_EQ(Toast(), "Something went wrong, kindly contact admin.") << report;
        EXPECT_EQ(Top(), UIPageType::ADDMONEY);
        EXPECT_EQ(page->amountInput->text(), "250.5");
        EXPECT_TRUE(Pump([&] { return Requests("wallet/details") > fetches; }))
            << "the wallet is fetched again";
    }
}

TEST_F(WalletPagesTest, WalletShowsTheFourBalancesAndRepaintsOnAnUpdate) {
    MainViewController::Instance->ShowPage(UIPageType::WALLET);
    auto* wallet = Find<UIWalletPage>();
    ASSERT_TRUE(Pump([&] { return wallet->depositAmount->text == " 150"; }));
    EXPECT_EQ(wallet->winningAmount->text, " 12.5");
    EXPECT_EQ(wallet->cashbackAmount->text, " 0");
    EXPECT_EQ(wallet->bonusAmount->text, " 1000");

    // A deposit later: the wallet and the home page under it both show the new money.
    Route("wallet/details", Ok(R"({"total_balance":1662.5,"main_balance":650,"win_balance":12.5,)"
                               R"("cashback_balance":0,"bonus_balance":1000})"));
    MainViewController::Instance->FetchWalletData();
    ASSERT_TRUE(Pump([&] { return wallet->depositAmount->text == " 650"; }));
    auto* home = Find<HomePage>();
    EXPECT_NE(home->amountLbl->text.find("1662.5"), std::string::npos) << home->amountLbl->text;
}

TEST_F(WalletPagesTest, WalletButtonsLeadToTheirPages) {
    const std::pair<void (UIWalletPage::*)(), UIPageType> cases[] = {
        {&UIWalletPage::OnAddMoneyButton, UIPageType::ADDMONEY},
        {&UIWalletPage::OnWithdrawButton, UIPageType::WITHDRAWMONEY},
        {&UIWalletPage::OnTransactionsButton, UIPageType::TRANSACTIONHISTORY},
        {&UIWalletPage::OnTDSDetailsButton, UIPageType::TDSDETAILS},
        {&UIWalletPage::OnSupportButton, UIPageType::SUPPORT},
    };
    for (const auto& [handler, type] : cases) {
        MainViewController::Instance->SetRootAndShow(UIPageType::HOME);
        MainViewController::Instance->ShowPage(UIPageType::WALLET);
        auto* wallet = Find<UIWalletPage>();
        (wallet->*handler)();
        EXPECT_EQ(Top(), type) << ToString(type);
    }
}

TEST_F(WalletPagesTest, APlayStoreBuildWithoutRealMoneyHidesAddMoney) {
    struct Case {
        const char* appType;
        bool realMoney;
        bool shown;
    } cases[] = {{"ps", false, false}, {"PS", false, false}, {"ps", true, true}, {"desktop", false, true}};
    for (const auto& c : cases) {
        SetBuild(c.appType, c.realMoney);
        MainViewController::Instance->SetRootAndShow(UIPageType::HOME);
        MainViewController::Instance->ShowPage(UIPageType::WALLET);
        auto* wallet = Find<UIWalletPage>();
        EXPECT_EQ(wallet->addMoneyButton->gameObject()->ActiveSelf(), c.shown)
            << c.appType << " " << c.realMoney;
    }
}

}  // namespace
}  // namespace Kelmir::UI
