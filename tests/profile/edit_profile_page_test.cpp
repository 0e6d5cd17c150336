// The edit-profile page in the real main scene, against a loopback REST server with canned
// answers: the name rule (nothing sent for a refused name), and which picture part the form
// carries after choosing an avatar, a cropped photo, or nothing.
// Frames run on the manual clock; real time only waits for loopback I/O.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "client/backend/api_manager.h"
#include "client/backend/session_manager.h"
#include "client/profile/ui_edit_profile_page.h"
#include "client/profile/ui_update_avatar_popup.h"
#include "client/shell/app_scene_manager.h"
#include "client/shell/main_view_controller.h"
#include "client/shell/ui_loading_screen.h"
#include "client/shell/ui_toast.h"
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

class EditProfilePageTest : public ::testing::Test {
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

TEST_F(EditProfilePageTest, NamesTooShortAreRefusedAndNeverSent) {
    Route("profile/edit", Ok(R"({"name":"Asha","username":"asha"})"));
    MainViewController::Instance->ShowPage(UIPageType::EDITPROFILE);
    auto* page = Find<UIEditProfilePage>();
    ASSERT_NE(page, nullptr);
    Settle(2);
    for (const char* name : {"Al", "  Bob  ", "", "   ", "\xE0\xA4\x85\xE0\xA4\x86"}) {
        page->nameInputText->SetText(name);
        page->OnSaveButton();
        Settle(2);
        EXPECT_EQ(UIToast::self ? UIToast::self->messageTxt->text : "", "Enter a valid name") << name;
    }
    EXPECT_EQ(Requests("profile/edit"), 0);

    // Four letters are accepted and sent as typed; no picture was touched, so neither part goes.
    page->nameInputText->SetText(" Asha ");
    page->OnSaveButton();
    ASSERT_TRUE(Pump([&] { return Requests("profile/edit") == 1 && !UILoadingScreen::IsVisible(); }));
    const std::string body = RequestsTo("profile/edit")[0].body;
    EXPECT_NE(body.find("name=\"fullname\"\r\n\r\n Asha \r\n"), std::string::npos) << body;
    EXPECT_EQ(body.find("avatar_id"), std::string::npos);
    EXPECT_EQ(body.find("profile_pic"), std::string::npos);
}

TEST_F(EditProfilePageTest, TheLastPictureSourceChosenIsTheOneSent) {
    Route("profile/edit", R"({"success":false,"msg":"Try again","err_code":"BUSY"})");
    MainViewController::Instance->ShowPage(UIPageType::EDITPROFILE);
    auto* page = Find<UIEditProfilePage>();
    Settle(2);
    // Confirming before any choice hands over avatar 0.
    page->OnChooseAvatarButtonClick();
    Settle(1);
    auto* popup = page->avatarPopup.get();
    ASSERT_EQ(popup->avatarItems.size(), 8u);
    popup->OnUpdateAvatar();
    EXPECT_EQ(page->avatarId, 0);
    EXPECT_FALSE(popup->gameObject()->ActiveSelf());

    page->OnChooseAvatarButtonClick();
    Settle(1);
    popup->avatarItems[5]->button->onClick.Invoke();
    EXPECT_EQ(popup->selectedAvatarIndex, 5);
    popup->OnUpdateAvatar();
    page->nameInputText->SetText("Asha Rao");
    page->OnSaveButton();
    ASSERT_TRUE(Pump([&] { return Requests("profile/edit") == 1 && !UILoadingScreen::IsVisible(); }));
    std::string body = RequestsTo("profile/edit")[0].body;
    EXPECT_NE(body.find("name=\"avatar_id\"\r\n\r\n5\r\n"), std::string::npos) << body;
    EXPECT_EQ(body.find("profile_pic"), std::string::npos);
    EXPECT_TRUE(Pump([&] { return UIToast::self && UIToast::self->messageTxt->text == "Try again"; }));

    // A cropped photo after it replaces the avatar; the refused choice was kept for this try.
    Engine::Gfx::Image photo(300, 300);
    page->OnCropped(photo);
    EXPECT_EQ(page->avatarId, -1);
    page->OnSaveButton();
    ASSERT_TRUE(Pump([&] { return Requests("profile/edit") == 2 && !UILoadingScreen::IsVisible(); }));
    body = RequestsTo("profile/edit")[1].body;
    EXPECT_NE(body.find("name=\"profile_pic\""), std::string::npos);
    EXPECT_EQ(body.find("avatar_id"), std::string::npos);
}

}  // namespace
}  // namespace Kelmir::UI
