// The game history pages in the real main scene, against a loopback REST server with canned
// answers: battle rows by mode and result, the empty and refused lists, the tabs and intents,
// the tournament row, and the battle detail with its dice check.
// Frames run on the manual clock; real time only waits for loopback I/O.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "client/backend/session_manager.h"
#include "client/profile/ui_battle_history_detail_page.h"
#include "client/profile/ui_battle_history_item.h"
#include "client/profile/ui_battle_history_list.h"
#include "client/profile/ui_game_history_page.h"
#include "client/profile/ui_tournament_history_item.h"
#include "client/profile/ui_tournament_history_list.h"
#include "client/shell/main_view_controller.h"
#include "client/shell/ui_loading_screen.h"
#include "client/ui_toolkit/sprite_provider.h"
#include "engine/core/game_object.h"
#include "engine/core/instantiate.h"
#include "tests/support/core/scoped_time_zone.h"
#include "tests/support/pages/signed_in_page_test.h"

namespace Kelmir::UI {
namespace {

using Json = nlohmann::json;
using Networking::Session::SessionManager;
namespace Models = Networking::DataModels;

// A battle of `mode` between the player (id 7) and an opponent; `won` says who ranked first.
Json Battle(int id, int mode, bool won) {
    // The player's entry comes first and the opponent's second, so tests that change the opponent
    // edit users_info[1]. Rank and prize mirror each other: `won` gives ranks 1 and 2 with prizes
    // 18 and 0, a loss the reverse. The ids follow from `id`, so Battle(5, 3, true) is battle_id
    // 105 in room R5.
    return {{"id", id},
            {"game_id", mode},
            {"battle_id", 100 + id},
            {"room_code", "R" + std::to_string(id)},
            {"started_at", "2026-12-20 10:00:00"},
            {"battle_info", {{"game_id", mode}, {"game_name", "Classic"}, {"entry_fee", 10}}},
            {"users_info", Json::array({{{"user_id", 7},
                                         {"username", "me"},
                                         {"rank", won ? 1 : 2},
                                         {"score", 41},
                                         {"win_amount", won ? 18 : 0}},
                                        {{"user_id", 8},
                                         {"username", "rival"},
                                         {"rank", won ? 2 : 1},
                                         {"score", 37},
                                         {"win_amount", won ? 0 : 18}}})}};
}

class GameHistoryPagesTest : public Testing::SignedInPageTest {};

// The list's loading and the row's look are checked apart. The page fetches two battles, then one
// row is bound by hand, so the row checks do not depend on which pooled rows are on screen.
TEST_F(GameHistoryPagesTest, BattleRowsShowScoresOnlyInModeThreeAndTheResultColours) {
    Route("profile/details", Ok(R"({"id":7,"name":"Me"})"));
    // The answer has to be in place before the page is shown, because showing the page sends the
    // request.
    Route("game/history",
          Ok(Json{{"history", Json::array({Battle(1, 1, false), Battle(2, 3, true)})}, {"has_more", false}}
                 .dump()));
    // The argument is the tab intent: true asks for the battles, false for the tournaments.
    MainViewController::Instance->ShowPage(UIPageType::GAMEHISTORY, true);
    auto* list = Find<UIBattleHistoryList>();
    ASSERT_TRUE(
        Pump([&] { return list->pooledScrollView->dataList->size() == 2 && !UILoadingScreen::IsVisible(); }));
    // Pages are counted from 0, so the first load asks for page 0.
    EXPECT_EQ(Json::parse(RequestsTo("game/history")[0].body)["page"], 0);
    EXPECT_FALSE(list->errorMessage->gameObject()->ActiveSelf());

    // A separate copy of the list's row template, so that binding it leaves the rows the list
    // manages alone.
    auto* row = Engine::Instantiate(*list->pooledScrollView->rowTemplate->GetComponent<UIBattleHistoryItem>(),
                                    list->gameObject());
    // Each battle goes through FromJson as text, so the row receives parsed fields and the field
    // names in Battle() matter.
    auto bind = [&](const Json& battle) {
        row->SetData(
            std::make_shared<Models::BattleHistoryInfo>(*Models::BattleHistoryInfo::FromJson(battle.dump())));
    };
    // The profile says which entry is the player's.
    MainViewController::Instance->FetchProfileDetails();
    // The pointer is tested before the id because there may be no profile yet while the answer is
    // on its way. Binding earlier would leave the row without id 7 to tell the player's entry from
    // the rival's.
    ASSERT_TRUE(Pump([&] {
        return SessionManager::GetInstance().VerifyOTPResponse() &&
               SessionManager::GetInstance().VerifyOTPResponse()->id == 7;
    }));
    // Battle() always fills in the scores 41 and 37, so hidden score labels here come from mode 1
    // and not from absent data.
    bind(Battle(1, 1, false));
    EXPECT_FALSE(row->scoreSelf->gameObject()->ActiveSelf());
    EXPECT_FALSE(row->scoreOpponent->gameObject()->ActiveSelf());
    EXPECT_TRUE(row->lostObject->ActiveSelf());
    // A lost battle shows what it cost, the entry fee of 10, in place of a prize.
    EXPECT_TRUE(row->entryAmountObject->ActiveSelf());
    EXPECT_FALSE(row->winningAmountObject->ActiveSelf());
    EXPECT_EQ(row->bgBorder->color, row->redColor);
    EXPECT_TRUE(row->wonObjectOpponent->ActiveSelf());
    EXPECT_EQ(row->usernameOpponent->text, "rival");
    EXPECT_EQ(row->roomCode->text, "#R1");
    EXPECT_EQ(row->entryAmount->text, " 10");

    // The same row is bound again, as a recycled one would be. The win must therefore undo what
    // the loss left: scores shown again, the lost marker off, the border from red to green.
    bind(Battle(2, 3, true));
    EXPECT_TRUE(row->scoreSelf->gameObject()->ActiveSelf());
    // The label is rich text with the caption inside it, so only the end of the caption and the
    // number are matched.
    EXPECT_NE(row->scoreSelf->text.find("Score</color></font> 41"), std::string::npos)
        << row->scoreSelf->text;
    EXPECT_TRUE(row->scoreOpponent->gameObject()->ActiveSelf());
    EXPECT_TRUE(row->winningAmountObject->ActiveSelf());
    EXPECT_FALSE(row->lostObject->ActiveSelf());
    // The 18 is the player's own win_amount, written with a leading space like the entry fee.
    EXPECT_EQ(row->winningAmount->text, " 18");
    EXPECT_EQ(row->bgBorder->color, row->greenColor);
    EXPECT_FALSE(row->wonObjectOpponent->ActiveSelf());
}

// An empty list gets a text of the client's own, while a refusal shows the `msg` the service sent.
// Both use the list's error label.
TEST_F(GameHistoryPagesTest, EmptyAndRefusedListsSayWhy) {
    Route("game/history", Ok(R"({"history":[],"has_more":false})"));
    MainViewController::Instance->ShowPage(UIPageType::GAMEHISTORY, true);
    auto* list = Find<UIBattleHistoryList>();
    ASSERT_TRUE(Pump([&] { return list->errorMessage->gameObject()->ActiveSelf(); }));
    EXPECT_EQ(list->errorMessage->text, "You have not played any battles yet");

    Route("tournaments/history",
          R"({"success":false,"msg":"Please log in again","err_code":"UNAUTHORIZED"})");
    auto* page = Find<UIGameHistoryPage>();
    // Switching the tab on is what loads the tournaments, so their refusal must be routed before
    // this line.
    page->tournamentsTab->SetIsOn(true);
    auto* tournaments = Find<UITournamentHistoryList>();
    ASSERT_TRUE(Pump([&] { return tournaments->errorMessage->text == "Please log in again"; }));
    EXPECT_TRUE(tournaments->errorMessage->gameObject()->ActiveSelf());
    EXPECT_FALSE(list->gameObject()->ActiveSelf());
    // A refused load has to end the loading screen just as a successful one does.
    EXPECT_FALSE(UILoadingScreen::IsVisible());

    // Without an intent the tab shown last stays; a flag that is not one changes nothing.
    MainViewController::Instance->HideTopPage();
    MainViewController::Instance->ShowPage(UIPageType::GAMEHISTORY);
    Settle(3);
    // The tournaments tab was switched on by hand above, and it survives the page being hidden and
    // shown without an argument.
    EXPECT_TRUE(page->tournamentsHistory->ActiveSelf());
    MainViewController::Instance->HideTopPage();
    // The intent is a bool; a string is another type and must be ignored rather than read as true.
    MainViewController::Instance->ShowPage(UIPageType::GAMEHISTORY, std::string("yes"));
    Settle(3);
    EXPECT_TRUE(page->tournamentsHistory->ActiveSelf());
    EXPECT_FALSE(page->battlesHistory->ActiveSelf());
}

TEST_F(GameHistoryPagesTest, ATabIntentLoadsThatTabAloneAndOnlyItsAnswerEndsTheLoading) {
    Route("game/history", Ok(R"({"history":[],"has_more":false})"));
    Route("tournaments/history", Ok(R"({"history":[],"has_more":false})"));
    MainViewController::Instance->ShowPage(UIPageType::GAMEHISTORY, true);
    // This visit leaves the count of battle requests at exactly 1, the baseline for the check
    // after the second visit.
    ASSERT_TRUE(Pump([&] { return Requests("game/history") == 1 && !UILoadingScreen::IsVisible(); }));
    MainViewController::Instance->HideTopPage();
    Settle(3);

    // The battles tab was shown last; the intent asks for the tournaments, which answer slowly.
    {
        // The loopback server answers from the same routes, so the change is made under the lock.
        // The block releases it before the page sends its request.
        std::lock_guard lock(mutex);
        routes["tournaments/history"].front().delay = std::chrono::milliseconds(400);
    }
    MainViewController::Instance->ShowPage(UIPageType::GAMEHISTORY, false);
    // 150 ms is ample for an undelayed battles answer but well short of the tournaments' 400 ms.
    // If the hidden tab had loaded too, its answer would be in by now and could have ended the
    // loading.
    Testing::DrainFor(std::chrono::milliseconds(150));
    Settle(5);
    EXPECT_TRUE(UILoadingScreen::IsVisible()) << "an answer for the hidden tab ended the loading";
    ASSERT_TRUE(Pump([&] { return Requests("tournaments/history") == 1 && !UILoadingScreen::IsVisible(); }));
    // Still the one request of the first visit.
    EXPECT_EQ(Requests("game/history"), 1) << "the hidden battles tab loaded too";
    EXPECT_TRUE(Find<UITournamentHistoryList>()->gameObject()->ActiveSelf());
    EXPECT_FALSE(Find<UIBattleHistoryList>()->gameObject()->ActiveSelf());
}

// Guards against a late download: a row can be bound to another battle before the picture for the
// earlier one arrives.
TEST_F(GameHistoryPagesTest, ARecycledRowKeepsThePicturesOfTheBattleItShows) {
    std::ifstream file(LUDO_SOURCE_DIR "/server/static/avatars/avatar_1.png", std::ios::binary);
    std::stringstream png;
    png << file.rdbuf();
    // A file that cannot be opened only leaves the stream empty, so this catches a wrong path
    // before the picture checks become meaningless.
    ASSERT_FALSE(png.str().empty());
    for (const char* name : {"pic/late.png", "pic/own.png"}) {
        Route(name, png.str());
        std::lock_guard lock(mutex);
        // The delay keeps each download in flight long enough for the row to be bound again. The
        // lock ends with each pass of the loop, before the next Route call.
        routes[name].front().delay = std::chrono::milliseconds(300);
    }
    Route("profile/details", Ok(R"({"id":7,"name":"Me"})"));
    MainViewController::Instance->FetchProfileDetails();
    // The row needs the player's id first, so that the entry given a picture below counts as the
    // opponent's.
    ASSERT_TRUE(Pump([&] {
        return SessionManager::GetInstance().VerifyOTPResponse() &&
               SessionManager::GetInstance().VerifyOTPResponse()->id == 7;
    }));
    auto* list = Find<UIBattleHistoryList>();
    auto* row = Engine::Instantiate(*list->pooledScrollView->rowTemplate->GetComponent<UIBattleHistoryItem>(),
                                    list->gameObject());
    // The battle is taken by value, so adding the picture changes only this copy.
    auto bind = [&](Json battle, const std::string& opponentPicture) {
        battle["users_info"][1]["profile_pic"] = opponentPicture;
        row->SetData(
            std::make_shared<Models::BattleHistoryInfo>(*Models::BattleHistoryInfo::FromJson(battle.dump())));
    };
    const auto placeholder = SpriteProvider::EnsureInstance()->DefaultPlaceHolder;

    // Bound to battle 1, whose opponent's picture is slow, then at once to battle 2 without one.
    bind(Battle(1, 1, false), http.Url("/api/v1/pic/late.png"));
    // No frame runs between the two bindings, so the first picture is still on its way when the
    // row changes battle.
    bind(Battle(2, 1, true), "");
    // 600 ms is twice the delay of the picture, so its answer has arrived by the time the sprite
    // is checked.
    Testing::DrainFor(std::chrono::milliseconds(600));
    Settle();
    EXPECT_TRUE(row->profileImageOpponent->sprite == placeholder) << "battle 1's picture landed on battle 2";

    // The same slow picture does arrive for the battle that asked for it.
    bind(Battle(3, 1, false), http.Url("/api/v1/pic/own.png"));
    // Without this half the test would also pass if pictures never loaded at all. It uses another
    // address, so a result of the earlier download cannot satisfy it.
    EXPECT_TRUE(Pump([&] { return !(row->profileImageOpponent->sprite == placeholder); }));
}

TEST_F(GameHistoryPagesTest, TournamentRowShowsOrdinalRankAndTheEntryFeeWhenNotFirst) {
    auto* list = Find<UITournamentHistoryList>();
    auto* row = Engine::Instantiate(
        *list->pooledScrollView->rowTemplate->GetComponent<UITournamentHistoryItem>(), list->gameObject());
    // The fee is a JSON string and the number of winners a JSON number; both must parse and end up
    // as label text.
    auto info = Models::TournamentInfo::FromJson(
        R"({"id":4,"rank":2,"amount":0,"played_entries":3,"end_date":"2026-12-21 18:00:00",)"
        R"("template":{"entry_fee":"25","total_winners":10}})");
    // Stops the test here if parsing fails, since the next line dereferences the result.
    ASSERT_TRUE(info);
    row->SetData(std::make_shared<Models::TournamentInfo>(*info));
    EXPECT_EQ(row->rankSelf->text, "2nd");
    EXPECT_EQ(row->playedEntries->text, "3");
    // Rank 2 with an amount of 0 shows the fee of 25 in the prize's place, as a lost battle does.
    EXPECT_TRUE(row->entryAmountObject->ActiveSelf());
    EXPECT_FALSE(row->winningAmountObject->ActiveSelf());
    EXPECT_EQ(row->entryAmount->text, " 25");
    EXPECT_EQ(row->maxWinners->text, " 10");
    EXPECT_EQ(row->date->text, "21 Dec 2026 06:00 PM") << "the service's UTC time, here in UTC";
}

TEST_F(GameHistoryPagesTest, RowsShowTimesInTheDevicesTimeZone) {
    // Set before any row is bound, because SetData writes the date text, and kept until the test
    // ends.
    const Testing::ScopedTimeZone zone("America/New_York");
    auto* battles = Find<UIBattleHistoryList>();
    auto* battle = Engine::Instantiate(
        *battles->pooledScrollView->rowTemplate->GetComponent<UIBattleHistoryItem>(), battles->gameObject());
    battle->SetData(std::make_shared<Models::BattleHistoryInfo>(
        *Models::BattleHistoryInfo::FromJson(Battle(1, 1, true).dump())));
    // New York is five hours behind UTC in December, so 10:00 becomes 05:00 AM.
    EXPECT_EQ(battle->date->text, "20 Dec 2026 05:00 AM") << "2026-12-20 10:00:00 UTC";

    auto* tournaments = Find<UITournamentHistoryList>();
    auto* row = Engine::Instantiate(
        *tournaments->pooledScrollView->rowTemplate->GetComponent<UITournamentHistoryItem>(),
        tournaments->gameObject());
    // The instant wins over the service's text, which is in the service's zone.
    auto info = Models::TournamentInfo::FromJson(
        R"({"id":4,"end_date":"25 Dec 2026 07:30 PM","end_time":1798207200000,"template":{}})");
    // 1798207200000 is in milliseconds and means 14:00 UTC on 25 December 2026, which is 09:00 AM
    // in New York. Had the row used the text, it would show 07:30 PM.
    row->SetData(std::make_shared<Models::TournamentInfo>(*info));
    EXPECT_EQ(row->date->text, "25 Dec 2026 09:00 AM");
    // A text that is no UTC time stays as sent.
    info->end_time = 0;
    // With end_time at 0 there is no instant to prefer, so the row falls back to the text. It is
    // the same row, so the earlier date must also be replaced.
    info->end_date = "soon";
    row->SetData(std::make_shared<Models::TournamentInfo>(*info));
    EXPECT_EQ(row->date->text, "soon");
}

TEST_F(GameHistoryPagesTest, DetailShowsBothPlayersAndTheDiceCheck) {
    Route("profile/details", Ok(R"({"id":7,"name":"Me"})"));
    MainViewController::Instance->FetchProfileDetails();
    ASSERT_TRUE(Pump([&] {
        return SessionManager::GetInstance().VerifyOTPResponse() &&
               SessionManager::GetInstance().VerifyOTPResponse()->id == 7;
    }));
    // The detail page gets the whole battle as its argument, so no history answer is routed for
    // this test.
    MainViewController::Instance->ShowPage(UIPageType::GAMEHISTORYDETAIL,
                                           *Models::BattleHistoryInfo::FromJson(Battle(5, 3, true).dump()));
    auto* page = Find<UIBattleHistoryDetailPage>();
    Settle(2);
    EXPECT_EQ(page->usernameSelf->text, "me");
    EXPECT_EQ(page->usernameOpponent->text, "rival");
    // Unlike the history row, the detail shows the bare number without a caption in the label.
    EXPECT_EQ(page->scoreSelf->text, "41");
    EXPECT_TRUE(page->scoreObject->ActiveSelf());
    // The number shown is battle_id, 100 + 5, and not the history entry's own id 5.
    EXPECT_EQ(page->battleId->text, "#105");
    EXPECT_EQ(page->roomCode->text, "#R5");
    EXPECT_TRUE(page->wonObjectsSelf[0]->ActiveSelf());
    EXPECT_FALSE(page->wonObjectsOpponent[0]->ActiveSelf());
    // Battle() carries no dice data, so the page must say so instead of offering a check.
    EXPECT_EQ(page->diceCheck->text, "No dice to check for this match");
}

// An opponent the service played carries the "Computer" tag on the history row and the detail;
// a person never does.
TEST_F(GameHistoryPagesTest, AComputerOpponentIsTaggedOnTheRowAndTheDetail) {
    Route("profile/details", Ok(R"({"id":7,"name":"Me"})"));
    Route("game/history",
          Ok(Json{{"history", Json::array({Battle(1, 1, true)})}, {"has_more", false}}.dump()));
    MainViewController::Instance->FetchProfileDetails();
    ASSERT_TRUE(Pump([&] {
        return SessionManager::GetInstance().VerifyOTPResponse() &&
               SessionManager::GetInstance().VerifyOTPResponse()->id == 7;
    }));
    MainViewController::Instance->ShowPage(UIPageType::GAMEHISTORY, true);
    auto* list = Find<UIBattleHistoryList>();
    ASSERT_TRUE(Pump([&] { return list->pooledScrollView->dataList->size() == 1; }));
    auto* row = Engine::Instantiate(*list->pooledScrollView->rowTemplate->GetComponent<UIBattleHistoryItem>(),
                                    list->gameObject());
    // Reads the label under the badge whether or not the badge is active, which the pass for a
    // person relies on.
    auto tagText = [](Engine::GameObject* badge) {
        return badge->Find("Text")->GetComponent<Engine::Text>()->text;
    };
    // The computer comes first and the person second, on the same row and page, so the second pass
    // also proves that the tag is taken off again.
    for (bool bot : {true, false}) {
        Json battle = Battle(1, 1, true);
        battle["users_info"][1]["is_bot"] = bot;
        // A computer's entry has user id 0; in the other pass the opponent keeps id 8.
        if (bot) battle["users_info"][1]["user_id"] = 0;
        const auto info = *Models::BattleHistoryInfo::FromJson(battle.dump());
        row->SetData(std::make_shared<Models::BattleHistoryInfo>(info));
        EXPECT_EQ(row->computerBadgeOpponent->ActiveSelf(), bot);
        EXPECT_EQ(tagText(row->computerBadgeOpponent.get()), "Computer");
        // Row and detail get the same parsed battle, so a difference between them would lie in the
        // pages and not in the data.
        MainViewController::Instance->ShowPage(UIPageType::GAMEHISTORYDETAIL, info);
        auto* page = Find<UIBattleHistoryDetailPage>();
        Settle(2);
        EXPECT_EQ(page->computerBadgeOpponent->ActiveSelf(), bot);
        EXPECT_EQ(tagText(page->computerBadgeOpponent.get()), "Computer");
        // The page is closed so that the next pass opens it afresh with its own battle.
        MainViewController::Instance->HideTopPage();
        Settle(2);
    }
}

}  // namespace
}  // namespace Kelmir::UI
