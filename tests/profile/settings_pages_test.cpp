// The settings, FAQ and information pages in the real main scene, against a loopback REST server
// with canned answers: the switches applied and stored, the notification status sent on every
// visit, the profile summary, logout (and a refused one), the tabs, and the support addresses.
// Frames run on the manual clock; real time only waits for loopback I/O.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "client/backend/session_manager.h"
#include "client/profile/ui_cms_page.h"
#include "client/profile/ui_faqs_page.h"
#include "client/profile/ui_settings_page.h"
#include "client/profile/ui_support_info_page.h"
#include "client/shell/app_scene_manager.h"
#include "client/shell/main_view_controller.h"
#include "client/shell/ui_audio_manager.h"
#include "client/shell/ui_loading_screen.h"
#include "engine/core/game_object.h"
#include "engine/core/player_prefs.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/button.h"
#include "tests/support/pages/signed_in_page_test.h"

namespace Kelmir::UI {
namespace {

using Json = nlohmann::json;
using Networking::Session::SessionManager;
using SceneManagement::AppSceneManager;
namespace Models = Networking::DataModels;

// Drives the pages through MainViewController and their own switches and buttons, then checks what
// reaches the screen, the session, the stored preferences and the loopback server. A test that
// needs an answer sets it with Route before the page is shown, because showing a page can already
// send a request. Pump then waits for a condition that depends on an answer, while Settle runs a
// few frames where there is nothing to wait for. SessionManager is a singleton shared with the
// pages, so a test sets the choices it relies on before the visit that reads them.
class SettingsPagesTest : public Testing::SignedInPageTest {};

TEST_F(SettingsPagesTest, SwitchesShowTheStoredChoiceAndEveryVisitSendsTheNotificationStatus) {
    Route("settings/notification-status", Ok("{}"));
    auto& session = SessionManager::GetInstance();
    // Music alone is on, so a switch wired to another setting's value would show up wherever the
    // two differ. The choices must be stored before ShowPage, as the page is expected to show them
    // on this first visit.
    session.SetIsGameSound(false);
    session.SetIsGameMusic(true);
    session.SetIsHapticOn(false);
    session.SetIsNotificationOn(false);
    session.SetIsMatchTipsOn(false);
    MainViewController::Instance->ShowPage(UIPageType::SETTINGS);
    auto* page = Find<UISettingsPage>();
    ASSERT_NE(page, nullptr);
    // Waits for the loading screen too: the request being counted does not mean the page has
    // finished with its answer.
    ASSERT_TRUE(
        Pump([&] { return Requests("settings/notification-status") == 1 && !UILoadingScreen::IsVisible(); }));
    EXPECT_EQ(Json::parse(RequestsTo("settings/notification-status")[0].body)["status"], false);
    EXPECT_FALSE(page->soundOnBtn->isOn());
    EXPECT_TRUE(page->musicOnBtn->isOn());
    EXPECT_FALSE(page->hapticOnBtn->isOn());
    EXPECT_FALSE(page->notificationOnBtn->isOn());
    EXPECT_FALSE(page->matchTipsOnBtn->isOn());
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // version itself open.
    EXPECT_EQ(page->appversion->text.rfind("Application Version: ", 0), 0u);

    // A tap acts at once and is kept on the device.
    page->soundOnBtn->SetIsOn(true);
    page->hapticOnBtn->SetIsOn(true);
    page->notificationOnBtn->SetIsOn(true);
    EXPECT_TRUE(session.IsGameSound());
    EXPECT_TRUE(session.IsHapticOn());
    // Only the key's presence is checked here; the match tips check below reads the value, with a
    // default of 0 so that a missing key fails.
    EXPECT_TRUE(Engine::PlayerPrefs::HasKey(SessionManager::IsGameSoundKey));
    page->matchTipsOnBtn->SetIsOn(true);
    EXPECT_TRUE(session.IsMatchTipsOn());
    EXPECT_EQ(Engine::PlayerPrefs::GetInt(SessionManager::IsMatchTipsOnKey, 0), 1);
    // The count runs on through the test: one request from the visit and one from the notification
    // switch. The sound, haptic and match tips switches must add none.
    ASSERT_TRUE(Pump([&] { return Requests("settings/notification-status") == 2; }));
    EXPECT_EQ(Json::parse(RequestsTo("settings/notification-status")[1].body)["status"], true);

    // A refusal changes nothing the player chose; the next visit sends the status again.
    Route("settings/notification-status", R"({"success":false,"msg":"busy","err_code":"BUSY"})");
    // The page has to be hidden first so that the next ShowPage is a new visit. The same page
    // object serves both visits, which is why the pointer found earlier is still used below.
    MainViewController::Instance->HideTopPage();
    MainViewController::Instance->ShowPage(UIPageType::SETTINGS);
    ASSERT_TRUE(
        Pump([&] { return Requests("settings/notification-status") == 3 && !UILoadingScreen::IsVisible(); }));
    EXPECT_TRUE(session.IsNotificationOn());
    EXPECT_TRUE(page->notificationOnBtn->isOn());
    EXPECT_TRUE(page->soundOnBtn->isOn());
}

TEST_F(SettingsPagesTest, MusicPlaysOnAcrossVisitsAndRestartsOnlyWhenItsSwitchChanges) {
    Route("settings/notification-status", Ok("{}"));
    auto& session = SessionManager::GetInstance();
    session.SetIsGameSound(true);
    session.SetIsGameMusic(true);
    // A ten-second piece that does not loop: whether it restarted shows in when it ends.
    auto* audio = Audio::UIAudioManager::Instnace;
    ASSERT_NE(audio, nullptr);
    auto& music = *audio->bgMusic;
    // The numbers carry the proof. Playback runs 3 + 3 + 4.5 = 10.5 seconds, past the 10 second
    // end. A restart at the second visit or later would leave only about 4.5 seconds played, and
    // one at the first visit about 7.5, so the music would still be playing at the check.
    music.clip = std::make_shared<Engine::Audio::AudioClip>("piece", 10.0);
    music.loop = false;
    music.Play();
    auto* controller = MainViewController::Instance;
    auto visit = [&] {
        controller->ShowPage(UIPageType::SETTINGS);
        Settle(5);
        controller->HideTopPage();
    };
    app.StepSeconds(3);
    visit();
    app.StepSeconds(3);
    visit();
    auto* page = Find<UISettingsPage>();
    controller->ShowPage(UIPageType::SETTINGS);
    // Off and on again, so that both directions of the sound switch are shown to leave the music's
    // position alone.
    page->soundOnBtn->SetIsOn(false);  // the other switch: the music is not its business
    page->soundOnBtn->SetIsOn(true);
    app.StepSeconds(4.5);
    EXPECT_FALSE(music.isPlaying()) << "the piece played through from its start";

    page->musicOnBtn->SetIsOn(false);
    EXPECT_FALSE(music.isPlaying());
    page->musicOnBtn->SetIsOn(true);
    EXPECT_TRUE(music.isPlaying()) << "switched on again, it starts";
    session.SetIsGameSound(true);
}

TEST_F(SettingsPagesTest, SummaryShowsTheProfileAndKycInAnyCase) {
    Route("settings/notification-status", Ok("{}"));
    // The page asks for the profile again on show; the answer fills the summary.
    Route("profile/details", Ok(R"({"name":"Asha Rao","mobile":"9999999999","kyc":{"status":"approved"}})"));
    MainViewController::Instance->ShowPage(UIPageType::SETTINGS);
    auto* page = Find<UISettingsPage>();
    ASSERT_TRUE(Pump([&] { return page->nameText->text == "Asha Rao"; })) << page->nameText->text;
    // No further wait: the mobile number and the KYC mark must be filled in the same update as the
    // name.
    EXPECT_EQ(page->mobileText->text, "9999999999");
    EXPECT_FALSE(page->kycPending->ActiveSelf());
    // Works on a copy of the session's profile and stores it back, then calls ProfileDataUpdated
    // directly, so no second answer is needed. The upper-case "PENDING" here and the lower-case
    // "approved" above cover both spellings.
    auto profile =
        std::make_shared<Models::VerifyOTPResponse>(*SessionManager::GetInstance().VerifyOTPResponse());
    profile->kyc->status = "PENDING";
    SessionManager::GetInstance().SetCompleteProfileData(profile);
    page->ProfileDataUpdated();
    EXPECT_TRUE(page->kycPending->ActiveSelf());
}

TEST_F(SettingsPagesTest, LogoutForgetsTheLoginOnlyWhenTheServiceEndsTheSession) {
    Route("settings/notification-status", Ok("{}"));
    MainViewController::Instance->ShowPage(UIPageType::SETTINGS);
    auto* page = Find<UISettingsPage>();
    Settle(5);
    Route("auth/logout", R"({"success":false,"msg":"try again","err_code":"BUSY"})");
    page->OnLogoutButton();
    ASSERT_TRUE(Pump([&] { return Requests("auth/logout") == 1 && !UILoadingScreen::IsVisible(); }));
    // Extra frames after the refusal give a wrongly started scene change time to show before the
    // scene is checked.
    Settle(5);
    EXPECT_EQ(Engine::PlayerPrefs::GetString(SessionManager::AuthTokenKey, ""), "token");
    EXPECT_EQ(Engine::SceneManager::GetActiveScene()->Name(), AppSceneManager::MainScene);

    Route("auth/logout", Ok("{}"));
    page->OnLogoutButton();
    // The scene changes only after the answer has come back, so this waits for the scene and not
    // for the request count.
    ASSERT_TRUE(
        Pump([&] { return Engine::SceneManager::GetActiveScene()->Name() == AppSceneManager::AuthScene; }));
    EXPECT_EQ(Engine::PlayerPrefs::GetString(SessionManager::AuthTokenKey, ""), "")
        << "the stored token is gone";
}

TEST_F(SettingsPagesTest, InformationTabsShowOnlyTheirContent) {
    MainViewController::Instance->ShowPage(UIPageType::CMS, std::string("About"));
    auto* cms = Find<UICMSPage>();
    Settle(2);
    EXPECT_TRUE(cms->aboutData->ActiveSelf());
    EXPECT_FALSE(cms->tncData->ActiveSelf());
    // Tabs are found by name, since choosing one changes their order under the parent.
    for (auto& tab : cms->toggleButtons)
        if (tab->gameObject()->name == "Tnc") tab->SetIsOn(true);
    EXPECT_EQ(cms->cmsType, "Tnc");
    EXPECT_TRUE(cms->tncData->ActiveSelf());
    EXPECT_FALSE(cms->aboutData->ActiveSelf());
    EXPECT_FALSE(cms->privacyData->ActiveSelf());
    // toggleButtons[0] only serves to reach the parent the tabs share; the order under test is
    // that of the parent's children.
    EXPECT_EQ(cms->toggleButtons[0]->gameObject()->Parent()->Child(0)->name, "Tnc") << "moved to the front";

    MainViewController::Instance->ShowPage(UIPageType::FAQ);
    auto* faq = Find<UIFAQsPage>();
    Settle(2);
    // Shown without an argument, the FAQ page starts on "How", whereas the information page above
    // was told which tab to open.
    EXPECT_EQ(faq->faqType, "How");
    EXPECT_TRUE(faq->howToPlayData->ActiveSelf());
    for (auto& tab : faq->toggleButtons)
        if (tab->gameObject()->name == "Tds") tab->SetIsOn(true);
    EXPECT_TRUE(faq->tdsData->ActiveSelf());
    EXPECT_FALSE(faq->howToPlayData->ActiveSelf());
}

TEST_F(SettingsPagesTest, ContactUsLinkOpensTheSupportContactsAndEachOpensItsAddress) {
    Route("settings/notification-status", Ok("{}"));
    MainViewController::Instance->ShowPage(UIPageType::SETTINGS);
    auto* settings = Find<UISettingsPage>();
    Settle(5);
    // Invokes the button's click event directly and returns false when no button has the name, so
    // a renamed button fails the test instead of being passed over.
    auto click = [](Engine::Component* page, const std::string& name) {
        for (auto* button : page->gameObject()->GetComponentsInChildren<Engine::Button>(true))
            if (button->gameObject()->name == name) {
                button->onClick.Invoke();
                return true;
            }
        return false;
    };
    ASSERT_TRUE(click(settings, "SupportInfoButton"));
    Settle(2);
    ASSERT_EQ(Top(), UIPageType::SUPPORTINFO);
    auto* contacts = Find<UISupportInfoPage>();
    ASSERT_NE(contacts, nullptr);
    EXPECT_TRUE(contacts->isActive());

    // Emptied first because the comparison below is exact: three addresses, in the order of the
    // clicks, and nothing else.
    host.openedUrls.clear();
    for (const char* name : {"WebsiteButton", "WhatsAppButton", "EmailButton"})
        EXPECT_TRUE(click(contacts, name)) << name;
    EXPECT_EQ(host.openedUrls,
              (std::vector<std::string>{UISupportInfoPage::websiteUrl, UISupportInfoPage::WhatsAppAddress(),
                                        UISupportInfoPage::EmailAddress()}));
    ASSERT_TRUE(click(contacts, "BackButton"));
    Settle(2);
    EXPECT_EQ(Top(), UIPageType::SETTINGS);
    EXPECT_FALSE(contacts->isActive());
    // The page type must convert to its name and back without loss.
    EXPECT_EQ(ParseUIPageType("SUPPORTINFO"), UIPageType::SUPPORTINFO);
    EXPECT_EQ(ToString(UIPageType::SUPPORTINFO), "SUPPORTINFO");
}

TEST(SupportInfoPage, AddressesEscapeSpacesAsPercent20) {
    // The space becomes %20, and the plus and ampersand become %2B and %26, so neither can be
    // taken for a space or for the start of another parameter.
    EXPECT_EQ(UISupportInfoPage::MyEscapeURL("a b+c&d"), "a%20b%2Bc%26d");
    const std::string whatsApp = UISupportInfoPage::WhatsAppAddress();
    EXPECT_EQ(whatsApp, UISupportInfoPage::whatsAppUrl + UISupportInfoPage::supportPhone +
                            "?text=Hi%2C%20I%20need%20help%20with%20Ludo%20Velmora.");
    const std::string mail = UISupportInfoPage::EmailAddress();
    // The ampersand between subject and body stays bare because it separates the two parameters;
    // only their values are escaped.
    EXPECT_NE(mail.find("?subject=Ludo%20Velmora%20Query&body=Please%20write"), std::string::npos) << mail;
    // A plus sign in a mailto link is not read as a space and would appear as such in the message.
    EXPECT_EQ(mail.find('+'), std::string::npos);
}

}  // namespace
}  // namespace Kelmir::UI
