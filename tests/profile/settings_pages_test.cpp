// The settings, FAQ and information pages in the real main scene, against a loopback REST server
// with canned answers: the switches applied and stored, the notification status sent on every
// visit, the profile summary, logout (and a refused one), the tabs, and the support addresses.
// Frames run on the manual clock; real time only waits for loopback I/O.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "client/backend/api_manager.h"
#include "client/backend/session_manager.h"
#include "client/profile/ui_cms_page.h"
#include "client/profile/ui_faqs_page.h"
#include "client/profile/ui_settings_page.h"
#include "client/profile/ui_support_info_page.h"
#include "client/shell/app_scene_manager.h"
#include "client/shell/main_view_controller.h"
#include "client/shell/ui_loading_screen.h"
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

using Json = nlohmann::json;
using Networking::Session::SessionManager;
using SceneManagement::AppSceneManager;
using Testing::TestHttpResponse;
namespace Models = Networking::DataModels;
using namespace std::chrono_literals;

std::string Ok(const std::string& data) {
    return R"({"success":true,"msg":"","err_code":"","data":)" + data + "}";
}

class SettingsPagesTest : public ::testing::Test {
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
    UIPageType Top() { return MainViewController::Instance->TopPage()->pageType; }

    Testing::TestApp app;
    Testing::FakeHostChannel host;
    Testing::LogRecorder log;
    Engine::EventSystem events;
    // Before the server: its thread may still be answering while the fixture is torn down.
    std::mutex mutex;
    std::map<std::string, TestHttpResponse> routes;
    Testing::TestHttpServer http;
};

TEST_F(SettingsPagesTest, SwitchesShowTheStoredChoiceAndEveryVisitSendsTheNotificationStatus) {
    Route("settings/notification-status", Ok("{}"));
    auto& session = SessionManager::GetInstance();
    session.SetIsGameSound(false);
    session.SetIsGameMusic(true);
    session.SetIsHapticOn(false);
    session.SetIsNotificationOn(false);
    MainViewController::Instance->ShowPage(UIPageType::SETTINGS);
    auto* page = Find<UISettingsPage>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(
        Pump([&] { return Requests("settings/notification-status") == 1 && !UILoadingScreen::IsVisible(); }));
    EXPECT_EQ(Json::parse(RequestsTo("settings/notification-status")[0].body)["status"], false);
    EXPECT_FALSE(page->soundOnBtn->isOn());
    EXPECT_TRUE(page->musicOnBtn->isOn());
    EXPECT_FALSE(page->hapticOnBtn->isOn());
    EXPECT_FALSE(page->notificationOnBtn->isOn());
    EXPECT_EQ(page->appversion->text.rfind("Application Version: ", 0), 0u);

    // A tap acts at once and is kept on the device.
    page->soundOnBtn->SetIsOn(true);
    page->hapticOnBtn->SetIsOn(true);
    page->notificationOnBtn->SetIsOn(true);
    EXPECT_TRUE(session.IsGameSound());
    EXPECT_TRUE(session.IsHapticOn());
    EXPECT_TRUE(Engine::PlayerPrefs::HasKey(SessionManager::IsGameSoundKey));
    ASSERT_TRUE(Pump([&] { return Requests("settings/notification-status") == 2; }));
    EXPECT_EQ(Json::parse(RequestsTo("settings/notification-status")[1].body)["status"], true);

    // A refusal changes nothing the player chose; the next visit sends the status again.
    Route("settings/notification-status", R"({"success":false,"msg":"busy","err_code":"BUSY"})");
    MainViewController::Instance->HideTopPage();
    MainViewController::Instance->ShowPage(UIPageType::SETTINGS);
    ASSERT_TRUE(
        Pump([&] { return Requests("settings/notification-status") == 3 && !UILoadingScreen::IsVisible(); }));
    EXPECT_TRUE(session.IsNotificationOn());
    EXPECT_TRUE(page->notificationOnBtn->isOn());
    EXPECT_TRUE(page->soundOnBtn->isOn());
}

TEST_F(SettingsPagesTest, SummaryShowsTheProfileAndKycInAnyCase) {
    Route("settings/notification-status", Ok("{}"));
    // The page asks for the profile again on show; the answer fills the summary.
    Route("profile/details", Ok(R"({"name":"Asha Rao","mobile":"9999999999","kyc":{"status":"approved"}})"));
    MainViewController::Instance->ShowPage(UIPageType::SETTINGS);
    auto* page = Find<UISettingsPage>();
    ASSERT_TRUE(Pump([&] { return page->nameText->text == "Asha Rao"; })) << page->nameText->text;
    EXPECT_EQ(page->mobileText->text, "9999999999");
    EXPECT_FALSE(page->kycPending->ActiveSelf());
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
    Settle(5);
    EXPECT_EQ(Engine::PlayerPrefs::GetString(SessionManager::AuthTokenKey, ""), "token");
    EXPECT_EQ(Engine::SceneManager::GetActiveScene()->Name(), AppSceneManager::MainScene);

    Route("auth/logout", Ok("{}"));
    page->OnLogoutButton();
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
    for (auto& tab : cms->toggleButtons)
        if (tab->gameObject()->name == "Tnc") tab->SetIsOn(true);
    EXPECT_EQ(cms->cmsType, "Tnc");
    EXPECT_TRUE(cms->tncData->ActiveSelf());
    EXPECT_FALSE(cms->aboutData->ActiveSelf());
    EXPECT_FALSE(cms->privacyData->ActiveSelf());
    EXPECT_EQ(cms->toggleButtons[0]->gameObject()->Parent()->Child(0)->name, "Tnc") << "moved to the front";

    MainViewController::Instance->ShowPage(UIPageType::FAQ);
    auto* faq = Find<UIFAQsPage>();
    Settle(2);
    EXPECT_EQ(faq->faqType, "How");
    EXPECT_TRUE(faq->howToPlayData->ActiveSelf());
    for (auto& tab : faq->toggleButtons)
        if (tab->gameObject()->name == "Tds") tab->SetIsOn(true);
    EXPECT_TRUE(faq->tdsData->ActiveSelf());
    EXPECT_FALSE(faq->howToPlayData->ActiveSelf());
}

TEST(SupportInfoPage, AddressesEscapeSpacesAsPercent20) {
    EXPECT_EQ(UISupportInfoPage::MyEscapeURL("a b+c&d"), "a%20b%2Bc%26d");
    const std::string whatsApp = UISupportInfoPage::WhatsAppAddress();
    EXPECT_EQ(whatsApp, UISupportInfoPage::whatsAppUrl + UISupportInfoPage::supportPhone +
                            "?text=Hi%2C%20I%20need%20help%20with%20Ludo%20Velmora.");
    const std::string mail = UISupportInfoPage::EmailAddress();
    EXPECT_NE(mail.find("?subject=Ludo%20Velmora%20Query&body=Please%20write"), std::string::npos) << mail;
    EXPECT_EQ(mail.find('+'), std::string::npos);
}

}  // namespace
}  // namespace Kelmir::UI
