// The wallet and add-money pages in the real main scene, against a loopback REST server with
// canned answers and a recording host: the proceed rule, quick amounts, the order request, the
// host's outcome, the balances and the Play-store build without real money.
// Frames run on the manual clock; real time only waits for loopback I/O.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "client/onboarding/login_routing.h"
#include "client/profile/ui_settings_page.h"
#include "engine/core/scene_manager.h"
#include "tests/wallet/wallet_pages_fixture.h"

namespace Kelmir::UI {
namespace {

// Each text is typed into the same page in turn, and the button's state is read one frame later.
TEST_F(WalletPagesTest, ProceedButtonFollowsTheAmountRule) {
    auto* page = OpenAddMoney();
    // The limit lies above 99.99 and no higher than 100. Blanks around a number and commas inside
    // it are accepted, in Indian grouping too, as are decimals and an exponent (1e3). Text after
    // the digits refuses the whole input: "100abc" stays off although it begins with 100.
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
    // No frame runs after "abc" is typed, so the refusal has to come from the handler's own check
    // and not from a refreshed button.
    page->OnProceedButton(false);
    // A request sent by mistake gets a chance to arrive before the count is read; without this
    // wait a count of 0 would prove little.
    Settle(5);
    EXPECT_EQ(Requests("payment/add-money"), 0);
}

TEST_F(WalletPagesTest, QuickAmountsWriteTheirAmount) {
    auto* page = OpenAddMoney();
    page->OnQuickButton(500);
    EXPECT_EQ(page->amountInput->text(), "500");
    // 250.5 is exact in a float, so the field must show it without rounding digits, just as 500
    // must show no decimal point.
    page->OnQuickButton(250.5f);
    EXPECT_EQ(page->amountInput->text(), "250.5");
    // The third amount goes through the chip's own click event, which also checks that the button
    // in the scene is wired to its amount.
    auto* chip = page->gameObject()->Find("AmountCard")->Find("Quick1000")->GetComponent<Engine::Button>();
    chip->onClick.Invoke();
    EXPECT_EQ(page->amountInput->text(), "1000");
}

TEST_F(WalletPagesTest, AnAmountWithBlanksSendsItsNumberAndOpensTheCheckout) {
    Route("payment/add-money", Order);
    auto* page = OpenAddMoney();
    ASSERT_TRUE(Proceed(page, " 100 "));
    auto body = nlohmann::json::parse(RequestsTo("payment/add-money").back().body);
    // The JSON value must be the number 100: a string such as " 100 " would not compare equal to
    // it.
    EXPECT_EQ(body["amount"], 100);
    // A missing key would read as null, which differs from "", so this also proves that the field
    // is sent when no promo is given.
    EXPECT_EQ(body["promo"], "");
    // Proceed returns once the request is out and the loading screen is gone; the host's call is
    // waited for separately.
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
    // The toast of the last case may still be showing, so a text that is merely not empty would
    // not prove that the failure was reported.
    EXPECT_TRUE(Pump([&] { return !Toast().empty() && Toast() != cases[1].second; }));
    EXPECT_EQ(Checkouts(), 0);
    EXPECT_EQ(Top(), UIPageType::ADDMONEY);
    EXPECT_FALSE(UILoadingScreen::IsVisible());
}

TEST_F(WalletPagesTest, PaidInAnyLetterCaseReturnsHomeAsTheOnlyPage) {
    Route("payment/add-money", Order);
    // The wallet lies under the add-money page here, so a stack of one page afterwards shows that
    // both were removed, not just the top one.
    MainViewController::Instance->ShowPage(UIPageType::WALLET);
    auto* page = OpenAddMoney();
    ASSERT_TRUE(Proceed(page, "500"));
    ASSERT_TRUE(Pump([&] { return Checkouts() == 1; }));
    // Opening the pages may already have fetched the wallet, so the count is taken just before the
    // report and only a rise counts.
    int fetches = Requests("wallet/details");
    HostReports(R"({"txStatus":"success","message":"Payment successful"})");
    EXPECT_EQ(Toast(), "Your order has been successfully initiated");
    ASSERT_EQ(MainViewController::Instance->activePagesStack.size(), 1u);
    EXPECT_EQ(Top(), UIPageType::HOME);
    EXPECT_FALSE(page->gameObject()->ActiveSelf());
    EXPECT_TRUE(Pump([&] { return Requests("wallet/details") > fetches; }));
}

TEST_F(WalletPagesTest, ASecondTapWhileTheCheckoutIsOpenShowsItAgainAndOpensNoSecondOrder) {
    Route("payment/add-money", Order);
    auto* page = OpenAddMoney();
    ASSERT_TRUE(Proceed(page, "500"));
    ASSERT_TRUE(Pump([&] { return Checkouts() == 1; }));
    app.StepFrames(1);
    EXPECT_EQ(page->proceedLabel->text, UIAddMoneyPage::WaitingCaption);
    // The button stays usable while an order is open, since tapping it is how the player gets the
    // checkout back.
    EXPECT_TRUE(page->proceedButton->interactable);

    // Away and back, then Proceed again: the same order's checkout, no new order.
    MainViewController::Instance->HideTopPage();
    MainViewController::Instance->ShowPage(UIPageType::ADDMONEY);
    app.StepFrames(1);
    EXPECT_EQ(page->proceedLabel->text, UIAddMoneyPage::WaitingCaption);
    // The handler is called directly because the fixture's Proceed waits for a new order request,
    // which must not come here.
    page->OnProceedButton(false);
    Settle(5);
    EXPECT_EQ(Requests("payment/add-money"), 1);
    ASSERT_EQ(Checkouts(), 2);
    EXPECT_EQ(std::get<std::string>(host.calls.back().args.at(0)), "http://127.0.0.1:9/checkout/cs_1");

    // The order is paid: its outcome is shown; a repeated report changes nothing.
    HostReports(R"({"txStatus":"SUCCESS","message":"Payment successful"})");
    EXPECT_EQ(Toast(), "Your order has been successfully initiated");
    EXPECT_EQ(Top(), UIPageType::HOME);
    EXPECT_TRUE(page->OpenOrder().empty());
    // The page is opened again so that a late FAILED report, if it were acted on, would show up as
    // a toast or a change of page.
    MainViewController::Instance->ShowPage(UIPageType::ADDMONEY);
    HostReports(R"({"txStatus":"FAILED","message":"late"})");
    EXPECT_EQ(Top(), UIPageType::ADDMONEY);
    EXPECT_NE(Toast(), "Something went wrong, kindly contact admin.");
    app.StepFrames(1);
    EXPECT_EQ(page->proceedLabel->text, UIAddMoneyPage::ProceedCaption);
}

TEST_F(WalletPagesTest, AnyOtherOutcomeKeepsThePageAndTheAmount) {
    Route("payment/add-money", Order);
    auto* page = OpenAddMoney();
    for (const char* report :
         {R"({"txStatus":"CANCELLED","message":"Payment cancelled"})", R"({"txStatus":""})"}) {
        // In the second round this also proves that the first report closed its order: with an
        // order still open, Proceed would send no new request and return false.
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
    // The four balances add up to the total that OpenAddMoney waits for: 150 + 12.5 + 0 + 1000 =
    // 1162.5.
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
        // Starting each round from the home page alone keeps the page opened by the previous
        // handler out of the way.
        MainViewController::Instance->SetRootAndShow(UIPageType::HOME);
        MainViewController::Instance->ShowPage(UIPageType::WALLET);
        auto* wallet = Find<UIWalletPage>();
        (wallet->*handler)();
        EXPECT_EQ(Top(), type) << ToString(type);
    }
}

TEST_F(WalletPagesTest, APlayStoreBuildWithoutRealMoneyHidesAddMoney) {
    struct Case {
        // The button is hidden only when both hold: the type is "ps", in either letter case, and
        // real money is off.
        const char* appType;
        bool realMoney;
        bool shown;
    } cases[] = {{"ps", false, false}, {"PS", false, false}, {"ps", true, true}, {"desktop", false, true}};
    for (const auto& c : cases) {
        // The build changes before the wallet is shown again, so each round checks what showing
        // the page makes of the new setting.
        SetBuild(c.appType, c.realMoney);
        MainViewController::Instance->SetRootAndShow(UIPageType::HOME);
        MainViewController::Instance->ShowPage(UIPageType::WALLET);
        auto* wallet = Find<UIWalletPage>();
        EXPECT_EQ(wallet->addMoneyButton->gameObject()->ActiveSelf(), c.shown)
            << c.appType << " " << c.realMoney;
    }
}

TEST_F(WalletPagesTest, ANumberSignedInAfterALogoutNeverSeesTheLastAccountsBalances) {
    MainViewController::Instance->ShowPage(UIPageType::WALLET);
    // The first account's balances must really be on screen, or the later checks for their absence
    // would pass without proving anything.
    ASSERT_TRUE(Pump([&] { return Find<UIWalletPage>()->depositAmount->text == " 150"; }));
    Route("auth/logout", Ok("{}"));
    Find<UISettingsPage>()->OnLogoutButton();
    ASSERT_TRUE(
        Pump([&] { return Engine::SceneManager::GetActiveScene()->Name() == AppSceneManager::AuthScene; }));

    // Another number signs in, as the code page does, and its wallet cannot be fetched just now.
    Route("wallet/details", "", 500);
    // With the fetch failing, no new figures can cover up old ones left behind.
    auto second = std::make_shared<Models::VerifyOTPResponse>();
    second->id = 2;
    second->mobile = "9999999998";
    second->status = "ACTIVE";
    second->auth_token = "token2";
    // The callback holds its own shared pointer to the answer, so the answer lives until routing
    // runs.
    LoginRouting::Accept(second, false, [second] { LoginRouting::Route(second, false); });
    ASSERT_TRUE(Pump([&] {
        return Engine::SceneManager::GetActiveScene()->Name() == AppSceneManager::MainScene &&
               MainViewController::Instance;
    }));
    MainViewController::Instance->ShowPage(UIPageType::WALLET);
    // The main scene was left and entered again, so the page is looked up anew.
    auto* wallet = Find<UIWalletPage>();
    // The labels are checked frame by frame because old balances shown for a single frame would
    // already be a leak.
    for (int frame = 0; frame < 20; ++frame) {
        ASSERT_NE(wallet->depositAmount->text, " 150") << "frame " << frame;
        ASSERT_NE(wallet->totalAmount->text, " 1162.5") << "frame " << frame;
        // The condition is never true, so Pump uses up its limit of 1 instead of stopping early;
        // its result does not matter here.
        Pump([] { return false; }, 1);
    }
    MainViewController::Instance->ShowPage(UIPageType::ADDMONEY);
    EXPECT_NE(Find<UIAddMoneyPage>()->walletAmount->text, " 1162.5");

    // Its own balances once the service answers.
    Route("wallet/details", Ok(R"({"total_balance":40,"main_balance":40,"win_balance":0,)"
                               R"("cashback_balance":0,"bonus_balance":0})"));
    MainViewController::Instance->FetchWalletData();
    EXPECT_TRUE(Pump([&] { return wallet->depositAmount->text == " 40"; })) << wallet->depositAmount->text;
}

}  // namespace
}  // namespace Kelmir::UI
