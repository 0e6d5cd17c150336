// The settings page's switches, summary, links and logout.
#include "client/profile/ui_settings_page.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "client/backend/api_manager.h"
#include "client/backend/data_models/notification_status_request.h"
#include "client/backend/data_models/root_response.h"
#include "client/backend/session_manager.h"
#include "client/host/host_channel.h"
#include "client/shell/app_scene_manager.h"
#include "client/shell/ludo_audio_manager.h"
#include "client/shell/main_view_controller.h"
#include "client/shell/ui_audio_manager.h"
#include "client/shell/ui_loading_screen.h"
#include "client/ui_toolkit/image_downloader.h"
#include "client/ui_toolkit/sprite_provider.h"
#include "engine/core/device.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Kelmir::UI {

using Engine::Log;
using Networking::Session::SessionManager;
namespace Models = Networking::DataModels;

namespace {

void ShowLoading() {
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Show();
}

void HideLoading() {
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Hide();
}

// A switch shows the stored value without raising its own handler again.
void Sync(const Engine::Ref<Engine::Toggle>& toggle, bool stored) {
    // In a tap the switch already holds the new value, so this acts only when the session reports
    // something else. When Show calls the handlers, it brings the switch to the stored value; a
    // notifying change here would run the same handler a second time and, for notifications, send
    // a second request.
    if (toggle && toggle->isOn() != stored) toggle->SetIsOnWithoutNotify(stored);
}

// Works on its own copy, byte by byte. The unsigned char parameter matters: std::toupper is
// undefined for negative values, which a plain char can hold for non-ASCII text.
std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

void OpenInBrowser(const std::string& url) {
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) return;
    if (auto* host = Native::HostChannel::Current()) host->OpenURL(url);
}

}  // namespace

void UISettingsPage::OnEnable() {
    UIPageBase::OnEnable();
    auto* controller = MainViewController::Instance;
    // A nonzero id means this page is already subscribed; a second listener would overwrite the
    // id, and the first could then no longer be removed. Without a controller the page stays
    // unsubscribed until it is next enabled.
    if (!controller || profileListener) return;
    Engine::Ref<UISettingsPage> self(this);
    profileListener = controller->OnProfileDataUpdated.AddListener([self] {
        if (self) self->ProfileDataUpdated();
    });
}

void UISettingsPage::OnDisable() {
    UIPageBase::OnDisable();
    if (auto* controller = MainViewController::Instance; controller && profileListener)
        controller->OnProfileDataUpdated.RemoveListener(profileListener);
    // Cleared even when the controller is already gone, since OnEnable takes a nonzero id as a
    // live subscription and would not subscribe again.
    profileListener = 0;
}

// Runs each switch's own handler with its stored value, which writes the value back unchanged,
// sets the switch and repeats the side effects: a stored "sound off" stops playing sounds again,
// for instance.
void UISettingsPage::Show() {
    UIPageBase::Show();
    auto& session = SessionManager::GetInstance();
    // In this order; the last also tells the service, so every visit sends the status.
    OnSoundToggle(session.IsGameSound());
    OnMusicToggle(session.IsGameMusic());
    OnHapticToggle(session.IsHapticOn());
    OnMatchTipsToggle(session.IsMatchTipsOn());
    OnNotificationToggle(session.IsNotificationOn());
    // Draws the profile the session already holds, so the summary does not wait for the fetch on
    // the next line; later data reaches the page through the listener added in OnEnable.
    ProfileDataUpdated();
    if (auto* controller = MainViewController::Instance) controller->FetchProfileDetails();
    if (appversion) appversion->text = "Application Version: " + Engine::Device::AppVersion();
}

void UISettingsPage::OnSoundToggle(bool on) {
    auto& session = SessionManager::GetInstance();
    session.SetIsGameSound(on);
    Sync(soundOnBtn, session.IsGameSound());
    // Sounds already playing stop at once when switched off.
    if (!on) {
        if (auto* audio = Audio::UIAudioManager::Instnace) audio->StopAllSounds();
        if (auto* audio = Ludo::Gameplay::LudoAudioManager::Instnace) audio->StopAllSounds();
    }
}

void UISettingsPage::OnMusicToggle(bool on) {
    auto& session = SessionManager::GetInstance();
    session.SetIsGameMusic(on);
    Sync(musicOnBtn, session.IsGameMusic());
    // Called for on and off alike. The call carries no flag, so the new choice has to be in the
    // session before it.
    if (auto* audio = Audio::UIAudioManager::Instnace) audio->PlayBGMusic();
}

void UISettingsPage::OnHapticToggle(bool on) {
    auto& session = SessionManager::GetInstance();
    session.SetIsHapticOn(on);
    Sync(hapticOnBtn, session.IsHapticOn());
}

void UISettingsPage::OnMatchTipsToggle(bool on) {
    auto& session = SessionManager::GetInstance();
    session.SetIsMatchTipsOn(on);
    Sync(matchTipsOnBtn, session.IsMatchTipsOn());
}

void UISettingsPage::OnNotificationToggle(bool on) {
    auto& session = SessionManager::GetInstance();
    session.SetIsNotificationOn(on);
    Sync(notificationOnBtn, session.IsNotificationOn());
    // Must follow the store above: the request takes its status from the session, not from this
    // handler's argument.
    SendNotificationStatus();
}

void UISettingsPage::SendNotificationStatus() {
    auto* api = Networking::APIManager::Instance;
    // Checked before the loading screen is shown; without a request no callback would come to hide
    // it again.
    if (!api) return;
    ShowLoading();
    Models::NotificationStatusRequest request;
    request.status = SessionManager::GetInstance().IsNotificationOn();
    // The stored choice stays whatever the service answers.
    api->GetNotificationStatus(
        request,
        [](const std::string& body) {
            auto answer = Models::RootResponse<>::FromJson(body);
            Log::Info("GetNotificationStatus : " + (answer ? answer->msg : std::string("unreadable answer")));
            HideLoading();
        },
        [](const std::string& message) {
            Log::Error("GetNotificationStatus failed : " + message);
            HideLoading();
        });
}

void UISettingsPage::ProfileDataUpdated() {
    const auto& profile = SessionManager::GetInstance().VerifyOTPResponse();
    if (!profile) return;
    if (nameText) nameText->text = profile->name;
    if (mobileText) mobileText->text = profile->mobile;
    // The mark shows when there is no KYC record or its status is anything but approved, in any
    // letter case: "approved" hides it, an empty status shows it.
    if (kycPending) kycPending->SetActive(!profile->kyc || Upper(profile->kyc->status) != "APPROVED");
    if (!profileImage) return;
    // Counted before the empty-address case, so that dropping the picture also outdates a download
    // still running. If request 1 is in flight when a profile without a picture arrives, the
    // counter becomes 2, and the answer to 1 no longer matches and cannot replace the placeholder.
    const int request = ++pictureRequest;
    if (profile->profile_pic.empty()) {
        profileImage->sprite = SpriteProvider::EnsureInstance()->DefaultPlaceHolder;
        return;
    }
    Engine::Ref<UISettingsPage> self(this);
    if (auto* downloader = Networking::Utilities::ImageDownloader::GetInstance())
        downloader->LoadImageFromURL(
            profile->profile_pic,
            [self, request](bool ok, Engine::Sprite sprite) {
                // A failed download leaves the sprite that was there. The page and its image are
                // tested again because either may have been destroyed while the download ran.
                if (ok && self && self->profileImage && self->pictureRequest == request)
                    self->profileImage->sprite = std::move(sprite);
            },
            true);
}

void UISettingsPage::OnEditProfileButton() {
    if (auto* controller = MainViewController::Instance) controller->ShowPage(UIPageType::EDITPROFILE);
}

void UISettingsPage::OnKYCButton() {
    if (auto* controller = MainViewController::Instance) controller->ShowPage(UIPageType::KYCDETAILS);
}

// The flag travels as the intent's data and has to stay a bool: UIGameHistoryPage reads it with
// As<bool>, true opening battles and false tournaments. With another type it would keep the tab
// shown last.
void UISettingsPage::OnBattleHistoryButton(bool isBattle) {
    if (auto* controller = MainViewController::Instance)
        controller->ShowPage(UIPageType::GAMEHISTORY, isBattle);
}

void UISettingsPage::OnSupportButton() {
    if (auto* controller = MainViewController::Instance) controller->OnSupportButton();
}

void UISettingsPage::OnSupportInfoButton() {
    if (auto* controller = MainViewController::Instance) controller->ShowPage(UIPageType::SUPPORTINFO);
}

void UISettingsPage::OnFaqButton() {
    if (auto* controller = MainViewController::Instance) controller->ShowPage(UIPageType::FAQ);
}

void UISettingsPage::OnCMSButton() {
    if (auto* controller = MainViewController::Instance)
        controller->ShowPage(UIPageType::CMS, std::string("About"));
}

void UISettingsPage::OnSocialButton(std::string url) {
    OpenInBrowser(url);
}

void UISettingsPage::OnPartnerButton() {
    OpenInBrowser(partnerUrl);
}

// Leaves the session only once the service has confirmed the logout. A refusal, an unreadable
// answer or a failed request is logged, and the player stays logged in on this page.
void UISettingsPage::OnLogoutButton() {
    auto* api = Networking::APIManager::Instance;
    if (!api) return;
    ShowLoading();
    api->Logout(
        [](const std::string& body) {
            HideLoading();
            auto answer = Models::RootResponse<>::FromJson(body);
            // With exceptions turned off, bad JSON gives a discarded value, for which is_object is
            // false. The tests on the next line run in that order so that "data" is looked up only
            // in an object that has it; {"success":true,"data":null} counts as refused.
            auto parsed = nlohmann::json::parse(body, nullptr, false);
            const bool hasData = parsed.is_object() && parsed.contains("data") && parsed["data"].is_object();
            if (!answer || !answer->success || !hasData) {
                Log::Info("Logout refused: " + (answer ? answer->msg : std::string("unreadable answer")));
                return;
            }
            // The session is emptied before the scene changes, so the login scene does not start
            // with the old player's data.
            SessionManager::GetInstance().ClearAll();
            SceneManagement::AppSceneManager::LoadAuthUIScene();
        },
        [](const std::string& message) {
            Log::Error("Logout failed : " + message);
            HideLoading();
        });
}

}  // namespace Kelmir::UI
