// The refer-and-earn and notifications pages in the real main scene against a loopback REST
// server with canned answers: referral rows, copy and share, the notifications' read state kept
// on the device across a restart, and every kind of notification action.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "client/backend/data_models/referral_reward_info.h"
#include "client/backend/data_models/verify_otp_response.h"
#include "client/profile/profile_pages.h"
#include "client/profile/ui_notifcation_list_page.h"
#include "client/profile/ui_refer_and_earn_page.h"
#include "client/shell/ui_loading_screen.h"
#include "client/shell/ui_toast.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "tests/support/pages/main_scene_test.h"

namespace Kelmir::UI {
namespace {

using Json = nlohmann::json;
using Networking::Session::SessionManager;
namespace Models = Networking::DataModels;

// Fixture for the pages on canned answers. A test routes its answer before showing the page, since
// the request goes out on show, then pumps until the answer has been drawn and reads the widgets
// directly. The helpers below collect only the rows a player would see and build the JSON for the
// routes.
class ProfilePagesTest : public Testing::MainSceneTest {
protected:
    void RegisterPages() override { RegisterProfilePages(); }

    // Goes over the pool and keeps the active entries, because a pool slot can be null or hold a
    // row that is not in use. The rows come back in pool order, which the table in the test
    // matches by index.
    std::vector<UIReferredUserItem*> ReferralRows(UIReferAndEarnPage* page) {
        std::vector<UIReferredUserItem*> rows;
        for (auto& row : page->pooledScrollView->itemPool)
            if (row && row->ActiveSelf()) rows.push_back(row->GetComponent<UIReferredUserItem>());
        return rows;
    }
    // Rows are siblings of the template, so they are found through its parent. The template itself
    // is skipped, and so are rows already being destroyed, which can still hang under the parent
    // after a reload and would be counted twice.
    std::vector<UINotificationItem*> NotificationRows(UINotifcationListPage* page) {
        std::vector<UINotificationItem*> rows;
        for (auto* item :
             page->itemTemplate->gameObject()->Parent()->GetComponentsInChildren<UINotificationItem>(true))
            if (item != page->itemTemplate.get() && !item->gameObject()->IsDestroying()) rows.push_back(item);
        return rows;
    }
    // Waits for the loading screen to go away, so a caller also checks that the answer, good or
    // bad, does not leave it up. It uses EXPECT because gtest's ASSERT cannot be used in a
    // function that returns a value.
    UINotifcationListPage* OpenNotifications() {
        Controller()->ShowPage(UIPageType::NOTIFICATIONS);
        auto* page = Find<UINotifcationListPage>();
        EXPECT_TRUE(Pump([] { return !UILoadingScreen::IsVisible(); })) << log.Dump();
        Settle(2);
        return page;
    }
    static std::string Notes(const Json& list) { return Ok(Json{{"notifications", list}}.dump()); }
    // With only an id the note has an empty action: Note(12) is titled "Title 12" and carries no
    // action data.
    static Json Note(int id, const std::string& action = "", const std::string& data = "") {
        return Json{{"id", id},
                    {"user_id", 5},
                    {"title", "Title " + std::to_string(id)},
                    {"description", "Text"},
                    {"action", action},
                    {"action_data", data},
                    {"created_at", "2026-12-24 07:30:00"}};
    }
    // Falls back to 0 when nothing is stored, so the ids used in the tests have to be above 0.
    int StoredId() { return Engine::PlayerPrefs::GetInt(SessionManager::LatestNotificationIdKey, 0); }
    UIPageType Top() { return Controller()->TopPage()->pageType; }
};

TEST_F(ProfilePagesTest, ReferralRowsShowDepositAndRewardStates) {
    // The referral code, link and reward terms are not in the routed answer. They reach the page
    // through the session, so both objects are set before the page is shown.
    auto user = std::make_shared<Models::VerifyOTPResponse>();
    user->referral_code = "KL100007";
    user->referral_url = "http://127.0.0.1:1/r/KL100007";
    SessionManager::GetInstance().SetOTPLoginData(user);
    auto reward = std::make_shared<Models::ReferralRewardInfo>();
    reward->referral_reward = "50";
    reward->min_deposit = "100";
    reward->within_days = 30;
    SessionManager::GetInstance().SetReferralRewardInfo(reward);
    // The deposit flag also decides the amount and the update date: a deposited row earns "50" and
    // has a date, the others earn "0" with an empty one. All rows share the id "1", so they are
    // told apart by name and position only.
    auto row = [](const std::string& name, bool deposited, bool expired) {
        return Json{{"id", "1"},
                    {"name", name},
                    {"first_deposited", deposited},
                    {"expired", expired},
                    {"amount_earned", deposited ? "50" : "0"},
                    {"created_at", "2026-12-01 10:00:00"},
                    {"updated_at", deposited ? "2026-12-02 09:00:00" : ""}};
    };
    Route("profile/my-referrals", Ok(Json{{"total_earning", 50},
                                          {"users",
                                           {row("Deposited", true, false), row("Late", true, true),
                                            row("Waiting", false, false), row("Gone", false, true)}}}
                                         .dump()));
    Controller()->ShowPage(UIPageType::REFERRAL);
    auto* page = Find<UIReferAndEarnPage>();
    // An ASSERT, since the loop below indexes four rows and would read past the end with fewer.
    ASSERT_TRUE(Pump([&] { return ReferralRows(page).size() == 4; })) << log.Dump();
    EXPECT_EQ(page->referCodeText->text, "KL100007");
    EXPECT_EQ(page->referralRewardText->text, "50<size=50%><color=#FFFFFF> reward");
    EXPECT_EQ(page->noteText->text, "Referral eligibility on Rs. 100 deposit within 30 days of registration");
    EXPECT_EQ(page->totalRewardText->text, "<size=48><voffset=8><sprite=0/></voffset></size>  50");

    struct Expect {
        const char* name;
        const char* deposit;
        bool depositPending;
        const char* reward;
        bool rewardPending;
    };
    // The four rows cover each mix of deposited and expired. The deposit column depends on the
    // deposit alone, while for the reward expiry wins: "Late" has deposited and keeps its deposit
    // date, yet its reward reads "Expired". The pending marker is on for "Expired" as well as for
    // "Pending".
    const Expect table[] = {{"Deposited", "2026-12-02 09:00:00", false, "2026-12-02 09:00:00", false},
                            {"Late", "2026-12-02 09:00:00", false, "Expired", true},
                            {"Waiting", "Pending", true, "Pending", true},
                            {"Gone", "Pending", true, "Expired", true}};
    auto rows = ReferralRows(page);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(table[i].name);
        EXPECT_EQ(rows[i]->nameText->text, table[i].name);
        EXPECT_EQ(rows[i]->depositDate->text, table[i].deposit);
        EXPECT_EQ(rows[i]->depositPending->ActiveSelf(), table[i].depositPending);
        EXPECT_EQ(rows[i]->rewardDate->text, table[i].reward);
        EXPECT_EQ(rows[i]->rewardPending->ActiveSelf(), table[i].rewardPending);
        EXPECT_EQ(rows[i]->onboardedDate->text, "2026-12-01 10:00:00");
    }

    page->OnCopyButton();
    // Stops here when nothing was recorded, because back() on an empty list is undefined. The
    // checks look at the latest call, so earlier calls to the host do not matter.
    ASSERT_FALSE(host.calls.empty());
    EXPECT_EQ(host.calls.back().method, "CopyToClipboard");
    EXPECT_EQ(std::get<std::string>(host.calls.back().args.at(0)), "KL100007") << "exactly the shown code";
    EXPECT_EQ(UIToast::self->messageTxt->text, "Referral code has been copied.");
    page->OnShareButton();
    EXPECT_EQ(host.calls.back().method, "ShareText");
    EXPECT_EQ(std::get<std::string>(host.calls.back().args.at(0)), "Join me on Ludo Velmora");
    EXPECT_EQ(std::get<std::string>(host.calls.back().args.at(1)),
              "I am inviting you to join Ludo Velmora.\nUse this code while signing up : KL100007\n");
    // The link travels as an argument of its own and is not part of the message text, which holds
    // only the code.
    EXPECT_EQ(std::get<std::string>(host.calls.back().args.at(2)), "http://127.0.0.1:1/r/KL100007");

    // Shown again: the same four rows, never eight.
    Controller()->HideTopPage();
    Controller()->ShowPage(UIPageType::REFERRAL);
    // Four rows may still be active from the first visit, so the count alone could pass before the
    // second answer arrives. The loading screen has to be gone too.
    ASSERT_TRUE(Pump([&] { return ReferralRows(page).size() == 4 && !UILoadingScreen::IsVisible(); }));
    Settle(5);
    // Looks at the data behind the list, where a second answer added to the first would show as
    // eight entries.
    EXPECT_EQ(page->pooledScrollView->dataList->size(), 4u);
}

TEST_F(ProfilePagesTest, NotificationReadStateIsKeptOnTheDeviceAcrossARestart) {
    ASSERT_EQ(StoredId(), 0);
    Route("menu/notifications", Notes({Note(12), Note(9), Note(4)}));
    auto* page = OpenNotifications();
    auto rows = NotificationRows(page);
    ASSERT_EQ(rows.size(), 3u);
    // The rows stay unread although 12 is already stored when the id is checked below: their state
    // comes from the id that was stored before this visit.
    for (auto* row : rows) {
        EXPECT_FALSE(row->_info.read) << "first visit: every one unread";
        EXPECT_EQ(row->background->color, row->activeBgColor);
        EXPECT_EQ(row->title->color, row->activeTitleColor);
    }
    EXPECT_EQ(StoredId(), 12);
    EXPECT_TRUE(page->noMoreData->ActiveSelf()) << "the end marker follows the rows";

    // A restart: the preferences are read back from their file.
    auto file = Engine::PlayerPrefs::FilePath();
    // An empty path drops the values held in memory, which the 0 confirms. The 12 that returns
    // with the old path can therefore only come from the file.
    Engine::PlayerPrefs::SetFilePath({});
    EXPECT_EQ(StoredId(), 0);
    Engine::PlayerPrefs::SetFilePath(file);
    EXPECT_EQ(StoredId(), 12);

    Controller()->HideTopPage();
    // With 12 stored, 15 is expected unread and 12, 9 and 4 read, so the stored id itself counts
    // as read. The stored id then moves up to 15.
    Route("menu/notifications", Notes({Note(15), Note(12), Note(9), Note(4)}));
    OpenNotifications();
    // Collected afresh, as the pointers from the first visit belong to rows that have been
    // replaced.
    rows = NotificationRows(page);
    ASSERT_EQ(rows.size(), 4u) << "the earlier rows are gone";
    EXPECT_FALSE(rows[0]->_info.read) << "only the new one is unread";
    EXPECT_EQ(rows[1]->background->color, rows[1]->inactiveBgColor);
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_TRUE(rows[i]->_info.read);
    EXPECT_EQ(StoredId(), 15);

    // Empty, refused or failed answers leave the stored id alone.
    Controller()->HideTopPage();
    // An empty list has no newest id to store. Falling back to 0 here would turn every old
    // notification unread on the next visit.
    Route("menu/notifications", Notes(Json::array()));
    OpenNotifications();
    EXPECT_TRUE(NotificationRows(page).empty());
    EXPECT_EQ(StoredId(), 15);
    Controller()->HideTopPage();
    Route("menu/notifications", Refused("Try later"));
    OpenNotifications();
    EXPECT_EQ(StoredId(), 15);
    Controller()->HideTopPage();
    // A body that cannot be parsed must still end the loading and leave no rows behind.
    Route("menu/notifications", "not json at all");
    OpenNotifications();
    EXPECT_EQ(StoredId(), 15);
    EXPECT_TRUE(NotificationRows(page).empty());
}

TEST_F(ProfilePagesTest, EveryNotificationActionOpensWhatItNames) {
    // Rows follow the order of the answer, so row 0 is id 6 and row 5 is id 1. The cases below
    // pick rows by that index.
    Route("menu/notifications",
          Notes({Note(6, "WALLET"), Note(5, "SUPPORT"), Note(4, "BATTLELIST", "2"),
                 Note(3, "URL", "http://127.0.0.1:1/a"), Note(2, "GAMEHISTORY"), Note(1, "")}));
    auto* page = OpenNotifications();
    auto rows = NotificationRows(page);
    ASSERT_EQ(rows.size(), 6u);
    struct Case {
        size_t row;
        UIPageType opens;
    };
    // Rows 3 and 5 are left out because they open no page; they are checked after the loop.
    for (const Case c : {Case{0, UIPageType::WALLET}, Case{1, UIPageType::SUPPORT},
                         Case{2, UIPageType::BATTLELIST}, Case{4, UIPageType::GAMEHISTORY}}) {
        SCOPED_TRACE(rows[c.row]->_info.action);
        // The row pointers collected before the loop are used in every round, which holds only
        // while returning to the list does not rebuild it.
        rows[c.row]->button->onClick.Invoke();
        Settle(2);
        EXPECT_EQ(Top(), c.opens);
        // A page that loads on show (the game history) lets go of the back button once loaded.
        EXPECT_TRUE(Pump([] { return !UILoadingScreen::IsVisible(); }));
        Controller()->HideTopPage();
        EXPECT_EQ(Top(), UIPageType::NOTIFICATIONS) << "back on the list";
    }
    rows[3]->button->onClick.Invoke();
    // Exactly one url also shows that none of the four page actions before it opened a link.
    ASSERT_EQ(host.openedUrls.size(), 1u);
    EXPECT_EQ(host.openedUrls[0], "http://127.0.0.1:1/a");
    rows[5]->button->onClick.Invoke();
    // Gives a page that would open late the time to appear before the top page is checked.
    Settle(2);
    EXPECT_EQ(Top(), UIPageType::NOTIFICATIONS) << "an empty action does nothing";
    EXPECT_EQ(NotificationRows(page).size(), 6u) << "coming back does not reload the list";
}

}  // namespace
}  // namespace Kelmir::UI
