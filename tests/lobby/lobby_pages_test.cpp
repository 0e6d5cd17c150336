// The home, battle list and battle detail pages in the real main scene, against a loopback REST
// server with canned answers. Frames run on the manual clock; real time only waits for loopback I/O.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>

#include "client/backend/api_manager.h"
#include "client/backend/data_models/battle_list_response.h"
#include "client/backend/session_manager.h"
#include "client/lobby/home_page.h"
#include "client/lobby/lobby_pages.h"
#include "client/lobby/ui_battle_detail_page.h"
#include "client/lobby/ui_battle_list_page.h"
#include "client/lobby/ui_how_to_play_page.h"
#include "client/lobby/ui_marketing_popup_layout.h"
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
#include "engine/ui/text.h"
#include "tests/host/fake_host_channel.h"
#include "tests/support/core/log_recorder.h"
#include "tests/support/core/test_app.h"
#include "tests/support/net/test_http_server.h"
#include "tests/support/net/wait_for.h"
#include "tests/support/pages/page_test.h"

namespace Kelmir::UI {
namespace {

using Engine::GameObject;
using Networking::Session::SessionManager;
using SceneManagement::AppSceneManager;
using Testing::TestHttpResponse;
namespace Models = Networking::DataModels;
using namespace std::chrono_literals;

using Testing::PageTest;

// Order matters here: Battle(index) takes a position, so index 0 is battle 1 and index 2 is battle
// 3. The three entries cover a free battle with no prizes, a paid one with a single prize, and a
// four-seat one whose second prize is not a number. Tests that change an entry also change the
// rows, prizes and sums expected further down.
const std::string Battles = R"([
  {"id":1,"game_id":1,"room_size":2,"entry_fee":0,"win_amounts":[]},
  {"id":2,"game_id":1,"room_size":2,"entry_fee":10,"win_amounts":[{"amount":"18"}]},
  {"id":3,"game_id":1,"room_size":4,"entry_fee":5,"win_amounts":[{"amount":"12.5"},{"amount":"abc"}]}])";

// The answer carries its own prize of 9, which differs from the prizes in Battles. A test that
// sees 12.5 or 0.00 on the page therefore knows the prize came from the battle the page was opened
// with, not from this answer. std::to_string writes a fee of 5 as 5.000000, which is still a valid
// JSON number.
std::string StartData(int id, float fee) {
    return PageTest::Ok(
        R"({"socket_url":"ws://127.0.0.1:1/game","token":"t","room_id":"9","from_main":3,"from_win":1.5,)"
        R"("from_bonus":0.5,"from_cashback":0,"battle_info":{"id":)" +
        std::to_string(id) + R"(,"game_id":1,"room_size":2,"entry_fee":)" + std::to_string(fee) +
        R"(,"win_amounts":[{"amount":"9"}]}})");
}

// Tests follow one pattern: route the answers, enter the lobby, open a page, then pump frames
// until a visible sign shows that the answer was applied. Checking straight after opening a page
// would race with the loopback request.
class LobbyPagesTest : public Testing::PageTest {
protected:
    void SetUp() override {
        StartServer();
        // The registry is emptied first so that each test starts from the lobby registrations
        // alone, whatever ran before it.
        PageRegistry::Clear();
        RegisterLobbyPages();
        SetBuild("ps", true);
        // The session manager is a singleton that outlives the test, so a lobby snapshot set by
        // one test would show up as online counts in the next. It is cleared here and again in
        // TearDown.
        SessionManager::GetInstance().SetLobbyData(nullptr);
        SignIn();
        // Start data and battle lists keyed by the request's id: "game/start#3", "game/battles#2".
        special = [this](const std::string& key,
                         const Testing::TestHttpRequest& request) -> std::optional<TestHttpResponse> {
            // Only these two requests are told apart by an id in their body; for any other key the
            // hook returns no answer of its own.
            if (key != "game/start" && key != "game/battles") return std::nullopt;
            // For a body holding "battle_id":"3", pos lands on the key's opening quote, the next
            // search finds the colon and quote before the value, and adding 2 skips both. The text
            // up to the closing quote is 3, so the key becomes game/start#3. The id has to be sent
            // as a quoted string: a bare number does not match and yields nullopt.
            auto pos = request.body.find(key == "game/start" ? "\"battle_id\":\"" : "\"game_id\":\"");
            if (pos == std::string::npos) return std::nullopt;
            auto start = request.body.find(":\"", pos) + 2;
            std::string id = request.body.substr(start, request.body.find('"', start) - start);
            return Routed(key + "#" + id);
        };
    }
    void TearDown() override { SessionManager::GetInstance().SetLobbyData(nullptr); }

    // Brings up the real main scene and returns once the wallet's 125.5 is on the home page, so
    // tests start from a loaded lobby. Checks are EXPECT rather than ASSERT because gtest's fatal
    // assertions cannot be used in a function that returns a value; callers that need the page
    // test the pointer themselves.
    HomePage* EnterLobby() {
        Route("profile/details", Ok("{}"));
        Route("wallet/details", Ok(R"({"total_balance":125.5})"));
        // A test that wants its own banners, badges or tournament must route menu/home before
        // calling EnterLobby; this default only fills the gap.
        if (!routes.count("menu/home"))
            Route("menu/home", Ok(R"({"unread_notifications":3,"unread_tickets":0})"));
        AppSceneManager::LoadMainUIScene();
        app.StepFrames(3);
        auto* home = Find<HomePage>();
        EXPECT_NE(home, nullptr);
        EXPECT_TRUE(Pump([&] { return home && home->amountLbl->text.find("125.5") != std::string::npos; }))
            << log.Dump();
        Settle();
        return home;
    }
    // The loading screen closing is the sign that the battles answer has been handled, so rows can
    // be read as soon as this returns. It can be called again for another mode without going back
    // first.
    UIBattleListPage* OpenList(const std::string& gameId) {
        MainViewController::Instance->ShowPage<std::string>(UIPageType::BATTLELIST, gameId);
        auto* list = Find<UIBattleListPage>();
        EXPECT_TRUE(Pump([] { return !UILoadingScreen::IsVisible(); })) << log.Dump();
        return list;
    }
    // The template sits under the same parent as the rows made for the battles, so it has to be
    // left out. Rows already marked for destruction are skipped too, otherwise reopening the list
    // could count the previous mode's rows. Inactive rows are included.
    std::vector<UIBattleItem*> Rows(UIBattleListPage* list) {
        std::vector<UIBattleItem*> rows;
        for (auto* item :
             list->battleItemTemplate->gameObject()->Parent()->GetComponentsInChildren<UIBattleItem>(true))
            if (item != list->battleItemTemplate.get() && !item->gameObject()->IsDestroying())
                rows.push_back(item);
        return rows;
    }
    // Returns without waiting for the start data, unlike OpenList. The late-answer test depends on
    // this to leave the page while a request is still open; other tests pump until startGameData
    // or a label changes.
    UIBattleDetailPage* OpenDetail(const Models::BattleInfo& battle) {
        MainViewController::Instance->ShowPage<Models::BattleInfo>(UIPageType::BATTLE_DETAILS, battle);
        return Find<UIBattleDetailPage>();
    }
    // Parses the list afresh on each call, so a test may alter the returned battle without
    // affecting later calls.
    Models::BattleInfo Battle(int index) {
        auto list = Models::BattleListResponse::FromJson(R"({"battles":)" + Battles + "}");
        return list->battles.at(index);
    }
    // Call this only while a page is open, since the result of TopPage is dereferenced.
    UIPageType Top() { return MainViewController::Instance->TopPage()->pageType; }
    // Counts start requests for all battles since the server started, including ones answered with
    // a failure. Tests compare it with a running total or with an earlier reading.
    int StartRequests() {
        int count = 0;
        for (const auto& request : http.Requests())
            if (request.target.find("game/start") != std::string::npos) ++count;
        return count;
    }
};

TEST_F(LobbyPagesTest, HomeShowsBalanceAndBadgesAndAnEmptyBannerListHidesTheStripForGood) {
    Route("menu/home", Ok(R"({"banners":[],"unread_notifications":3,"unread_tickets":0})"));
    auto* home = EnterLobby();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->amountLbl->text, "<size=44></size>   125.5");
    EXPECT_TRUE(home->notificationBadge->gameObject()->ActiveSelf());
    EXPECT_EQ(home->notificationBadge->badgeCountText->text, "3");
    EXPECT_FALSE(home->supportBadge->gameObject()->ActiveSelf());
    EXPECT_FALSE(home->bannerView->gameObject()->ActiveSelf());
    // The header names the product; the maker's name is never shown to the player.
    int named = 0;
    // Inactive texts are searched as well, so a name hidden in a closed panel would also be
    // caught. The product name must be a label's whole text, and the bool adds 1 for each such
    // label.
    for (auto* text : home->gameObject()->GetComponentsInChildren<Engine::Text>(true)) {
        EXPECT_EQ(text->text.find("Kelmir"), std::string::npos) << text->gameObject()->Path();
        named += text->text == "Ludo Velmora";
    }
    EXPECT_EQ(named, 1);
    // A first Show leaves the add-money button alone, even on a Play build without real money.
    SetRealMoney(false);
    EXPECT_TRUE(home->addMoneyBtn->gameObject()->ActiveSelf());

    // This second answer does contain a banner, which is what makes the later check on the strip
    // meaningful: it stays hidden although there is now something to show.
    Route("menu/home", Ok(R"({"banners":[{"action":"WALLET","image":"x.png"}],"unread_notifications":0})"));
    int before = http.RequestCount();
    home->RefreshData();
    // The badge disappears only when the answer with 0 unread notifications has been applied, so
    // it serves as the signal that the refresh is complete. The request count then confirms that
    // the refresh asked the server again.
    ASSERT_TRUE(Pump([&] { return !home->notificationBadge->gameObject()->ActiveSelf(); }));
    EXPECT_GT(http.RequestCount(), before);
    EXPECT_FALSE(home->bannerView->gameObject()->ActiveSelf()) << "a later load brought the strip back";
    EXPECT_FALSE(home->addMoneyBtn->gameObject()->ActiveSelf()) << "Play build, real money off";
}

TEST_F(LobbyPagesTest, BannersAreBuiltOnceAndDispatchTheirAction) {
    Route("menu/home", Ok(R"({"banners":[{"action":"BATTLELIST","action_data":"2","image":"a.png"},)"
                          R"({"action":"URL","action_data":"https://example.org","image":"b.png"}]})"));
    Route("game/battles", Ok(R"({"battles":[]})"));
    auto* home = EnterLobby();
    ASSERT_NE(home, nullptr);
    // Collected anew on each call because the items may change between refreshes; the template and
    // items being destroyed do not count.
    auto banners = [&] {
        std::vector<UIBannerItem*> out;
        for (auto* item : home->bannerView->gameObject()->GetComponentsInChildren<UIBannerItem>(true))
            if (item != home->bannerView->itemTemplate.get() && !item->gameObject()->IsDestroying())
                out.push_back(item);
        return out;
    };
    ASSERT_EQ(banners().size(), 2u);
    // Visible once the picture request was answered (here with the placeholder).
    ASSERT_TRUE(Pump([&] { return banners()[0]->gameObject()->ActiveSelf(); }));
    EXPECT_EQ(home->bannerView->autoScroller->Indicators.size(), 2u);

    // The refresh offers a single WALLET banner. Still finding two items, with BATTLELIST first,
    // shows that the strip is not rebuilt from later answers.
    Route("menu/home", Ok(R"({"banners":[{"action":"WALLET","image":"c.png"}]})"));
    home->RefreshData();
    Settle();
    ASSERT_EQ(banners().size(), 2u);
    EXPECT_EQ(banners()[0]->_bannerInfo.action, "BATTLELIST");

    // The tap has to carry the banner's action_data along: the list must open on mode 2, not
    // merely open.
    banners()[0]->button->onClick.Invoke();
    Settle();
    ASSERT_NE(MainViewController::Instance->TopPage(), nullptr);
    EXPECT_EQ(MainViewController::Instance->TopPage()->pageType, UIPageType::BATTLELIST);
    EXPECT_EQ(Find<UIBattleListPage>()->gameId, "2");
}

TEST_F(LobbyPagesTest, HomeShowsThePromotedTournamentAndItsTapOpensTheDetail) {
    // The first has ended already (the service has not closed it yet): the next one is shown.
    Route(
        "menu/home",
        Ok(R"({"promoted_tournament":[{"id":3,"status":"LIVE","end_time":1000,"template":{"prize_pool":"1"}},)"
           R"({"id":4,"status":"LIVE","end_time":4000000000000,"template":{"tag":"MEGA","prize_pool":"500",)"
           R"("entry_fee":"10"}}]})"));
    auto* home = EnterLobby();
    ASSERT_NE(home, nullptr);
    auto* card = home->promotedTournament.get();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(Pump([&] { return card->gameObject()->ActiveSelf(); }))
        << "the promoted tournament is not shown";
    // The card and the plain tournaments button share one place, so exactly one of them is active;
    // the end of this test checks the opposite state.
    EXPECT_FALSE(card->plainButton->ActiveSelf());
    EXPECT_EQ(card->tagText->text, "MEGA");
    EXPECT_EQ(card->prizePool->text, " 500");
    EXPECT_EQ(card->entryFee->text, " 10");
    // Only the days part is matched, because the rest of the countdown depends on the real time at
    // which the test runs.
    EXPECT_NE(card->endDateTime->text.find("d "), std::string::npos)
        << "a countdown: " << card->endDateTime->text;

    card->button->onClick.Invoke();
    Settle(3);
    ASSERT_NE(MainViewController::Instance->TopPage(), nullptr);
    EXPECT_EQ(MainViewController::Instance->TopPage()->pageType, UIPageType::TOURNAMENTDETAIL);
    auto* detail = Find<UITournamentDetailPage>();
    ASSERT_TRUE(detail && detail->_info);
    // Id 4 shows that the tap passes on the tournament the card displays, not the first entry of
    // the answer.
    EXPECT_EQ(detail->_info->id, 4);

    // Nothing promoted any more: the plain tournaments button stands in the card's place.
    MainViewController::Instance->HideTopPage();
    Route("menu/home", Ok(R"({"promoted_tournament":[]})"));
    home->RefreshData();
    // Wait for the card to go before looking at the plain button, since both change only when the
    // empty answer has been applied.
    ASSERT_TRUE(Pump([&] { return !card->gameObject()->ActiveSelf(); }));
    EXPECT_TRUE(card->plainButton->ActiveSelf());
}

TEST_F(LobbyPagesTest, MarketingPopupRunsItsActionFromThePictureAndCloses) {
    Route("game/battles", Ok(R"({"battles":[]})"));
    auto* home = EnterLobby();
    ASSERT_NE(home, nullptr);
    // The popup is built by hand under the home page's parent and must start hidden; Show is what
    // activates it.
    auto* popup = BuildUIMarketingPopup(home->gameObject()->Parent());
    ASSERT_FALSE(popup->gameObject()->ActiveSelf());
    auto* action = popup->marketingImage->gameObject()->GetComponent<Engine::Button>();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->onClick.HandlerNames(), std::vector<std::string>{"UIMarketingPopup.OnActionClick"});

    Models::MarketingInfo info;
    info.show = true;
    info.image = "m.png";
    info.action = "BATTLELIST";
    info.action_data = "3";
    popup->Show(info);
    EXPECT_TRUE(popup->gameObject()->ActiveSelf());
    // One click does two things: it closes the popup and runs the marketing action, which opens
    // the battle list on the mode named by action_data.
    action->onClick.Invoke();
    Settle();
    EXPECT_FALSE(popup->gameObject()->ActiveSelf());
    ASSERT_NE(MainViewController::Instance->TopPage(), nullptr);
    EXPECT_EQ(MainViewController::Instance->TopPage()->pageType, UIPageType::BATTLELIST);
    EXPECT_EQ(Find<UIBattleListPage>()->gameId, "3");
}

TEST_F(LobbyPagesTest, BattleRowsFollowServerOrderFreeLabelsRealMoneyAndOnlineColours) {
    Route("game/battles#1", Ok(R"({"battles":)" + Battles + "}"));
    Route("game/battles#2", Ok(R"({"battles":[{"id":7,"game_id":2,"entry_fee":1}]})"));
    EnterLobby();
    auto snapshot = std::make_shared<Models::LobbyData>();
    // Each entry ends with the number of players online and then the battle's id: 4 in battle 2
    // and 3 in battle 3. Battle 1 has no entry, so its row must fall back to 0. The snapshot is
    // set before the list opens so the rows can take their counts from it.
    snapshot->battles = {{{}, 4, 2}, {{}, 3, 3}};
    SessionManager::GetInstance().SetLobbyData(snapshot);

    auto* list = OpenList("1");
    ASSERT_NE(list, nullptr);
    auto rows = Rows(list);
    ASSERT_EQ(rows.size(), 3u);
    // Battle 3 lists 12.5 and abc, and its row shows only the first prize; battle 1 has no prizes
    // and shows 0. Four online in the two-seat battle is green, while three in the four-seat
    // battle and none in battle 1 stay yellow.
    struct Expect {
        int id;
        const char* fee;
        const char* reward;
        const char* online;
        bool green;
    } expected[] = {
        {1, "FREE", " 0", " 0", false}, {2, " 10", " 18", " 4", true}, {3, " 5", " 12.5", " 3", false}};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i]->_battleInfo.id, expected[i].id);
        EXPECT_EQ(rows[i]->entryFee->text, expected[i].fee);
        // Wrapping the literal in std::string compares the characters; comparing two const char
        // pointers would compare addresses. The rupee sign is hidden exactly on the row that reads
        // FREE.
        EXPECT_EQ(rows[i]->entryRupee->gameObject()->ActiveSelf(), expected[i].fee != std::string("FREE"));
        EXPECT_EQ(rows[i]->reward->text, expected[i].reward);
        EXPECT_EQ(rows[i]->onlinePlayers->text,
                  std::string("<font=\"Outfit/Outfit-Regular SDF\"></font>") + expected[i].online);
        EXPECT_EQ(rows[i]->onlinePlayers->color,
                  expected[i].green ? rows[i]->greenColor : rows[i]->yellowColor);
    }
    EXPECT_EQ(list->amountLbl->text, "<voffset=4></voffset> 125.5");

    // Another mode: only its rows and its decorations.
    list = OpenList("2");
    rows = Rows(list);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->_battleInfo.id, 7);
    // The decorations are ordered by mode starting at index 0, so opening mode 2 turns element 0
    // off and element 1 on.
    EXPECT_FALSE(list->gameElements[0].objects[0]->ActiveSelf());
    EXPECT_TRUE(list->gameElements[1].objects[0]->ActiveSelf());

    // Real money off: paid battles are skipped, the free one stays and the loading screen closes.
    SetRealMoney(false);
    list = OpenList("1");
    rows = Rows(list);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->entryFee->text, "FREE");
    EXPECT_FALSE(UILoadingScreen::IsVisible());
}

TEST_F(LobbyPagesTest, DetailShowsPrizesAndDeductionsAndIgnoresALateAnswerForAnotherBattle) {
    EnterLobby();
    // Battle 3's answer is held back 300 ms while battle 1's comes at once, so the answers arrive
    // in the opposite order to the requests.
    Route("game/start#3", StartData(3, 5), 300ms);
    Route("game/start#1", StartData(1, 0));
    auto* detail = OpenDetail(Battle(2));
    ASSERT_NE(detail, nullptr);
    // Back and into battle 1 before battle 3's answer arrives.
    detail->OnBackButton();
    detail = OpenDetail(Battle(0));
    ASSERT_TRUE(Pump([&] { return detail->startGameData != nullptr; })) << log.Dump();
    ASSERT_TRUE(Pump([&] { return StartRequests() == 2 && !UILoadingScreen::IsVisible(); }));
    // Waiting 400 ms of real time outlasts the 300 ms delay. Without it the checks below could
    // pass simply because battle 3's answer had not come in yet; Settle then gives the page frames
    // in which it could have acted on it.
    Testing::DrainFor(400ms);
    Settle();
    ASSERT_NE(detail->startGameData, nullptr);
    EXPECT_EQ(detail->startGameData->battle_info.id, 1) << "battle 3's late answer overwrote the page";
    EXPECT_EQ(detail->entryFee->text, " 0");
    // Battle 1 has no prizes in the list, so both ranks show 0.00 even though its start data names
    // a prize of 9.
    EXPECT_EQ(detail->WinAmountRank1->text, " 0.00");
    EXPECT_EQ(detail->WinAmountRank2->text, " 0.00");
    EXPECT_EQ(detail->prizePool->text, "<size=28><voffset=12><sprite=0/></voffset></size>0");
    EXPECT_TRUE(detail->deductionDetails->ActiveSelf());
    EXPECT_EQ(detail->fromWinBal->text, " 1.5");
    EXPECT_TRUE(detail->confirmAndPlayButton->interactable);

    // A four-player battle whose second prize is not a number.
    Route("game/start#3", StartData(3, 5));
    detail = OpenDetail(Battle(2));
    // Checking the id as well as the pointer keeps start data left from battle 1 from ending the
    // wait early.
    ASSERT_TRUE(Pump([&] { return detail->startGameData && detail->startGameData->battle_info.id == 3; }));
    EXPECT_EQ(detail->WinAmountRank1->text, " 12.5");
    // A prize that is not a number is shown as it came but adds nothing to the pool: 12.5 plus abc
    // gives 12.5.
    EXPECT_EQ(detail->WinAmountRank2->text, " abc");
    EXPECT_EQ(detail->prizePool->text, "<size=28><voffset=12><sprite=0/></voffset></size>12.5");
    EXPECT_EQ(detail->totalFee->text, " 5");
}

// Before paying the detail says whether a computer may take an empty seat, as the list said;
// a one-seat battle has no seat to fill and says nothing.
TEST_F(LobbyPagesTest, DetailSaysWhetherComputersMayFillEmptySeats) {
    EnterLobby();
    Route("game/start#1", StartData(1, 0));
    struct Case {
        int roomSize;
        bool computers;
        const char* says;  // nullptr: the line is hidden
    };
    const Case cases[] = {{2, true, "a computer player takes the empty seat"},
                          {4, false, "no computer takes a seat"},
                          {1, true, nullptr}};
    for (const auto& c : cases) {
        // The battle goes straight to the page, so seats and the computer flag can be set without
        // a list request. The one-seat case keeps the flag on, which shows that the seat count
        // alone hides the line.
        Models::BattleInfo battle = Battle(0);
        battle.room_size = c.roomSize;
        battle.computer_players = c.computers;
        auto* detail = OpenDetail(battle);
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->computerPlayers->gameObject()->ActiveSelf(), c.says != nullptr) << c.roomSize;
        if (c.says)
            EXPECT_NE(detail->computerPlayers->text.find(c.says), std::string::npos)
                << detail->computerPlayers->text;
        detail->OnBackButton();
    }
}

TEST_F(LobbyPagesTest, DetailShowsWhereTheEntryFeesGoBeforePaying) {
    // These are the UTF-8 bytes of the signs. Keeping the rupee sign in its own string also
    // separates it from the amounts: a hex escape takes in every hex digit that follows, so digits
    // written directly after it would become part of the escape.
    const std::string rupee = "\xE2\x82\xB9", dot = " \xC2\xB7 ";
    // Sets only the seats, the fee and the prizes, which are all the split needs. Prizes are
    // strings, as the server sends them, so a case can pass one that does not parse.
    auto battle = [](int seats, float fee, std::vector<std::string> prizes) {
        Models::BattleInfo b;
        b.room_size = seats;
        b.entry_fee = fee;
        b.win_amounts.resize(prizes.size());
        for (size_t i = 0; i < prizes.size(); ++i) b.win_amounts[i].amount = prizes[i];
        return b;
    };
    // The platform fee is what remains of seats times entry fee after all prizes: 4 seats at 10
    // collect 40, prizes of 25 and 9 take 34, and 6 is left. An empty text means that no honest
    // split can be given, so the line stays blank.
    const std::pair<Models::BattleInfo, std::string> cases[] = {
        {battle(2, 10, {"17"}), "2 players \xC3\x97 " + rupee + "10 = " + rupee + "20" + dot + "prizes " +
                                    rupee + "17" + dot + "platform fee " + rupee + "3"},
        {battle(4, 10, {"25", "9"}), "4 players \xC3\x97 " + rupee + "10 = " + rupee + "40" + dot +
                                         "prizes " + rupee + "34" + dot + "platform fee " + rupee + "6"},
        // 3 × ₹0.10 is 30 paise whatever float rounding says.
        {battle(3, 0.1f, {"0.25"}), "3 players \xC3\x97 " + rupee + "0.1 = " + rupee + "0.3" + dot +
                                        "prizes " + rupee + "0.25" + dot + "platform fee " + rupee + "0.05"},
        {battle(2, 0, {"0"}), ""},            // free: nothing is collected
        {battle(4, 5, {"12.5", "abc"}), ""},  // a prize that is not a number
        {battle(2, 10, {"25"}), ""},          // prizes above the pool do not add up
    };
    // FeeSplitText is static and needs no scene, so the sums are checked before the lobby is
    // loaded.
    for (const auto& [b, text] : cases) EXPECT_EQ(UIBattleDetailPage::FeeSplitText(b), text) << text;

    EnterLobby();
    Route("game/start#2", StartData(2, 10));
    auto* detail = OpenDetail(Battle(1));
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(Pump([&] { return !detail->feeSplit->text.empty(); })) << log.Dump();
    // Two seats at 10 make 20, and the list's prize of 18 leaves 2. Taking the prize of 9 from the
    // start data would have left 11.
    EXPECT_EQ(detail->feeSplit->text, "2 players \xC3\x97 " + rupee + "10 = " + rupee + "20" + dot +
                                          "prizes " + rupee + "18" + dot + "platform fee " + rupee + "2")
        << "shown before anything is paid";
    EXPECT_TRUE(detail->feeSplit->gameObject()->ActiveInHierarchy());
}

TEST_F(LobbyPagesTest, EveryModesRulesAreAPageOfTheirOwnReachedFromHomeTheListsAndTheDetail) {
    // Each mode's page names it and covers what a player must know, in that mode's terms.
    const struct {
        // The words are fragments that must appear in the page's rules text exactly as spelled,
        // capitals included, so rewording a rule there can require a change here.
        const char* id;
        const char* title;
        std::vector<const char*> words;
    } modes[] = {
        {"1",
         "Ludo Classic",
         {"all four of your pawns", "3 lives", "15 seconds", "safe", "no ties", "platform fee"}},
        {"2", "Ludo Quick", {"one pawn home", "3 lives", "safe", "platform fee"}},
        {"3",
         "Ludo Move",
         {"roll for you", "18 rolls", "1 point", "tie shares the prize", "3 lives", "platform fee"}},
        {"4",
         "Tournaments",
         {"24 rolls", "leaderboard", "prizes are paid by leaderboard rank", "no separate points mode"}},
    };
    EnterLobby();
    // Runs the tap, waits until the rules page is on top and returns it. An open rules page must
    // be closed with Back first, or the old one satisfies the wait at once.
    auto open = [&](const std::function<void()>& tap) {
        tap();
        EXPECT_TRUE(Pump([&] { return Top() == UIPageType::HOWTOPLAY; }));
        return Find<UIHowToPlayPage>();
    };
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.id);
        auto* page = open(
            [&] { MainViewController::Instance->ShowPage<std::string>(UIPageType::HOWTOPLAY, mode.id); });
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->gameObject()->ActiveSelf());
        EXPECT_EQ(page->modeTitle->text, mode.title);
        for (const char* word : mode.words)
            EXPECT_NE(page->rulesText->text.find(word), std::string::npos) << word;
        page->OnBackButton();
        Settle(5);
    }
    // Reached from home, a battle list, the battle detail and the tournament list, each on its mode.
    auto* page = open([&] { Find<HomePage>()->OnHowToPlayButton(); });
    // Home has no mode of its own, so its button leads to the rules of mode 1.
    EXPECT_EQ(page->gameId, "1");
    page->OnBackButton();
    Route("game/battles#3", Ok(R"({"battles":[]})"));
    auto* list = OpenList("3");
    page = open([&] { list->OnHowToPlayButton(); });
    EXPECT_EQ(page->gameId, "3");
    page->OnBackButton();
    Route("game/start#2", StartData(2, 10));
    auto battle = Battle(1);
    // The battles in the canned list all belong to mode 1. Changing this one to mode 2 shows that
    // the detail page passes on its battle's mode rather than a fixed one.
    battle.game_id = 2;
    auto* detail = OpenDetail(battle);
    page = open([&] { detail->OnHowToPlayButton(); });
    EXPECT_EQ(page->gameId, "2");
    page->OnBackButton();
    page = open([&] { Find<UITournamentListPage>()->OnHowToPlayButton(); });
    EXPECT_EQ(page->gameId, "4");
}

// Follows the start data through its whole life: refused, loaded by a press, handed over to the
// match, and asked for again on return. The order of the steps matters because StartRequests keeps
// a running total.
TEST_F(LobbyPagesTest, ConfirmAndPlayReloadsMissingDataThenStartsTheMatchAndRefreshesAfter) {
    EnterLobby();
    Route("game/start#2", R"({"success":false,"msg":"Insufficient balance","err_code":"LOW_BALANCE"})");
    auto* detail = OpenDetail(Battle(1));
    ASSERT_TRUE(Pump([&] { return StartRequests() == 1 && !UILoadingScreen::IsVisible(); }));
    Settle();
    // A refused request leaves the page without start data and the button off, and the server's
    // own message is shown to the player as a toast.
    EXPECT_EQ(detail->startGameData, nullptr);
    EXPECT_FALSE(detail->confirmAndPlayButton->interactable);
    EXPECT_EQ(UIToast::self->messageTxt->text, "Insufficient balance");

    Route("game/start#2", StartData(2, 10));
    // The handler is called directly because the button is not interactable at this point. With no
    // start data, a press only requests it again; starting the match takes a second press.
    detail->OnPlayButton();
    ASSERT_TRUE(Pump([&] { return detail->startGameData != nullptr; }));
    EXPECT_EQ(StartRequests(), 2);
    EXPECT_EQ(Engine::SceneManager::GetSceneByName(AppSceneManager::LudoGameScene), nullptr)
        << "the press that reloaded the data also started the match";
    EXPECT_TRUE(detail->confirmAndPlayButton->interactable);

    detail->OnPlayButton();
    app.StepFrames(3);
    // needRefresh marks the page so that it reloads its start data when the match scene is gone.
    EXPECT_TRUE(detail->needRefresh);
    ASSERT_NE(SessionManager::GetInstance().StartGameData(), nullptr);
    // Room 9 comes from StartData, which shows that the session now holds the very data the page
    // had loaded.
    EXPECT_EQ(SessionManager::GetInstance().StartGameData()->room_id, "9");
    EXPECT_NE(Engine::SceneManager::GetSceneByName(AppSceneManager::LudoGameScene), nullptr);
    // The match spent the game token: the page no longer holds it.
    EXPECT_EQ(detail->startGameData, nullptr);

    // Back from the match: the open detail page loads its start data once more. That reload
    // fails here, so Confirm & Play stays off instead of offering the spent token.
    Route("game/start#2", "not json", 0ms);
    {
        // The status is set directly on the stored answer, under the mutex that guards the routes,
        // so the change cannot overlap another access made under the same lock.
        std::lock_guard lock(mutex);
        routes["game/start#2"].front().status = 500;
    }
    AppSceneManager::UnloadLudoGamePlayScene(false);
    // The first request was refused, the second came from the press that reloaded, and the third
    // is the reload after the match.
    ASSERT_TRUE(Pump([&] { return StartRequests() >= 3 && !UILoadingScreen::IsVisible(); })) << log.Dump();
    Settle();
    EXPECT_FALSE(detail->needRefresh);
    EXPECT_EQ(detail->startGameData, nullptr);
    EXPECT_FALSE(detail->confirmAndPlayButton->interactable);
    // The total is recorded before the press, so the last check needs only one request more,
    // however many the return from the match caused.
    const int reloads = StartRequests();
    detail->OnPlayButton();
    app.StepFrames(3);
    EXPECT_EQ(Engine::SceneManager::GetSceneByName(AppSceneManager::LudoGameScene), nullptr)
        << "the spent start data started another match";
    EXPECT_TRUE(Pump([&] { return StartRequests() > reloads; }))
        << "a press without start data loads it again";
}

}  // namespace
}  // namespace Kelmir::UI
