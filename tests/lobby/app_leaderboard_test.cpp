// The app leaderboard page in the real main scene against a loopback REST server with canned
// answers: the period sent for each drop-down choice, the own row, the podium and the list.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "client/lobby/lobby_pages.h"
#include "client/lobby/ui_app_leaderboard_page.h"
#include "client/shell/ui_loading_screen.h"
#include "client/shell/ui_toast.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "tests/support/pages/main_scene_test.h"

namespace Kelmir::UI {
namespace {

using Json = nlohmann::json;

// Builds one player's row in the shape the service sends. The amount is text, not a number, and
// the same shape serves for the own row and for the list entries.
Json Entry(int rank, const std::string& name, const std::string& amount) {
    return Json{{"rank", rank}, {"username", name}, {"amount", amount}, {"profile_pic", ""}};
}

// Wraps the own row and the entries in a success answer. The range text is the same whatever
// period was asked for, so tests read the period from the requests instead.
std::string Board(const Json& own, const Json& entries) {
    return Testing::MainSceneTest::Ok(
        Json{{"range", "All time"}, {"user_rank", own}, {"leaderboard", entries}}.dump());
}

class AppLeaderboardTest : public Testing::MainSceneTest {
protected:
    void RegisterPages() override { RegisterLobbyPages(); }

    // Shows the page and waits until its first load has taken the loading screen down, then lets a
    // few frames pass so the rows are laid out before a test reads them.
    UIAppLeaderboardPage* Open() {
        Controller()->ShowPage(UIPageType::LEADERBOARD);
        auto* page = Find<UIAppLeaderboardPage>();
        EXPECT_TRUE(Pump([] { return !UILoadingScreen::IsVisible(); })) << log.Dump();
        Settle(3);
        return page;
    }
    // The period of every leaderboard request so far, oldest first, with an empty string where a
    // body has none.
    std::vector<std::string> Types() {
        std::vector<std::string> types;
        for (const auto& r : RequestsTo("menu/leaderboard"))
            types.push_back(Json::parse(r.body).value("type", ""));
        return types;
    }
    // Pooled rows are reused and stay in the pool when not needed, so only the active ones count
    // as listed.
    std::vector<std::string> ListNames(UIAppLeaderboardPage* page) {
        std::vector<std::string> names;
        for (auto& row : page->pooledScrollView->itemPool)
            if (row && row->ActiveSelf())
                names.push_back(row->GetComponent<UIAppLeaderboardItem>()->username->text);
        return names;
    }
};

TEST_F(AppLeaderboardTest, PeriodsAreSentAsTheServiceNamesThem) {
    Route("menu/leaderboard", Board(Entry(2, "me", "40"), Json::array()));
    auto* page = Open();
    ASSERT_EQ(Types(), std::vector<std::string>{"ALL"}) << "one load on show";
    // The drop-down's options, as the player taps them.
    auto options = page->filterDropdown->dropDownContent->GetComponentsInChildren<Engine::Button>(true);
    ASSERT_EQ(options.size(), 4u);
    // Taken out of display order so that each tap changes the period: 2 is this week, 1 today, 3
    // this month and 0 all time.
    for (size_t i : {2u, 1u, 3u, 0u}) {
        page->OnFilterButton();
        options[i]->onClick.Invoke();
        ASSERT_TRUE(Pump([] { return !UILoadingScreen::IsVisible(); }));
    }
    // Odd capitals must still be understood as all time. With the load on show and the four taps
    // this makes six requests.
    page->OnDropDownValueChange("aLL tIME");
    ASSERT_TRUE(Pump([] { return !UILoadingScreen::IsVisible(); }));
    EXPECT_EQ(Types(), (std::vector<std::string>{"ALL", "THIS WEEK", "TODAY", "THIS MONTH", "ALL", "ALL"}));
    EXPECT_EQ(page->filterDropdown->titleText->text, "All Time");

    // Every show starts again from all time.
    page->OnDropDownValueChange("Today");
    ASSERT_TRUE(Pump([] { return !UILoadingScreen::IsVisible(); }));
    Controller()->HideTopPage();
    Open();
    EXPECT_EQ(Types().back(), "ALL");
    EXPECT_EQ(page->type, "ALL");
    EXPECT_EQ(page->filterDropdown->titleText->text, "All Time");
}

TEST_F(AppLeaderboardTest, OwnRowPodiumAndListFromOneAnswer) {
    Json entries = Json::array();
    const char* names[] = {"asha", "bala", "chen", "dev", "esha", "farid"};
    // Ranks 1 to 6 with amounts falling from 600 to 100: the first three fill the podium and the
    // other three the list.
    for (int i = 0; i < 6; ++i) entries.push_back(Entry(i + 1, names[i], std::to_string(600 - 100 * i)));
    Route("menu/leaderboard", Board(Entry(0, "me", "0"), entries));
    auto* page = Open();
    ASSERT_TRUE(Pump([&] { return ListNames(page).size() == 3; })) << log.Dump();
    EXPECT_EQ(page->selfPlayer->rankText->text, "-") << "unranked";
    EXPECT_EQ(page->selfPlayer->username->text, "me");
    EXPECT_EQ(page->rank1Player->username->text, "asha");
    // The amount is shown behind a coin sprite, so the label holds the markup as well as the
    // number.
    EXPECT_EQ(page->rank1Player->amount->text, "<size=36><voffset=15><sprite=0/></voffset></size> 600");
    EXPECT_EQ(page->rank2Player->rankText->text, "2");
    EXPECT_EQ(page->rank3Player->username->text, "chen");
    EXPECT_EQ(ListNames(page), (std::vector<std::string>{"dev", "esha", "farid"})) << "from rank 4 on";

    // Two entries: place 3 is cleared and nothing is listed; reloading never doubles rows.
    Route("menu/leaderboard",
          Board(Entry(1, "me", "90"), Json::array({Entry(1, "me", "90"), Entry(2, "bala", "10")})));
    page->OnDropDownValueChange("This Week");
    // The cleared third place is the sign that the new answer has been applied, as it held "chen"
    // before.
    ASSERT_TRUE(Pump([&] { return page->rank3Player->username->text.empty(); }));
    Settle(3);
    EXPECT_EQ(page->rank3Player->amount->text, "");
    EXPECT_EQ(page->rank3Player->rankText->text, "");
    EXPECT_EQ(page->rank2Player->username->text, "bala");
    EXPECT_EQ(page->selfPlayer->rankText->text, "1");
    EXPECT_TRUE(ListNames(page).empty());
    EXPECT_TRUE(page->selfPlayer->gameObject()->ActiveSelf()) << "the own row stays";

    // A refused answer is only logged; a failed one shows its text and keeps the podium.
    Route("menu/leaderboard", Refused("No board"));
    page->OnDropDownValueChange("Today");
    ASSERT_TRUE(Pump([] { return !UILoadingScreen::IsVisible(); }));
    // Still the leader from the two-entry board: the refused answer changed nothing on the podium.
    EXPECT_EQ(page->rank1Player->username->text, "me");
}

}  // namespace
}  // namespace Kelmir::UI
