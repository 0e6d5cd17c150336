// The withdrawal, payout-account, KYC and tax pages in the real main scene against canned REST
// answers: the account states, the summary's amounts and its one-second wait, a late summary
// answer that must not win, the way to KYC, the PAN states that count as done, and the client's
// own checks before anything is sent, and a withdrawal sent once and retried under one request id.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include <nlohmann/json.hpp>

#include "client/wallet/ui_add_bank_details_page.h"
#include "client/wallet/ui_kyc_detail_page.h"
#include "client/wallet/ui_tds_detail_page.h"
#include "client/wallet/ui_withdraw_money_page.h"
#include "tests/wallet/wallet_pages_fixture.h"

namespace Kelmir::UI {
namespace {

using Json = nlohmann::json;

// Builds a wallet/bank-details answer. The two states are passed through verbatim, so a test can
// also send one in lower case. The account number arrives already masked, as the page is expected
// to show it.
std::string Accounts(const std::string& bank, const std::string& upi, const std::string& caption = "") {
    return Ok(Json{
        {"account_no", "XXXXXXXX9012"},
        {"ifsc_code", "SBIN0001234"},
        {"holder_name", "Asha Rao"},
        {"bank_status", bank},
        {"upi", "asha@okbank"},
        {"upi_status", upi},
        {"caption",
         caption}}.dump());
}

// The requested amount travels as text and the others as numbers. Nothing is worked out here: tax
// and net are whatever the caller gives, while taxable_amount 5.5 and balance 1234.5 are fixed and
// turn up in the label checks.
std::string Summary(const std::string& requested, double tax, double net) {
    return Ok(Json{
        {"requested_amount", requested},
        {"tax_free_amount", 0},
        {"tax", tax},
        {"taxable_amount", 5.5},
        {"charges", 0},
        {"net_amount", net},
        {"balance",
         1234.5}}.dump());
}

// Starts each test with a wallet that may withdraw and two verified accounts. A test changes one
// answer by calling Route again for the same path, and must do so before the page or fetch that
// reads it.
class WithdrawalPagesTest : public WalletPagesTest {
protected:
    // The answers are routed before the fetch that needs them. The wait at the end matters because
    // a withdrawal page opened while can_withdrawal is false gives way to the KYC page.
    void SetUp() override {
        WalletPagesTest::SetUp();
        // The deposit, winning and tax figures are the ones the tax page test expects back: 500,
        // 500, 150 and 0.5.
        Route("wallet/details",
              Ok(R"({"win_balance":1500,"can_withdrawal":true,"withdrawal_error":"",)"
                 R"("total_deposits":500,"net_winning":500,"deducted_tax":150,"deductible_tax":0.5})"));
        Route("payment/withdraw-summary", Summary("0", 0, 0));
        Route("wallet/bank-details", Accounts("VERIFIED", "VERIFIED"));
        MainViewController::Instance->FetchWalletData();
        // The fetch is answered later, so the details can still be null during the first checks.
        ASSERT_TRUE(Pump([] {
            auto w = SessionManager::GetInstance().WalletDetails();
            return w && w->can_withdrawal;
        }));
    }
    // Opens the page and lets its first answers arrive. Request counts run over the whole test, so
    // on a second opening the bank-details condition already holds and the loading screen and
    // Settle do the waiting. EXPECT is used because ASSERT cannot stand in a function that returns
    // a value.
    UIWithdrawMoneyPage* OpenWithdraw() {
        MainViewController::Instance->ShowPage(UIPageType::WITHDRAWMONEY);
        auto* page = Find<UIWithdrawMoneyPage>();
        EXPECT_NE(page, nullptr);
        EXPECT_TRUE(
            Pump([&] { return !UILoadingScreen::IsVisible() && Requests("wallet/bank-details") > 0; }));
        Settle(10);
        return page;
    }
    // Presses "Withdraw" on the confirmation once the service's quote is on screen.
    void Confirm(UIWithdrawMoneyPage* page) {
        // The popup is null until the page first needs it. A failed ASSERT returns from Confirm
        // before the button is pressed on a missing popup, but the calling test runs on.
        ASSERT_TRUE(Pump([&] {
            return page->confirmPopup && page->confirmPopup->gameObject()->ActiveSelf();
        })) << "no confirmation";
        page->confirmPopup->OnYesButton();
    }
    // A missing object counts as hidden, so a check for "not shown" also passes when the page
    // never made it. The template below gives the same answer for a component by way of its game
    // object.
    static bool Shown(Engine::GameObject* object) { return object && object->ActiveSelf(); }
    template <class T>
    static bool Shown(const Engine::Ref<T>& c) {
        return c && c->gameObject()->ActiveSelf();
    }
};

// Bank and UPI get the same state in each row, so one row checks both halves of the page. The
// state is matched exactly: "verified" in lower case gets no toggle and is printed in brackets
// like any other state, while PENDING shows the add buttons as if no account were on file.
TEST_F(WithdrawalPagesTest, AccountsShowTheirStates) {
    struct Case {
        const char* status;
        const char* bankTitle;
        bool bankDetail, addBank, bankToggle;
        const char* upiTitle;
        bool addUpi, upiToggle;
    } cases[] = {
        {"PENDING", "Add Bank Details", false, true, false, "Link UPI ID", true, false},
        {"VERIFIED", "Name: Asha Rao", true, false, true, "asha@okbank", false, true},
        {"REJECTED", "Name: Asha Rao (REJECTED)", true, false, false, "asha@okbank (REJECTED)", false, false},
        {"verified", "Name: Asha Rao (verified)", true, false, false, "asha@okbank (verified)", false, false},
    };
    for (const auto& c : cases) {
        // Must come before OpenWithdraw, since the page asks for its accounts while opening.
        Route("wallet/bank-details", Accounts(c.status, c.status, "Under review"));
        auto* page = OpenWithdraw();
        EXPECT_EQ(page->bankBtnTitle->text, c.bankTitle) << c.status;
        EXPECT_EQ(Shown(page->bankDetailsTitle), c.bankDetail) << c.status;
        // Checked just for rows that show the line. The trailing space is part of the expected
        // text.
        if (c.bankDetail) EXPECT_EQ(page->bankDetailsTitle->text, "A/C:XXXXXXXX9012|SBIN0001234 ");
        EXPECT_EQ(Shown(page->addBankBtn.get()), c.addBank) << c.status;
        EXPECT_EQ(Shown(page->bankToggle), c.bankToggle) << c.status;
        EXPECT_EQ(page->upiBtnTitle->text, c.upiTitle) << c.status;
        EXPECT_EQ(Shown(page->addUpiBtn.get()), c.addUpi) << c.status;
        EXPECT_EQ(Shown(page->upiToggle), c.upiToggle) << c.status;
        EXPECT_EQ(page->accountsCaption->text, "Under review");
        EXPECT_FALSE(page->withdrawBtn->interactable) << "no account chosen yet";
        // Leaves the page so that the next row opens it afresh and loads its own accounts.
        page->OnBackButton();
        Settle(5);
    }
}

TEST_F(WithdrawalPagesTest, SummaryAmountsAreShownWithTwoDigitsAndTwoDecimals) {
    // The bytes E2 82 B9 are the rupee sign in UTF-8. Each literal is split after them because a
    // hex escape swallows every hex digit that follows: joined up, B9 and 05 would be read as one
    // oversized escape. The rows pin the padding: 5.5 becomes 05.50, while 1234.5 keeps all four
    // digits.
    const std::pair<float, const char*> formats[] = {
        {5.5f,
         "\xE2\x82\xB9"
         "05.50"},
        {1234.5f,
         "\xE2\x82\xB9"
         "1234.50"},
        {0,
         "\xE2\x82\xB9"
         "00.00"},
        {0.05f,
         "\xE2\x82\xB9"
         "00.05"},
        {12,
         "\xE2\x82\xB9"
         "12.00"},
    };
    for (const auto& [value, text] : formats)
        EXPECT_EQ(UIWithdrawMoneyPage::FormatAmount(value), text) << value;

    // The figures agree with each other: 5.5 less 1.65 tax leaves 3.85. No call to
    // CalculateWithdraw is needed, because opening the page already asks for a summary.
    Route("payment/withdraw-summary", Summary("5.5", 1.65, 3.85));
    auto* page = OpenWithdraw();
    EXPECT_EQ(page->requestAmount->text,
              "\xE2\x82\xB9"
              "5.5")
        << "the requested amount is text, shown as it came";
    EXPECT_EQ(page->taxableAmount->text,
              "\xE2\x82\xB9"
              "05.50");
    EXPECT_EQ(page->tdsAmount->text,
              "\xE2\x82\xB9"
              "01.65");
    EXPECT_EQ(page->netWithdrawalAmount->text,
              "\xE2\x82\xB9"
              "03.85");
    // This label shows the summary's balance, the fixed 1234.5, and not the win_balance of 1500
    // from the wallet details.
    EXPECT_EQ(page->winAmount->text,
              "\xE2\x82\xB9"
              "1234.50");

    Route("payment/withdraw-summary",
          R"({"success":false,"msg":"You can withdraw up to ₹1500","err_code":"X"})");
    // Called directly to skip the one-second typing wait.
    page->CalculateWithdraw();
    // The tax label stood at 01.65, so seeing it at zero means the refusal has been handled and
    // the other labels can be read.
    ASSERT_TRUE(Pump([&] {
        return page->tdsAmount->text ==
               "\xE2\x82\xB9"
               "00.00";
    }));
    for (auto* label : {&page->winAmount, &page->requestAmount, &page->taxableAmount, &page->chargesAmount,
                        &page->netWithdrawalAmount})
        EXPECT_EQ((*label)->text,
                  "\xE2\x82\xB9"
                  "00.00");
    EXPECT_EQ(Toast(), "You can withdraw up to ₹1500");
}

TEST_F(WithdrawalPagesTest, TypingSendsOneSummaryASecondAfterTheLastKey) {
    auto* page = OpenWithdraw();
    // Opening the page has already sent a summary, so the test compares against this count instead
    // of zero.
    const int before = Requests("payment/withdraw-summary");
    std::string typed;
    for (char c : std::string("12345")) {
        typed += c;
        page->withdrawMoney->SetText(typed);
        app.StepFrames(6);  // a tenth of a second between keys
    }
    // Six frames are a tenth of a second, so a second is 60. Since the last key 6 + 50 = 56 frames
    // have passed, just short of it. A wait counted from the first key would have run for 80 and
    // fired by now. The 15 frames further down bring the total to 71.
    app.StepFrames(50);  // not yet a second after the last key
    Settle(0);
    // Gives a request sent too early time to arrive before the count is read.
    Testing::DrainFor(50ms);
    EXPECT_EQ(Requests("payment/withdraw-summary"), before);
    app.StepFrames(15);
    ASSERT_TRUE(Pump([&] { return Requests("payment/withdraw-summary") == before + 1; }, 60));
    // Runs on after the first summary, so a timer left over from an earlier key would show up as a
    // second request.
    Settle(80);
    EXPECT_EQ(Requests("payment/withdraw-summary"), before + 1);
    // The one summary carries the whole text typed, as a JSON number, and not the state at some
    // earlier key.
    EXPECT_EQ(Json::parse(RequestsTo("payment/withdraw-summary").back().body)["amount"], 12345);
    EXPECT_EQ(Json::parse(RequestsTo("payment/withdraw-summary").back().body)["to"], "")
        << "no account chosen: the summary still goes out";
}

TEST_F(WithdrawalPagesTest, ALateAnswerToAnOlderSummaryNeverOverwritesTheNewer) {
    auto* page = OpenWithdraw();
    {
        // The handler is swapped under the fixture's mutex, and the inner block releases it before
        // the page sends anything.
        std::lock_guard lock(mutex);
        special = [](const std::string& path,
                     const Testing::TestHttpRequest& request) -> std::optional<TestHttpResponse> {
            // No value means this handler passes, and the routed answer for that path is used.
            if (path != "payment/withdraw-summary") return std::nullopt;
            const double amount = Json::parse(request.body)["amount"].get<double>();
            // Amount 5 gets a tax of 1.5 and amount 10 a tax of 3, so the labels tell which answer
            // was shown last.
            TestHttpResponse answer{200, {}, Summary(amount == 5 ? "5" : "10", amount == 5 ? 1.5 : 3, 0)};
            if (amount == 5) answer.delay = 400ms;  // the older request's answer comes last
            return answer;
        };
    }
    const int before = Requests("payment/withdraw-summary");
    // Setting the text without notifying keeps the typing timer out of it, so the two direct calls
    // account for exactly two requests.
    page->withdrawMoney->SetTextWithoutNotify("5");
    page->CalculateWithdraw();
    page->withdrawMoney->SetTextWithoutNotify("10");
    page->CalculateWithdraw();
    ASSERT_TRUE(Pump([&] { return Requests("payment/withdraw-summary") == before + 2; }));
    ASSERT_TRUE(Pump([&] {
        return page->requestAmount->text ==
               "\xE2\x82\xB9"
               "10";
    }));
    // 600 ms outlasts the 400 ms delay, so the older answer is in before the final checks. Without
    // this wait they would pass even if it did overwrite the labels.
    Testing::DrainFor(600ms);  // the late answer arrives now
    Settle(20);
    EXPECT_EQ(page->requestAmount->text,
              "\xE2\x82\xB9"
              "10");
    // Checked besides the requested amount to catch a partial overwrite: the older answer would
    // leave 01.50 here.
    EXPECT_EQ(page->tdsAmount->text,
              "\xE2\x82\xB9"
              "03.00");
}

TEST_F(WithdrawalPagesTest, NotAllowedToWithdrawEndsOnTheKycPageWithTheReason) {
    Route("wallet/details", Ok(R"({"win_balance":10,"can_withdrawal":false,)"
                               R"("withdrawal_error":"Please verify your PAN to withdraw your winnings."})"));
    Route("profile/details", Ok(R"({"id":7,"kyc":{"pan_status":"PENDING"}})"));
    MainViewController::Instance->FetchWalletData();
    // The page must not open before the new answer has replaced the one from SetUp. The details
    // can be read without a null check because SetUp waited for them.
    ASSERT_TRUE(Pump([] { return !SessionManager::GetInstance().WalletDetails()->can_withdrawal; }));
    MainViewController::Instance->ShowPage(UIPageType::WITHDRAWMONEY);
    ASSERT_TRUE(Pump([&] { return Top() == UIPageType::KYCDETAILS && !UILoadingScreen::IsVisible(); }));
    EXPECT_EQ(Toast(), "Please verify your PAN to withdraw your winnings.");
    // Looks through the whole stack and not just the top, so a withdrawal page left underneath,
    // where going back would land on it, fails the test.
    for (const auto& entry : MainViewController::Instance->activePagesStack)
        EXPECT_NE(entry.pageType, UIPageType::WITHDRAWMONEY)
            << "the KYC page took the withdrawal page's place";
    EXPECT_TRUE(Find<UIKycDetailPage>()->verifyPANSection->ActiveSelf());
}

// The masked PAN appears for VERIFIED and VALIDATED, and for PENDING when a number is on file. The
// other rows get the form, among them PENDING without a number, REJECTED and lower-case
// "verified".
TEST_F(WithdrawalPagesTest, PanStatesShowTheFormOrTheMaskedPanOnFile) {
    struct Case {
        const char* status;
        const char* pan;
        const char* onFile;  // the state shown beside the masked PAN; null: the form to send one
    } cases[] = {
        {"VERIFIED", "ABCDE1234F", "PAN verified"},
        {"VALIDATED", "ABCDE1234F", "PAN verified"},
        {"verified", "ABCDE1234F", nullptr},
        {"PENDING", "ABCDE1234F", "PAN under review"},
        {"PENDING", "", nullptr},
        {"REJECTED", "ABCDE1234F", nullptr},
        {"", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.status) + " " + c.pan);
        // PanDone goes by the state alone and is narrower than "on file": PENDING with a number
        // shows the masked PAN but does not count as done.
        EXPECT_EQ(UIKycDetailPage::PanDone(c.status),
                  std::string(c.status) == "VERIFIED" || std::string(c.status) == "VALIDATED");
        Route("profile/details",
              Ok(Json{{"id", 7},
                      {"kyc", {{"pan_no", c.pan}, {"pan_name", "Asha Rao"}, {"pan_status", c.status}}}}
                     .dump()));
        MainViewController::Instance->ShowPage(UIPageType::KYCDETAILS);
        auto* page = Find<UIKycDetailPage>();
        ASSERT_TRUE(Pump([&] { return !UILoadingScreen::IsVisible(); }));
        Settle(5);
        EXPECT_EQ(page->verifiedPANSection->ActiveSelf(), c.onFile != nullptr);
        EXPECT_EQ(page->verifyPANSection->ActiveSelf(), c.onFile == nullptr);
        if (c.onFile) {
            // Six of the ten characters are masked and the last four stay: ABCDE1234F becomes
            // XXXXXX234F.
            EXPECT_EQ(page->panNumber->text, "XXXXXX234F") << "never the whole number";
            EXPECT_EQ(page->panName->text, "Asha Rao");
            EXPECT_EQ(page->panStatusText->text, c.onFile);
        }
        page->OnBackButton();
        Settle(5);
    }
}

TEST_F(WithdrawalPagesTest, APanIsSentTrimmedAndItsVerificationShowsAtOnce) {
    Route("profile/details", Ok(R"({"id":7,"kyc":{"pan_status":"PENDING"}})"));
    MainViewController::Instance->ShowPage(UIPageType::KYCDETAILS);
    auto* page = Find<UIKycDetailPage>();
    ASSERT_TRUE(Pump([&] { return !UILoadingScreen::IsVisible(); }));
    // One character short, one too many, and nothing but spaces. The message is checked right
    // after the call, so the refusal must come without waiting for any answer.
    for (const char* bad : {"ABCDE123F", "ABCDE1234FG", "   "}) {
        page->panNumberInput->SetText(bad);
        page->OnSubmitPANButtonClick();
        EXPECT_EQ(Toast(), "Please enter a valid pan number") << bad;
    }
    Settle(5);
    EXPECT_EQ(Requests("verifications/pan-validate"), 0);
    Route("verifications/pan-validate",
          R"({"success":true,"msg":"Your PAN has been verified","err_code":"","data":)"
          R"({"pan_no":"ABCDE1234F","pan_name":"Asha Rao","pan_status":"VERIFIED"}})");
    page->panNumberInput->SetText(" ABCDE1234F ");
    page->OnSubmitPANButtonClick();
    // The profile route still answers PENDING without a number, so the verified section and the
    // name can come only from the pan-validate answer itself.
    ASSERT_TRUE(Pump([&] { return page->verifiedPANSection->ActiveSelf(); }));
    EXPECT_EQ(Json::parse(RequestsTo("verifications/pan-validate").back().body)["pan_no"], "ABCDE1234F");
    EXPECT_EQ(page->panName->text, "Asha Rao");
    EXPECT_EQ(page->panNumber->text, "XXXXXX234F") << "the answer's whole number is never shown";
    EXPECT_EQ(Toast(), "Your PAN has been verified");
    EXPECT_EQ(Top(), UIPageType::KYCDETAILS) << "the page stays";
}

TEST_F(WithdrawalPagesTest, AmountsOutsideTheBoundsAreRefusedBeforeSending) {
    Route("payment/withdraw-money",
          R"({"success":true,"msg":"Your withdrawal is on its way","err_code":""})");
    auto* page = OpenWithdraw();
    EXPECT_FALSE(page->withdrawBtn->interactable);
    // The toggles are switched in both directions to show that each turns the other off. UPI ends
    // up on, which is why the request sent below must say "UPI".
    page->upiToggle->SetIsOn(true);
    EXPECT_TRUE(page->withdrawBtn->interactable);
    page->bankToggle->SetIsOn(true);
    EXPECT_FALSE(page->upiToggle->isOn()) << "one account at a time";
    page->upiToggle->SetIsOn(true);
    EXPECT_FALSE(page->bankToggle->isOn());
    // The last two rows lie one hundredth outside the limits of 1 and 25,000. The messages are
    // compared word for word, so new wording on the page has to be repeated here.
    const std::pair<const char*, const char*> refused[] = {
        {"abc", "Please enter valid amount."},
        {"", "Please enter valid amount."},
        {"0.99", "Withdraw amount cannot be less then 1\xE2\x82\xB9."},
        {"25000.01", "Withdraw amount cannot be greater then 25,000\xE2\x82\xB9."},
    };
    for (const auto& [text, message] : refused) {
        page->withdrawMoney->SetTextWithoutNotify(text);
        page->OnSubmitButtonClick();
        EXPECT_EQ(Toast(), message) << text;
    }
    Settle(5);
    EXPECT_EQ(Requests("payment/withdraw-money"), 0);
    // The upper limit itself is allowed, so 25000 goes through to the confirmation.
    page->withdrawMoney->SetTextWithoutNotify("25000");
    page->OnSubmitButtonClick();
    Confirm(page);
    ASSERT_TRUE(
        Pump([&] { return Requests("payment/withdraw-money") == 1 && !UILoadingScreen::IsVisible(); }));
    auto body = Json::parse(RequestsTo("payment/withdraw-money").back().body);
    EXPECT_EQ(body["amount"], 25000);
    EXPECT_EQ(body["to"], "UPI");
    ASSERT_TRUE(Pump([&] { return Top() == UIPageType::HOME; })) << "back to the page below";
    EXPECT_EQ(Toast(), "Your withdrawal is on its way");
}

TEST_F(WithdrawalPagesTest, AWithdrawalIsSentOnlyAfterTheNetAmountIsConfirmed) {
    Route("payment/withdraw-money",
          R"({"success":true,"msg":"Your withdrawal is on its way","err_code":""})");
    auto* page = OpenWithdraw();
    page->bankToggle->SetIsOn(true);
    // Lets anything the toggle set off finish before the quotes are counted.
    Settle(5);
    // The labels still show an older amount's quote: the confirmation asks for this one.
    Route("payment/withdraw-summary", Summary("100", 2, 97));
    page->withdrawMoney->SetTextWithoutNotify("100");
    const int quotes = Requests("payment/withdraw-summary");
    page->OnSubmitButtonClick();
    ASSERT_TRUE(Pump([&] { return page->confirmPopup && page->confirmPopup->gameObject()->ActiveSelf(); }));
    // Submitting asks for a quote of its own, even though the page already holds a summary, so the
    // user confirms figures for the amount and account being sent.
    EXPECT_EQ(Requests("payment/withdraw-summary"), quotes + 1);
    auto quote = Json::parse(RequestsTo("payment/withdraw-summary").back().body);
    EXPECT_EQ(quote["amount"], 100);
    EXPECT_EQ(quote["to"], "BANK");
    EXPECT_EQ(page->confirmPopup->title->text, "Confirm withdrawal");
    // 100 less a tax of 2 would be 98, so the 97.00 expected here shows that the net amount is
    // taken from the service and not worked out by the page.
    EXPECT_EQ(page->confirmPopup->message->text,
              "Amount \xE2\x82\xB9"
              "100\nTax (TDS) \xE2\x82\xB9"
              "02.00\nCharges \xE2\x82\xB9"
              "00.00\nYou receive \xE2\x82\xB9"
              "97.00 in your bank account");
    // Cancel: nothing is sent and the page stays.
    page->confirmPopup->OnNoButton();
    Settle(10);
    EXPECT_EQ(Requests("payment/withdraw-money"), 0);
    EXPECT_EQ(Top(), UIPageType::WITHDRAWMONEY);

    // A quote the service refuses shows its reason and sends nothing.
    Route("payment/withdraw-summary",
          R"({"success":false,"msg":"You can withdraw up to ₹50","err_code":"X"})");
    // Cancelling leaves the amount and account in place, so the same page can be submitted again
    // and asks for a new quote.
    page->OnSubmitButtonClick();
    ASSERT_TRUE(
        Pump([&] { return Toast() == "You can withdraw up to ₹50" && !UILoadingScreen::IsVisible(); }));
    Settle(10);
    // The popup object may still exist from the cancelled attempt, so being hidden is enough.
    EXPECT_FALSE(page->confirmPopup && page->confirmPopup->gameObject()->ActiveSelf());
    EXPECT_EQ(Requests("payment/withdraw-money"), 0);

    Route("payment/withdraw-summary", Summary("100", 2, 97));
    page->OnSubmitButtonClick();
    Confirm(page);
    ASSERT_TRUE(Pump([&] { return Top() == UIPageType::HOME; }));
    EXPECT_EQ(Requests("payment/withdraw-money"), 1);
    EXPECT_EQ(Json::parse(RequestsTo("payment/withdraw-money").back().body)["to"], "BANK");
}

TEST_F(WithdrawalPagesTest, AWithdrawalKeepsItsRequestIdThroughRetriesAndIsSentOnce) {
    // The withdrawal fails this many times (the answer lost), then goes through.
    auto failures = std::make_shared<std::atomic<int>>(1);
    {
        std::lock_guard lock(mutex);
        // The counter is shared by value with the handler, which stays installed after this block,
        // and is atomic because requests may be answered on another thread.
        special = [failures](const std::string& path,
                             const Testing::TestHttpRequest&) -> std::optional<TestHttpResponse> {
            if (path != "payment/withdraw-money") return std::nullopt;
            // fetch_sub returns the value before the subtraction. Starting at 1, the first request
            // sees 1 and fails, and the second sees 0 and succeeds. Later ones see negative
            // numbers and succeed too.
            if (failures->fetch_sub(1) > 0) return TestHttpResponse{500, {}, "{}"};
            return TestHttpResponse{
                200, {}, R"({"success":true,"msg":"Your withdrawal is on its way","err_code":""})"};
        };
    }
    // Collects the ids of all withdrawal requests received so far, in order, including those
    // answered with an error.
    auto ids = [&] {
        std::vector<std::string> out;
        for (const auto& r : RequestsTo("payment/withdraw-money"))
            out.push_back(Json::parse(r.body)["request_id"].get<std::string>());
        return out;
    };
    auto* page = OpenWithdraw();
    page->upiToggle->SetIsOn(true);
    page->withdrawMoney->SetTextWithoutNotify("100");
    page->OnSubmitButtonClick();
    page->OnSubmitButtonClick();  // a second tap while the quote is out
    Confirm(page);
    page->OnSubmitButtonClick();  // and one while the withdrawal is out
    ASSERT_TRUE(Pump([&] { return Toast() == "Your withdrawal is on its way"; }));
    Settle(10);
    auto sent = ids();
    // An ASSERT, because the lines below index into the list. The two extra taps must not have
    // added a request.
    ASSERT_EQ(sent.size(), 2u) << "one withdrawal, retried once";
    EXPECT_EQ(sent[0].size(), 32u);
    EXPECT_EQ(sent[1], sent[0]);

    // Every attempt lost: the outcome is unknown, so tapping again for it repeats its id.
    failures->store(3);
    // Same account and same amount as the first withdrawal, so the new id expected below comes
    // from the first one having succeeded and not from a change in the input.
    page = OpenWithdraw();
    page->upiToggle->SetIsOn(true);
    page->withdrawMoney->SetTextWithoutNotify("100");
    page->OnSubmitButtonClick();
    Confirm(page);
    // Two requests from the first withdrawal plus three failed attempts make five. The page gives
    // up after the third and stays open.
    ASSERT_TRUE(Pump([&] { return ids().size() == 5 && !UILoadingScreen::IsVisible(); }));
    EXPECT_EQ(Top(), UIPageType::WITHDRAWMONEY);
    // The three failures are used up, so this tap succeeds at its first attempt and adds the sixth
    // request.
    page->OnSubmitButtonClick();
    Confirm(page);
    ASSERT_TRUE(Pump([&] { return Top() == UIPageType::HOME; }));
    sent = ids();
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_NE(sent[2], sent[0]) << "a new withdrawal, a new id";
    // Entries 3 and 4 are the automatic retries and entry 5 is the second tap. All must repeat the
    // id of entry 2, which lets the service recognise them as one withdrawal.
    for (size_t i = 3; i < sent.size(); ++i) EXPECT_EQ(sent[i], sent[2]) << i;
}

TEST_F(WithdrawalPagesTest, APayoutAccountIsSentAsTypedOnceBothNumbersAgree) {
    Route("verifications/update-upi-info", Accounts("PENDING", "PENDING"));
    Route("verifications/update-bank-info", Accounts("PENDING", "PENDING"));
    auto* withdraw = OpenWithdraw();
    withdraw->OnAddBankAccount();
    auto* page = Find<UIAddBankDetailsPage>();
    ASSERT_TRUE(Pump([&] { return Top() == UIPageType::ADDBANKDETAILS; }));
    EXPECT_TRUE(page->bankDetails->ActiveSelf());
    EXPECT_FALSE(page->upiDetails->ActiveSelf());
    page->holderName->SetText("Asha Rao");
    page->accountNo->SetText("123456789012");
    // Differs from the account number in the last digit alone.
    page->confirmAccountNo->SetText("123456789013");
    page->ifscCode->SetText("SBIN0001234");
    page->OnSubmitButtonClick();
    EXPECT_EQ(Toast(), "The account numbers do not match.");
    page->confirmAccountNo->SetText("123456789012");
    page->OnSubmitButtonClick();
    ASSERT_TRUE(Pump([&] { return Top() == UIPageType::WITHDRAWMONEY; }));
    auto bank = Json::parse(RequestsTo("verifications/update-bank-info").back().body);
    EXPECT_EQ(bank["account_no"], "123456789012");
    EXPECT_EQ(bank["ifsc_code"], "SBIN0001234");
    EXPECT_EQ(Toast(), "Bank Details added successfully.");
    // Counts the whole exchange: the mismatched attempt sent nothing and the corrected one was
    // sent once.
    EXPECT_EQ(Requests("verifications/update-bank-info"), 1);

    // Taken before the UPI form opens, so the reload expected at the end cannot be mistaken for
    // one that followed the bank form.
    const int accountsBefore = Requests("wallet/bank-details");
    withdraw->OnLinkUPI();
    ASSERT_TRUE(Pump([&] { return Top() == UIPageType::ADDBANKDETAILS; }));
    // The same page object serves both forms and must swap its sections when opened for the other
    // kind of account.
    EXPECT_TRUE(page->upiDetails->ActiveSelf());
    EXPECT_FALSE(page->bankDetails->ActiveSelf());
    page->upiAddress->SetText("asha@okbank");
    page->OnSubmitButtonClick();
    ASSERT_TRUE(Pump([&] { return Top() == UIPageType::WITHDRAWMONEY; }));
    EXPECT_EQ(Json::parse(RequestsTo("verifications/update-upi-info").back().body)["upi"], "asha@okbank");
    EXPECT_EQ(Toast(), "UPI address added successfully.");
    ASSERT_TRUE(Pump([&] { return Requests("wallet/bank-details") > accountsBefore; }))
        << "the withdrawal page reloads its accounts on return";
}

TEST_F(WithdrawalPagesTest, TheTaxPageShowsTheLastWalletFetch) {
    MainViewController::Instance->ShowPage(UIPageType::TDSDETAILS);
    auto* page = Find<UITdsDetailPage>();
    // Read straight after ShowPage with no waiting, so the figures must come from the wallet
    // details SetUp fetched. They are printed plainly after a space, without the two-digit padding
    // of the withdrawal page: 0.5 stays 0.5.
    EXPECT_EQ(page->depositAmount->text, " 500");
    EXPECT_EQ(page->winningAmount->text, " 500");
    EXPECT_EQ(page->deductedTdsAmount->text, " 150");
    EXPECT_EQ(page->pendingTdsAmount->text, " 0.5");
    page->OnKycButton();
    EXPECT_EQ(Top(), UIPageType::KYCDETAILS);
}

}  // namespace
}  // namespace Kelmir::UI
