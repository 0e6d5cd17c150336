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
#include "tests/support/pages/signed_in_page_test.h"
#include "tools/faultproxy/fault_proxy.h"

namespace Kelmir::UI {
namespace {

using Json = nlohmann::json;
using Networking::Session::SessionManager;
using SceneManagement::AppSceneManager;
using Testing::TestHttpResponse;
namespace Models = Networking::DataModels;
using namespace std::chrono_literals;

class EditProfilePageTest : public Testing::SignedInPageTest {};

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

TEST_F(EditProfilePageTest, TheNameIsLockedWhileAPanIsVerifiedOrUnderReview) {
    Route("profile/edit", Ok(R"({"name":"Asha Rao","username":"asha"})"));
    Route("profile/details", Ok(R"({"name":"Asha Rao","username":"asha"})"));
    // The session outlives the test: the next one starts without this user.
    struct Forget {
        ~Forget() { SessionManager::GetInstance().SetCompleteProfileData(nullptr); }
    } forget;
    struct Case {
        const char* status;
        const char* pan;
        bool locked;
    } cases[] = {{"VERIFIED", "XXXXXX234F", true},
                 {"PENDING", "XXXXXX234F", true},
                 {"PENDING", "", false},
                 {"REJECTED", "XXXXXX234F", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.status) + " " + c.pan);
        auto user = std::make_shared<Models::VerifyOTPResponse>();
        user->name = "Asha Rao";
        user->kyc = Models::KycDetails{};
        user->kyc->pan_status = c.status;
        user->kyc->pan_no = c.pan;
        SessionManager::GetInstance().SetCompleteProfileData(user);
        MainViewController::Instance->ShowPage(UIPageType::EDITPROFILE);
        auto* page = Find<UIEditProfilePage>();
        Settle(2);
        EXPECT_EQ(page->nameInputText->interactable, !c.locked);
        EXPECT_EQ(page->nameLockedNote->ActiveSelf(), c.locked);
        // Whatever the field holds, a locked name goes as it is on record.
        page->nameInputText->SetText("Someone Else");
        const int before = Requests("profile/edit");
        page->OnSaveButton();
        ASSERT_TRUE(Pump([&] { return Requests("profile/edit") > before && !UILoadingScreen::IsVisible(); }));
        const std::string body = RequestsTo("profile/edit").back().body;
        const std::string sent = c.locked ? "Asha Rao" : "Someone Else";
        EXPECT_NE(body.find("name=\"fullname\"\r\n\r\n" + sent + "\r\n"), std::string::npos) << body;
        MainViewController::Instance->HideTopPage();
    }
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

// On a line where nothing moves the save fails after the stall time-out with a clear message,
// and the page is usable again: the loading screen goes and Back leaves the page.
TEST_F(EditProfilePageTest, ASaveOnAStalledLineFailsAndLeavesThePageUsable) {
    Route("profile/edit", Ok(R"({"name":"Asha Rao","username":"asha"})"));
    Tools::FaultProxy proxy("127.0.0.1", static_cast<uint16_t>(http.Port()));
    std::string error;
    ASSERT_TRUE(proxy.Start(&error)) << error;
    auto& session = SessionManager::GetInstance();
    auto config = std::make_shared<Models::BaseConfigData>(*session.AppConfig());
    config->baseUrl = "http://127.0.0.1:" + std::to_string(proxy.Port()) + "/api/v1/";
    session.SetAppConfig(config);
    Networking::APIManager::Instance->SetBaseConfig();

    MainViewController::Instance->ShowPage(UIPageType::EDITPROFILE);
    auto* page = Find<UIEditProfilePage>();
    ASSERT_NE(page, nullptr);
    Settle(2);
    page->OnCropped(Engine::Gfx::Image(300, 300));
    page->nameInputText->SetText("Asha Rao");
    proxy.Stall();
    page->OnSaveButton();
    ASSERT_TRUE(UILoadingScreen::IsVisible());
    ASSERT_TRUE(proxy.WaitFor([](const auto& stats) { return stats.held > 0; }, 5000));
    Testing::DrainFor(200ms);  // the picture goes into the line before the clock moves
    app.StepSeconds(29);
    EXPECT_TRUE(UILoadingScreen::IsVisible()) << "a pause shorter than the time-out is waited out";
    app.StepSeconds(1.5);
    EXPECT_FALSE(UILoadingScreen::IsVisible());
    EXPECT_EQ(Toast(), Networking::APIManager::UploadStalledText());
    EXPECT_EQ(Top(), UIPageType::EDITPROFILE);
    MainViewController::Instance->HideTopPage();
    EXPECT_NE(Top(), UIPageType::EDITPROFILE) << "Back works again";
    proxy.Resume();
}

}  // namespace
}  // namespace Kelmir::UI
