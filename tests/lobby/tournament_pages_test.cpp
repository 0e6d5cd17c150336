// The tournament pages in the real main scene against a loopback REST server with canned answers,
// on the manual clock: the list's paging with real money off, the detail page's refused join and
// an early Confirm & Play, and the leaderboard's first page (podium, the user's own entries
// first, a refused board).
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>

#include "client/backend/api_manager.h"
#include "client/backend/session_manager.h"
#include "client/lobby/lobby_pages.h"
#include "client/lobby/ui_tournament_detail_page.h"
#include "client/lobby/ui_tournament_list_page.h"
#include "client/shell/app_scene_manager.h"
#include "client/shell/main_view_controller.h"
#include "client/shell/page_registry.h"
#include "client/shell/ui_loading_screen.h"
#include "client/shell/ui_toast.h"
#include "desktop/scenes.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/input.h"
#include "tests/host/fake_host_channel.h"
#include "tests/support/core/log_recorder.h"
#include "tests/support/core/scoped_time_zone.h"
#include "tests/support/core/test_app.h"
#include "tests/support/net/test_http_server.h"
#include "tests/support/net/wait_for.h"
#include "tests/support/pages/page_test.h"

namespace Kelmir::UI {
namespace {

using Networking::Session::SessionManager;
using SceneManagement::AppSceneManager;
using Testing::TestHttpResponse;
namespace Models = Networking::DataModels;
using namespace std::chrono_literals;

// Builds the JSON of one tournament. The fee goes in as quoted text, so a test can pass something
// that is not a number, such as "zero". Two single-rank prizes, 60 and 40, add up to the pool of
// 100. Some tests find the end time 4000000000000 by its digits and replace it, so that literal
// must stay unique in the text.
std::string Tournament(int id, const char* fee, const char* status = "LIVE") {
    return R"({"id":)" + std::to_string(id) + R"(,"status":")" + status +
           R"(","end_time":4000000000000,"available_entries":5,"start_date":"24 Dec 2026 07:30 PM",)"
           R"("end_date":"25 Dec 2026 07:30 PM","template":{"total_entries":10,"entry_fee":")" +
           fee +
           R"(","prize_pool":"100","total_winners":2,"max_entries_per_user":2,)"
           R"("prizes":[{"rank_from":1,"rank_to":1,"amount":"60"},{"rank_from":2,"rank_to":2,"amount":"40"}]}})";
}

// The score falls as the rank number grows: rank 1 gets 199 and rank 7 gets 193, so the order by
// score agrees with the order by rank. User 5 is named "u5", the name the podium checks look for.
std::string Entry(int userId, int rank, int entryNo) {
    return R"({"user_id":)" + std::to_string(userId) + R"(,"username":"u)" + std::to_string(userId) +
           R"(","score":)" + std::to_string(200 - rank) + R"(,"rank":)" + std::to_string(rank) +
           R"(,"status":"PENDING","amount":"0","entry_no":)" + std::to_string(entryNo) + "}";
}

class TournamentPagesTest : public Testing::PageTest {
protected:
    void SetUp() override {
        StartServer();
        PageRegistry::Clear();
        RegisterLobbyPages();
        SetBuild("", true, false);
        auto user = std::make_shared<Models::VerifyOTPResponse>();
        // The same id appears in the leaderboard test's Entry(42, ...), which makes that entry the
        // signed-in user's own.
        user->id = 42;
        SessionManager::GetInstance().SetOTPLoginData(user);
        SignIn();
        // Answers for a path, or for a path and page ("tournaments/list#1").
        special = [this](const std::string& key,
                         const Testing::TestHttpRequest& request) -> std::optional<TestHttpResponse> {
            // The key "page": with its quotes and colon is 7 characters long, so the number starts
            // at page + 7 and runs to the next comma or brace. In {"page":1,"x":2} the key is at 1
            // and the comma at 9, giving 9 - 1 - 7 = 1 character, "1", and the route name ends in
            // "#1". A body without a page number gets no paged lookup.
            auto page = request.body.find("\"page\":");
            if (page == std::string::npos) return std::nullopt;
            std::string number =
                request.body.substr(page + 7, request.body.find_first_of(",}", page) - page - 7);
            return Routed(key + "#" + number);
        };
        // These answers are set before the main scene is entered, so requests made while it starts
        // up can already be served. The balance of 80 is what the list page's amount label is
        // checked for later.
        Route("profile/details", Ok("{}"));
        Route("wallet/details", Ok(R"({"total_balance":80})"));
        Route("menu/home", Ok("{}"));
        EnterMainScene();
        Settle();
    }
    // The session manager is a singleton, so user 42 would otherwise still be logged in when the
    // next test starts.
    void TearDown() override { SessionManager::GetInstance().SetOTPLoginData(nullptr); }

    // Reads the view's data list, not its row objects, so records scrolled out of sight count too.
    // A tournament contributes its id and a leaderboard entry its rank; other record types are
    // passed over.
    std::vector<int> Shown(Utilities::PooledScrollView* view) {
        std::vector<int> ids;
        for (const auto& record : *view->dataList) {
            if (auto* t = dynamic_cast<const Models::TournamentInfo*>(record.get())) ids.push_back(t->id);
            if (auto* e = dynamic_cast<const Models::TournamentLeaderboardItem*>(record.get()))
                ids.push_back(e->rank);
        }
        return ids;
    }
};

TEST_F(TournamentPagesTest, WithRealMoneyOffAnAllPaidPageAddsNothingYetPagingGoesOnUntilAnEmptyPage) {
    SetRealMoney(false);
    // Three fees cover the cases of the filter: "0" is free and stays, "10" is paid, and "zero" is
    // not a number and is dropped like a paid one.
    Route("tournaments/list#0", Ok(R"({"tournaments":[)" + Tournament(1, "0") + "," + Tournament(2, "10") +
                                   "," + Tournament(3, "zero") + "]}"));
    Route("tournaments/list#1", Ok(R"({"tournaments":[)" + Tournament(4, "5") + "]}"));
    Route("tournaments/list#2", Ok(R"({"tournaments":[]})"));
    MainViewController::Instance->ShowPage(UIPageType::TOURNAMENTLIST);
    auto* page = Find<UITournamentListPage>();
    ASSERT_NE(page, nullptr);
    // The first page is short, so its end is near at once; so it stays after page two, which adds
    // nothing visible. Page three comes back empty and the paging stops.
    ASSERT_TRUE(Pump([&] { return Requests("tournaments/list") == 3 && !page->canLoadMore; })) << log.Dump();
    Settle();
    EXPECT_EQ(Shown(page->pooledScrollView.get()), std::vector<int>{1})
        << "only the free one; '10' and 'zero' drop";
    // Pages are numbered from 0, so after three requests the last page asked for is 2.
    EXPECT_EQ(page->pageNo, 2);
    // Another scroll towards the end would raise the end event again; the request count has to
    // stay at 3.
    page->pooledScrollView->scrollRect->velocity = {0, 2000};
    Settle(60);
    EXPECT_EQ(Requests("tournaments/list"), 3) << "an empty page stops the paging";
    EXPECT_NE(page->amountLbl->text.find("80"), std::string::npos);
    EXPECT_FALSE(UILoadingScreen::IsVisible());
}

TEST_F(TournamentPagesTest, ARefusedJoinShowsZerosAndWhyAndAnEarlyPlayReloadsTheTerms) {
    Route("tournaments/join",
          Ok(R"({"can_play":false,"message":"This tournament is full","tournament_info":)" +
             Tournament(9, "10") + "}"));
    Route("tournaments/leaderboard", Ok(R"({"user":[],"users":[],"has_more":false})"));
    // The page is opened with the same terms that the join answer carries, so the zeros and the
    // message below result from the refusal and not from different data.
    auto info = Models::TournamentInfo::FromJson(Tournament(9, "10"));
    ASSERT_TRUE(info);
    MainViewController::Instance->ShowPage<Models::TournamentInfo>(UIPageType::TOURNAMENTDETAIL, *info);
    auto* page = Find<UITournamentDetailPage>();
    ASSERT_NE(page, nullptr);
    // Confirm & Play before the terms arrive asks for them again instead of starting.
    page->OnPlayButton();
    ASSERT_TRUE(Pump([&] { return page->data != nullptr; })) << log.Dump();
    Settle();
    // One request comes from opening the page, the other from the early tap.
    EXPECT_EQ(Requests("tournaments/join"), 2);
    EXPECT_EQ(Engine::SceneManager::GetSceneByName(AppSceneManager::LudoGameScene), nullptr);
    // The entry fee in the terms is 10, yet a refused join shows " 0" in the total and in the four
    // balance parts. The leading space is part of the label text. The loop goes over addresses,
    // hence the double dereference.
    for (auto* label : {&page->fromMainBal, &page->fromWinBal, &page->fromBonusBal, &page->fromCashbackBal,
                        &page->totalFee})
        EXPECT_EQ((*label)->text, " 0");
    EXPECT_FALSE(page->confirmAndPlayButton->interactable);
    EXPECT_TRUE(page->cantPlayMessage->gameObject()->ActiveSelf());
    EXPECT_EQ(page->cantPlayMessage->text, "This tournament is full");
    EXPECT_EQ(page->resultDate->text, "Not Declared");
    int prizeRows = 0;
    // The terms may have been filled in twice, and rows on their way out can still be listed as
    // children, so hidden and dying ones are not counted. The two left match the two prizes.
    for (auto* child : page->winningHolder->Children())
        if (child->ActiveSelf() && !child->IsDestroying()) ++prizeRows;
    EXPECT_EQ(prizeRows, 2);
}

TEST_F(TournamentPagesTest, ACompletedTournamentKeepsItsPageWhenRefusedAndALiveOneClosesWithTheMessage) {
    const std::string refused =
        R"({"success":false,"msg":"This tournament is not available","err_code":"X"})";
    // This body has success set to false, so the request itself fails and brings no
    // tournament_info. Whatever the page shows comes from the record given to ShowPage, and the
    // two halves of the test differ in its status: COMPLETED, then LIVE.
    Route("tournaments/join", refused);
    Route("tournaments/leaderboard", Ok(R"({"user":[],"users":[],"has_more":false})"));
    auto completed = Models::TournamentInfo::FromJson(Tournament(9, "10", "COMPLETED"));
    MainViewController::Instance->ShowPage<Models::TournamentInfo>(UIPageType::TOURNAMENTDETAIL, *completed);
    auto* page = Find<UITournamentDetailPage>();
    // The request count alone would be too early, as the answer may not be handled yet; the
    // loading screen being gone covers that part.
    ASSERT_TRUE(Pump([&] { return Requests("tournaments/join") == 1 && !UILoadingScreen::IsVisible(); }));
    Settle();
    EXPECT_TRUE(page->gameObject()->ActiveSelf()) << "a completed tournament's page stays";
    EXPECT_EQ(page->resultDate->text, page->endDate->text);
    EXPECT_FALSE(page->confirmAndPlayButton->gameObject()->ActiveSelf());
    EXPECT_EQ(page->endDateTime->text, "Ended");
    EXPECT_TRUE(page->resultButton->gameObject()->ActiveSelf());

    MainViewController::Instance->HideTopPage();
    auto live = Models::TournamentInfo::FromJson(Tournament(10, "10"));
    MainViewController::Instance->ShowPage<Models::TournamentInfo>(UIPageType::TOURNAMENTDETAIL, *live);
    // The page pointer from the first half is used again, because the second ShowPage is expected
    // to reuse the same page object.
    ASSERT_TRUE(Pump([&] { return !page->gameObject()->ActiveSelf(); })) << log.Dump();
    ASSERT_NE(UIToast::self, nullptr);
    EXPECT_EQ(UIToast::self->messageTxt->text, "This tournament is not available");
}

TEST_F(TournamentPagesTest, AnEndedTournamentSaysSoAndOffersItsResultInPlaceOfPlay) {
    // Still "LIVE" on the service, which has not closed it yet, but its end has passed.
    std::string ended = Tournament(11, "10");
    // Both end times have 13 digits, so the replacement leaves the rest of the JSON intact. The
    // status stays LIVE, which means the page has to work out the end from the time.
    ended.replace(ended.find("4000000000000"), 13, "1798207200000");
    Route("tournaments/join",
          Ok(R"({"can_play":false,"message":"This tournament has ended","tournament_info":)" + ended + "}"));
    Route("tournaments/leaderboard",
          Ok(R"({"user":[],"users":[)" + Entry(5, 1, 2) + R"(],"has_more":false})"));
    MainViewController::Instance->ShowPage<Models::TournamentInfo>(UIPageType::TOURNAMENTDETAIL,
                                                                   *Models::TournamentInfo::FromJson(ended));
    auto* page = Find<UITournamentDetailPage>();
    ASSERT_TRUE(Pump([&] { return page->data != nullptr && !UILoadingScreen::IsVisible(); })) << log.Dump();
    Settle();
    EXPECT_TRUE(page->gameObject()->ActiveSelf());
    EXPECT_EQ(page->endDateTime->text, "Ended") << "not a countdown of zeros";
    EXPECT_FALSE(page->endsCaption->ActiveSelf());
    EXPECT_FALSE(page->confirmAndPlayButton->gameObject()->ActiveSelf()) << "no fee button";
    // Unlike in the refused request above, the join answer succeeds here and says can_play false,
    // so the page has its terms, stays open and offers the result button together with the
    // message.
    ASSERT_TRUE(page->resultButton->gameObject()->ActiveSelf()) << "Play went without a word";
    EXPECT_EQ(page->cantPlayMessage->text, "This tournament has ended");

    // Its result is the leaderboard.
    page->OnResultButton();
    // The board loads after the tap, so the test waits for the name on the podium's first place:
    // user 5 at rank 1.
    ASSERT_TRUE(Pump([&] { return page->leadeboardTab->rank1Player->username->text == "u5"; })) << log.Dump();
    EXPECT_FALSE(page->detailsTab->ActiveSelf());
}

TEST_F(TournamentPagesTest, DatesShowInTheDevicesTimeZone) {
    // The zone must stay set until the labels have been written, so the guard lives to the end of
    // the test.
    const Testing::ScopedTimeZone zone("America/New_York");
    std::string info = Tournament(12, "10");
    // 24 Dec 2026 14:00 UTC to 25 Dec 2026 14:00 UTC; the texts beside are the service's own zone.
    info.replace(info.find("4000000000000"), 13, "1798207200000,\"start_time\":1798120800000");
    Route("tournaments/join", Ok(R"({"can_play":false,"message":"","tournament_info":)" + info + "}"));
    MainViewController::Instance->ShowPage<Models::TournamentInfo>(UIPageType::TOURNAMENTDETAIL,
                                                                   *Models::TournamentInfo::FromJson(info));
    auto* page = Find<UITournamentDetailPage>();
    ASSERT_TRUE(Pump([&] { return page->data != nullptr; })) << log.Dump();
    const std::string grey = "\n<font=\"Outfit/Outfit-Regular SDF\"><color=#999EA3>";
    // New York is five hours behind UTC in December, so 14:00 UTC reads 09:00 AM on both days. The
    // date texts in the JSON say 07:30 PM, so a page that copied them instead of converting the
    // millisecond times would fail here. The time sits on a second line in its own font and
    // colour.
    EXPECT_EQ(page->startDate->text, "24 Dec 2026 " + grey + "09:00 AM</color></font>");
    EXPECT_EQ(page->endDate->text, "25 Dec 2026 " + grey + "09:00 AM</color></font>");
}

TEST_F(TournamentPagesTest, TheLeaderboardsFirstPageFillsThePodiumAndPinsTheUsersOwnEntries) {
    Route("tournaments/join", Ok(R"({"can_play":true,"tournament_info":)" + Tournament(9, "0") + "}"));
    // The user's entry is sent twice, under "user" and again among "users". Ranks 1 to 3 go to the
    // podium and leave the list, which is why the expected ranks are 7, 4, 7 and then 8 from the
    // next page.
    Route("tournaments/leaderboard#0",
          Ok(R"({"has_more":true,"user":[)" + Entry(42, 7, 2) + R"(],"users":[)" + Entry(5, 1, 1) + "," +
             Entry(6, 2, 1) + "," + Entry(7, 3, 1) + "," + Entry(8, 4, 1) + "," + Entry(42, 7, 2) + "]}"));
    Route("tournaments/leaderboard#1",
          Ok(R"({"has_more":false,"user":[],"users":[)" + Entry(9, 8, 1) + "]}"));
    auto info = Models::TournamentInfo::FromJson(Tournament(9, "0"));
    MainViewController::Instance->ShowPage<Models::TournamentInfo>(UIPageType::TOURNAMENTDETAIL, *info);
    auto* page = Find<UITournamentDetailPage>();
    ASSERT_TRUE(Pump([&] { return page->data != nullptr; }));
    page->OnLeaderboardTabButton();
    auto* board = page->leadeboardTab.get();
    // The request count proves that page two was asked for, and its has_more of false is what ends
    // the paging.
    ASSERT_TRUE(Pump([&] { return !board->canLoadMore && Requests("tournaments/leaderboard") >= 2; }))
        << log.Dump();
    Settle();
    EXPECT_EQ(board->rank1Player->username->text, "u5");
    EXPECT_EQ(board->rank3Player->username->text, "u7");
    // The user's rank-7 entry first, then the rest of the page (its own again), then page two.
    EXPECT_EQ(Shown(board->pooledScrollView.get()), (std::vector<int>{7, 4, 7, 8}));

    // A refused board empties the podium and says why.
    Route("tournaments/leaderboard#0",
          R"({"success":false,"msg":"This tournament is not available","err_code":"X"})");
    // Leaving the tab and coming back makes the board ask for page 0 again, which now meets the
    // refusal set just above.
    page->OnDetailsTabButton();
    page->OnLeaderboardTabButton();
    ASSERT_TRUE(Pump([&] { return board->errorMessage->gameObject()->ActiveSelf(); })) << log.Dump();
    EXPECT_EQ(board->errorMessage->text, "This tournament is not available");
    // The earlier "u5" must be gone, so a failed reload cannot leave old winners beside the error
    // message.
    EXPECT_EQ(board->rank1Player->username->text, "");
}

}  // namespace
}  // namespace Kelmir::UI
