// The transaction history and detail pages in the real main scene, against a loopback REST server
// with canned answers: paging by the service's cursor, the type bar and the filter popup, the
// row binding (colours, icons, failure mark), refusals, and the detail rows rebuilt on each show.
// Frames run on the manual clock; real time only waits for loopback I/O.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "client/backend/api_manager.h"
#include "client/backend/session_manager.h"
#include "client/shell/app_scene_manager.h"
#include "client/shell/main_view_controller.h"
#include "client/shell/ui_loading_screen.h"
#include "client/shell/ui_toast.h"
#include "client/ui_toolkit/sprite_provider.h"
#include "client/wallet/ui_transaction_detail_item.h"
#include "client/wallet/ui_transaction_detail_page.h"
#include "client/wallet/ui_transaction_history_page.h"
#include "client/wallet/ui_transaction_item.h"
#include "desktop/scenes.h"
#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "engine/core/player_prefs.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input.h"
#include "tests/host/fake_host_channel.h"
#include "tests/support/core/log_recorder.h"
#include "tests/support/core/test_app.h"
#include "tests/support/net/test_http_server.h"
#include "tests/support/net/wait_for.h"
#include "tests/support/pages/signed_in_page_test.h"

namespace Kelmir::UI {
namespace {

using Json = nlohmann::json;
using Networking::Session::SessionManager;
using SceneManagement::AppSceneManager;
using Testing::TestHttpResponse;
namespace Models = Networking::DataModels;
using namespace std::chrono_literals;

// Wraps an answer in the service's success envelope. The data argument is pasted in as raw JSON
// text, so it must already be serialized: Ok("[1]") ends in "data":[1]}, while a bare word would
// make the whole body unparsable.
std::string Ok(const std::string& data) {
    return R"({"success":true,"msg":"","err_code":"","data":)" + data + "}";
}

// One row as the service writes it.
Json Row(int id, const std::string& amount, const std::string& itemType,
         const std::string& status = "SUCCESS") {
    // The arguments decide more than their own fields. A leading minus in the amount makes the row
    // a DEBIT and anything else, "50" as much as "+18", a CREDIT; an even id turns the support
    // button on. The detail test relies on both the parity and the two items listed here.
    return {
        {"trans_type", amount[0] == '-' ? "DEBIT" : "CREDIT"},
        {"trans_name", "Row " + std::to_string(id)},
        {"item_type", itemType},
        {"item_description", "To deposit balance"},
        {"status", status},
        {"amount", amount},
        {"created_at", "2026-12-20 10:00:00"},
        {"invoice_link", ""},
        {"transaction_id", id},
        {"show_support_btn", id % 2 == 0},
        {"items",
         Json::array({{{"title", "Transaction ID"}, {"value", "#" + std::to_string(id)}, {"is_bold", false}},
                      {{"title", "Amount"}, {"value", amount}, {"is_bold", true}}})}};
}

// lastId is the cursor the client sends back as "page" in its next request. It is passed apart
// from the rows, so a test can choose any cursor it likes, and hasMore tells the client whether to
// ask again.
std::string PageOf(const std::vector<Json>& rows, int lastId, bool hasMore) {
    return Ok(Json{{"last_id", lastId}, {"transactions", rows}, {"has_more", hasMore}}.dump());
}

// Adds cursor-keyed answers to the signed-in fixture. A test either fills pages, when the answer
// depends on the cursor in the request body, or leaves it empty and sets one fixed answer with
// Route.
class TransactionPagesTest : public Testing::SignedInPageTest {
protected:
    // The default initializers of the members run before this body, so pageStore already points to
    // a map when the lambda copies the shared pointer.
    TransactionPagesTest() {
        // The hook owns the pages, so they outlive the server's thread.
        special = [pages = pageStore](
                      const std::string& path,
                      const Testing::TestHttpRequest& request) -> std::optional<TestHttpResponse> {
            // With an empty map the hook declines every request, which leaves the tests that use
            // Route with their routed answers.
            if (path != "wallet/transactions" || pages->empty()) return std::nullopt;
            // Parsing without exceptions turns a malformed body into a discarded value, which is
            // not an object. The cursor then becomes -1, a key no test fills, and the hook
            // declines instead of throwing on the server's thread.
            auto body = Json::parse(request.body, nullptr, false);
            int page = body.is_object() ? body.value("page", -1) : -1;
            if (!pages->count(page)) return std::nullopt;
            return TestHttpResponse{200, {}, pages->at(page)};
        };
    }

    // Answers of wallet/transactions by the cursor asked for; set before the page asks.
    std::shared_ptr<std::map<int, std::string>> pageStore = std::make_shared<std::map<int, std::string>>();
    // A shorthand for the map the hook reads. It must stay declared after pageStore, because
    // members are initialized in declaration order and this one dereferences the pointer.
    std::map<int, std::string>& pages = *pageStore;
};

// Follows the cursor through two answers: the request for page 0 returns last_id 977 with more to
// come, the request for 977 returns last_id 960 and has_more false, and there the paging ends.
TEST_F(TransactionPagesTest, PagesByTheAnswersCursorUntilNoMore) {
    {
        // The hook reads the map on the server's thread, so it is filled under the fixture's
        // mutex, and before ShowPage sets off the first request.
        std::lock_guard lock(mutex);
        // The amount is split into pieces because a hex escape swallows every hex digit after it:
        // written in one piece, \xB9 followed by 50 would be read as the single escape \xB950.
        pages[0] = PageOf({Row(977,
                               "+\xE2\x82\xB9"
                               "50",
                               "DEPOSIT")},
                          977, true);
        pages[977] = PageOf({Row(960,
                                 "-\xE2\x82\xB9"
                                 "10",
                                 "ENTRY_FEE")},
                            960, false);
    }
    MainViewController::Instance->ShowPage(UIPageType::TRANSACTIONHISTORY);
    auto* page = Find<UITransactionHistoryPage>();
    // One short page leaves the list near its end, so the next page follows by itself.
    ASSERT_TRUE(
        Pump([&] { return page->pooledScrollView->dataList->size() == 2 && !UILoadingScreen::IsVisible(); }));
    auto sent = RequestsTo("wallet/transactions");
    ASSERT_EQ(sent.size(), 2u);
    auto first = Json::parse(sent[0].body);
    EXPECT_EQ(first["page"], 0);
    EXPECT_EQ(first["type"], "ALL");
    EXPECT_EQ(first["date_type"], "");
    EXPECT_EQ(Json::parse(sent[1].body)["page"], 977) << "the cursor, not 1";
    // The cursor is taken over from the last answer too, even though has_more was false and it
    // will not be sent.
    EXPECT_EQ(page->pageNo, 960);
    EXPECT_FALSE(page->canLoadMore);
    // has_more was false: the end of the list asks for nothing more.
    page->pooledScrollView->OnReachingEnd.Invoke();
    // A request that must not happen cannot be waited for, so the scene runs on for a while before
    // the count is checked to be still 2.
    Settle(10);
    EXPECT_EQ(Requests("wallet/transactions"), 2);
    EXPECT_FALSE(page->emptyMessage->gameObject()->ActiveSelf());
}

// Binds rows directly, without showing the page or asking the server. The cases mix upper and
// lower case in type and status, and LOTTERY stands for a type the client does not know, which
// falls back to the deposit icon.
TEST_F(TransactionPagesTest, RowsShowSignColourIconAndState) {
    auto* sprites = SpriteProvider::EnsureInstance();
    struct Case {
        Json row;
        bool red;
        Engine::Sprite icon;
        // Whether the indicator beside the amount is shown. That is so for pending rows as well as
        // failed ones; the words and the colour tell the two apart.
        bool failed;
        const char* state;  // the words beside the amount, in the pending colour or in red
        bool pending;
    } cases[] = {
        {Row(1, "-50", "ENTRY_FEE"), true, sprites->EntryIcon, false, "", false},
        {Row(2, "50", "deposit", "success"), false, sprites->DepositIcon, false, "", false},
        {Row(3, "+18", "WINNINGS", "PENDING"), false, sprites->WinningIcon, true, "In progress", true},
        {Row(4, "-36", "withdrawal", "FAILED"), true, sprites->WithdrawalIcon, true, "Failed", false},
        {Row(5, "5", "LOTTERY"), false, sprites->DepositIcon, false, "", false},
        {Row(6, "5", "bonus"), false, sprites->BonusIcon, false, "", false},
        {Row(7, "-100", "WITHDRAWAL", "pending"), true, sprites->WithdrawalIcon, true, "In progress", true},
    };
    auto* page = Find<UITransactionHistoryPage>();
    // One clone of the list's row template serves all the cases, as a pooled row would. SetData
    // therefore has to undo the previous record: after the failed withdrawal of case 4, case 5
    // must turn the amount green, hide the indicator and clear its words.
    auto* item = Engine::Instantiate(*page->pooledScrollView->rowTemplate->GetComponent<UITransactionItem>(),
                                     page->gameObject());
    for (const auto& c : cases) {
        // Each case goes through JSON text and the client's own parser, so the spelling of type
        // and status reaches the row just as an answer would bring it.
        auto info =
            std::make_shared<Models::TransactionInfo>(*Models::TransactionInfo::FromJson(c.row.dump()));
        item->SetData(info);
        EXPECT_EQ(item->title->text, c.row["trans_name"]);
        EXPECT_EQ(item->amount->text, c.row["amount"]);
        // Only the sign decides this colour: the pending "+18" is still green and the pending
        // "-100" still red.
        EXPECT_EQ(item->amount->color, c.red ? item->redColor : item->greenColor) << c.row["amount"];
        EXPECT_TRUE(item->icon->sprite == c.icon) << c.row["item_type"];
        EXPECT_EQ(item->failureIndicator->ActiveSelf(), c.failed) << c.row["status"];
        auto* state = item->failureIndicator->GetComponent<Engine::Text>();
        EXPECT_EQ(state->text, c.state) << c.row["status"];
        // The colour of the words matters only while the indicator is visible; on successful rows
        // it is left unchecked.
        if (c.failed)
            EXPECT_EQ(state->color, c.pending ? item->pendingColor : item->redColor) << c.row["status"];
        EXPECT_TRUE(item->gameObject()->ActiveSelf());
    }
}

TEST_F(TransactionPagesTest, LongTextsStopShortOfTheAmountAndTheState) {
    // The row is pending so that the state words stand beside the amount as well, giving the
    // labels two neighbours to stay clear of.
    Json row = Row(9,
                   "+\xE2\x82\xB9"
                   "8.50",
                   "WINNINGS", "PENDING");
    row["trans_name"] = "Withdrawal returned to your winnings balance";
    row["item_description"] = "Room #1798109435263 \xC2\xB7 To winnings balance";
    auto* page = Find<UITransactionHistoryPage>();
    auto* item = Engine::Instantiate(*page->pooledScrollView->rowTemplate->GetComponent<UITransactionItem>(),
                                     page->gameObject());
    item->SetData(std::make_shared<Models::TransactionInfo>(*Models::TransactionInfo::FromJson(row.dump())));
    const float amountLeft = item->amount->rectTransform()->WorldRect().x;
    const float stateLeft = item->failureIndicator->GetComponent<Engine::RectTransform>()->WorldRect().x;
    for (Engine::Text* label : {item->title.get(), item->subtitle.get(), item->date.get()}) {
        const auto rect = label->rectTransform()->WorldRect();
        EXPECT_LE(rect.Right(), std::min(amountLeft, stateLeft)) << label->gameObject()->name;
        // The rectangle ending in time is not enough, since a text can be wider than its
        // rectangle; the text itself has to fit as well.
        EXPECT_LE(label->PreferredWidth(), rect.w) << label->text;
    }
    // Cut whole, with an ellipsis; a text that fits stays as it is.
    const std::string subtitle = item->subtitle->text;
    // Without this check a subtitle shorter than three bytes would make size() - 3 wrap around and
    // substr throw.
    ASSERT_GE(subtitle.size(), 3u);
    // The ellipsis is one character but three bytes in UTF-8, hence the three bytes compared here
    // and dropped below.
    EXPECT_EQ(subtitle.substr(subtitle.size() - 3), "\xE2\x80\xA6");
    // rfind with position 0 is a starts-with test: what is left before the ellipsis must be the
    // beginning of the full description, unchanged.
    EXPECT_EQ(row["item_description"].get<std::string>().rfind(subtitle.substr(0, subtitle.size() - 3), 0),
              0u);
    EXPECT_EQ(item->date->text, "2026-12-20 10:00:00");
}

TEST_F(TransactionPagesTest, TypeBarAndPopupFiltersReloadFromTheFirstPage) {
    // Every request gets this same answer. Its has_more is false, so the short list does not fetch
    // a second page by itself and each step below adds exactly one request to the count.
    Route("wallet/transactions", PageOf({Row(10, "50", "DEPOSIT")}, 10, false));
    MainViewController::Instance->ShowPage(UIPageType::TRANSACTIONHISTORY);
    auto* page = Find<UITransactionHistoryPage>();
    ASSERT_TRUE(Pump([&] { return Requests("wallet/transactions") == 1 && !UILoadingScreen::IsVisible(); }));
    auto last = [&] { return Json::parse(RequestsTo("wallet/transactions").back().body); };
    auto chip = [&](const std::string& type) -> Engine::Toggle* {
        for (auto& t : page->toggleButtons)
            if (t->gameObject()->name == type) return t.get();
        return nullptr;
    };

    // Switching one chip on switches another off, so two toggles change while only one reload may
    // follow.
    chip("DEPOSIT")->SetIsOn(true);
    ASSERT_TRUE(Pump([&] { return Requests("wallet/transactions") == 2; }));
    EXPECT_EQ(last()["type"], "DEPOSIT");
    EXPECT_EQ(last()["page"], 0);
    // The first chip of the list only serves to reach the parent they share. The order on screen
    // is that of the parent's children, so child 0 is the one checked.
    EXPECT_EQ(page->toggleButtons.front()->gameObject()->Parent()->Child(0)->name, "DEPOSIT")
        << "moved to the front";
    Settle(5);
    EXPECT_EQ(Requests("wallet/transactions"), 2) << "the chip that went off reloads nothing";

    // The popup: winnings over the last 7 days.
    page->OnFilterButton();
    auto* popup = page->filterPopup.get();
    EXPECT_TRUE(popup->gameObject()->ActiveSelf());
    // The popup takes over the type chosen in the bar, so applying it untouched would keep
    // DEPOSIT.
    EXPECT_EQ(popup->transactionType, "DEPOSIT");
    for (auto& t : popup->typeToggleButtons)
        if (t->gameObject()->name == "WINNINGS") t->SetIsOn(true);
    popup->timeTab->SetIsOn(true);
    EXPECT_TRUE(popup->timePanel->ActiveSelf());
    EXPECT_FALSE(popup->typePanel->ActiveSelf());
    for (auto& t : popup->timeToggleButtons)
        if (t->gameObject()->name == "LAST_7_DAYS") t->SetIsOn(true);
    // The choices of both tabs go out together in one request, which takes the count from 2 to 3.
    page->OnApplyButton();
    ASSERT_TRUE(Pump([&] { return Requests("wallet/transactions") == 3; }));
    EXPECT_EQ(last()["type"], "WINNINGS");
    EXPECT_EQ(last()["date_type"], "LAST_7_DAYS");
    EXPECT_FALSE(popup->gameObject()->ActiveSelf());
    Settle(5);

    // Only the time changes, back to all times: it still reloads, with an empty date_type.
    page->OnFilterButton();
    EXPECT_TRUE(popup->typePanel->ActiveSelf()) << "the popup opens on the type tab";
    popup->timeTab->SetIsOn(true);
    // The toggle named ALL stands for no time limit and is sent as an empty date_type, not as the
    // word ALL, unlike the type filter.
    for (auto& t : popup->timeToggleButtons)
        if (t->gameObject()->name == "ALL") t->SetIsOn(true);
    page->OnApplyButton();
    ASSERT_TRUE(Pump([&] { return Requests("wallet/transactions") == 4; }));
    EXPECT_EQ(last()["type"], "WINNINGS");
    EXPECT_EQ(last()["date_type"], "");

    // Leaving and coming back: the type returns to ALL, the time filter stays.
    page->dateType = "LAST_30_DAYS";
    MainViewController::Instance->HideTopPage();
    MainViewController::Instance->ShowPage(UIPageType::TRANSACTIONHISTORY);
    ASSERT_TRUE(Pump([&] { return Requests("wallet/transactions") == 5; }));
    EXPECT_EQ(last()["type"], "ALL");
    EXPECT_EQ(last()["date_type"], "LAST_30_DAYS");
}

TEST_F(TransactionPagesTest, ARefusedOrFailedFirstPageShowsWhyAndNoStaleRows) {
    Route("wallet/transactions", PageOf({Row(10, "50", "DEPOSIT")}, 10, false));
    MainViewController::Instance->ShowPage(UIPageType::TRANSACTIONHISTORY);
    auto* page = Find<UITransactionHistoryPage>();
    ASSERT_TRUE(Pump([&] { return page->pooledScrollView->dataList->size() == 1; }));
    Route("wallet/transactions",
          R"({"success":false,"msg":"Unknown transaction type: LOTTERY","err_code":"BAD_REQUEST",)"
          R"("data":{"last_id":0,"transactions":[],"has_more":false}})");
    // Puts the page by hand into the state of a fresh load with another type. The first answer
    // left canLoadMore false and pageNo at 10, so both are reset before LoadData.
    page->transactionType = "LOTTERY";
    page->canLoadMore = true;
    page->pageNo = 0;
    page->LoadData();
    ASSERT_TRUE(Pump([&] { return page->emptyMessage->gameObject()->ActiveSelf(); }));
    EXPECT_EQ(page->emptyMessage->text, "Unknown transaction type: LOTTERY");
    // The row of the earlier successful load must not remain under the refusal's message.
    EXPECT_TRUE(page->pooledScrollView->dataList->empty());
    EXPECT_FALSE(UILoadingScreen::IsVisible());
    page->pooledScrollView->OnReachingEnd.Invoke();
    Settle(5);
    EXPECT_EQ(Requests("wallet/transactions"), 2) << "paging stops after a refusal";

    // A failed exchange (the REST client may retry it) says so over the empty list.
    Route("wallet/transactions", "not json", 500);
    // The refusal switched paging off, so it is switched on again for this load.
    page->canLoadMore = true;
    page->LoadData();
    // The message is already visible from the refusal, so waiting for it to appear would succeed
    // at once; the wait looks for the new text instead. The requests are not counted here because
    // of possible retries.
    ASSERT_TRUE(Pump([&] {
        return page->emptyMessage->text.find("could not be loaded") != std::string::npos &&
               !UILoadingScreen::IsVisible();
    }));
    EXPECT_TRUE(page->emptyMessage->gameObject()->ActiveSelf());
}

TEST_F(TransactionPagesTest, DetailRowsAreRebuiltFromTheRecordOnEveryShow) {
    auto detailRows = [&](UITransactionDetailPage* page) {
        std::vector<UITransactionDetailItem*> rows;
        // Collects the rows beside the template, inactive ones included. The template is skipped
        // because it is no row of the record, and rows marked for destruction because they can
        // still hang under the parent.
        for (auto* row : page->detailItemTemplate->gameObject()
                             ->Parent()
                             ->GetComponentsInChildren<UITransactionDetailItem>(true))
            if (row != page->detailItemTemplate.get() && !row->gameObject()->IsDestroying())
                rows.push_back(row);
        return rows;
    };
    auto show = [&](const Json& row) {
        MainViewController::Instance->ShowPage(UIPageType::TRANSACTIONDETAIL,
                                               *Models::TransactionInfo::FromJson(row.dump()));
        Settle(2);
        return Find<UITransactionDetailPage>();
    };
    // The even id 8 asks for the support button, and the link set below brings the invoice button.
    // The second record, with id 7 and no link, must hide both again.
    Json withInvoice = Row(8,
                           "+\xE2\x82\xB9"
                           "250",
                           "DEPOSIT");
    withInvoice["invoice_link"] = "http://127.0.0.1:9/invoice/8/abc.html";
    auto* page = show(withInvoice);
    ASSERT_NE(page, nullptr);
    auto rows = detailRows(page);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->titleText->text, "Transaction ID");
    EXPECT_EQ(rows[0]->valueText->text, "#8");
    EXPECT_TRUE(rows[1]->valueText->bold);
    EXPECT_EQ(page->title->text, "Row 8");
    EXPECT_TRUE(page->supportBtn->ActiveSelf());
    EXPECT_TRUE(page->invoiceBtn->ActiveSelf());
    page->OnInvoiceButton();
    // The host channel is a fake that records the address, so no browser opens and nothing has to
    // listen there.
    ASSERT_EQ(host.openedUrls.size(), 1u);
    EXPECT_EQ(host.openedUrls.back(), "http://127.0.0.1:9/invoice/8/abc.html");

    MainViewController::Instance->HideTopPage();
    Json three = Row(7, "-10", "ENTRY_FEE", "FAILED");
    // With three items against the two of the first visit, leftovers would show in the count: 5
    // rows instead of 3.
    three["items"].push_back({{"title", "Reference"}, {"value", "Battle #3"}, {"is_bold", false}});
    page = show(three);
    // The pointers collected on the first visit belong to rows that have been replaced, so the
    // list is gathered anew before use.
    rows = detailRows(page);
    ASSERT_EQ(rows.size(), 3u) << "the rows of the last visit are gone";
    EXPECT_EQ(rows[2]->valueText->text, "Battle #3");
    EXPECT_FALSE(page->supportBtn->ActiveSelf());
    EXPECT_FALSE(page->invoiceBtn->ActiveSelf());
    EXPECT_TRUE(page->failureIndicator->ActiveSelf());
    EXPECT_EQ(page->amount->color, page->redColor);
}

}  // namespace
}  // namespace Kelmir::UI
