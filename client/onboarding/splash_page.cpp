// SplashPage: the start sequence, the version rule and the stored-login check.
#include "client/onboarding/splash_page.h"

#include <nlohmann/json.hpp>

#include "client/backend/api_manager.h"
#include "client/backend/data_models/root_response.h"
#include "client/backend/profile_status.h"
#include "client/backend/session_manager.h"
#include "client/host/native_platform_communicator.h"
#include "client/onboarding/app_update_page.h"
#include "client/onboarding/login_routing.h"
#include "client/shell/app_scene_manager.h"
#include "client/shell/auth_view_controller.h"
#include "client/shell/generic_popup.h"
#include "client/shell/ui_loading_screen.h"
#include "client/shell/ui_toast.h"
#include "client/style/onboarding_style.h"
#include "client/ui_toolkit/string_extension.h"
#include "client/ui_toolkit/tick_clock.h"
#include "engine/core/app.h"
#include "engine/core/clock.h"
#include "engine/core/device.h"
#include "engine/core/log.h"
#include "engine/json/json_record.h"
#include "engine/net/web_request.h"

namespace Kelmir::UI {

using Engine::Log;
using Extensions::TickClock;
using Networking::APIManager;
using Networking::Session::ProfileStatus;
using Networking::Session::SessionManager;
namespace Models = Networking::DataModels;

namespace {

// Runs start-up as a chain of callbacks: Prepare asks the host for its configuration, then for
// device details and location, and sends the init request, whose answer OnInitAnswer turns into
// one of three ways on. A due update opens the update page, a stored token goes to ValidateLogin,
// and otherwise the Get Started button appears. The steps hand their results on through
// SessionManager, so the later ones read what the earlier ones stored there. Callbacks that touch
// the page hold a Ref and test it first, because an answer can come after the page is gone.
std::string Seconds() {
    return std::to_string(Engine::Time::UnscaledTime());
}

void HideLoading() {
    if (UILoadingScreen::Instance) UILoadingScreen::Instance->Hide();
}

void ShowPage(UIPageType type) {
    if (AuthViewController::Instance) AuthViewController::Instance->ShowPage(type);
}

}  // namespace

// Sets the waiting state, with the loader visible and the button hidden. OnInitAnswer swaps the
// two once there is neither a due update nor a stored token.
void SplashPage::Start() {
    UIPageBase::Start();
    HideLoading();
    Engine::Application::SetTargetFrameRate(60);
    if (GetStartedButton) GetStartedButton->SetActive(false);
    if (LoaderObject) LoaderObject->SetActive(true);
    if (LoaderText) LoaderText->SetText("Loading...");
}

void SplashPage::Show() {
    UIPageBase::Show();
    Prepare();
}

void SplashPage::RefreshData() {
    UIPageBase::RefreshData();
    Prepare();
}

void SplashPage::OnGetStarted() {
    ShowPage(UIPageType::LOGIN);
}

void SplashPage::Prepare() {
    Engine::Ref<SplashPage> self(this);
    Native::NativePlatformCommunicator::GetBaseConfig([self](std::shared_ptr<Models::BaseConfigData> config) {
        if (!self) return;
        Log::Error("UISplashPage : baseConfig : " + (config ? config->ToJson() : std::string("null")) + " " +
                   Seconds());
        if (config) {
            SessionManager::GetInstance().SetAppConfig(config);
            if (APIManager::Instance) APIManager::Instance->SetBaseConfig();
        }
        if (self->LoaderText) self->LoaderText->SetText("Fetching location...");
        Native::NativePlatformCommunicator::GetDeviceDetails(
            [](std::shared_ptr<Models::DeviceDetails> details) {
                SessionManager::GetInstance().SetDeviceDetails(std::move(details));
            });
        Native::NativePlatformCommunicator::GetUserLocation(
            [self](std::shared_ptr<Models::UserLocationData> location) {
                Log::Error("UISplashPage : State : " + (location ? location->state : std::string()) + " " +
                           Seconds());
                SessionManager::GetInstance().SetUserLocation(std::move(location));
                if (self && self->LoaderText) self->LoaderText->SetText("Verifying device...");
            });
        if (!APIManager::Instance) {
            Log::Error("UISplashPage : no REST client");
            return;
        }
        APIManager::Instance->GetInit(
            [self](const std::string& text) {
                if (self) self->OnInitAnswer(text);
            },
            [self](const std::string& message) {
                if (!self) return;
                Log::Error("UISplashPage : init failed : " + message);
                // A certificate that fails verification is no lost network: nothing was sent, and
                // the player should know the connection was refused as unsafe.
                UIToast::ShowError(
                    Engine::Net::WebResponse::IsCertificateRejection(message)
                        ? "Secure connection refused: the service's certificate could not be "
                          "verified."
                        : "Something went wrong kindly check internet connection and relaunch the "
                          "app.");
                HideLoading();
            });
    });
}

// The update rule is applied before the token is looked at, so a stored login is not validated
// while an update is due. An answer that does not parse, reports no success or carries no data
// ends the sequence here with a toast, and the button stays hidden.
void SplashPage::OnInitAnswer(const std::string& text) {
    auto response = Models::RootResponse<Models::InitData>::FromJson(text);
    if (!response || !response->success || !response->data) {
        UIToast::ShowError("Something went wrong kindly relaunch the app.");
        HideLoading();
        return;
    }
    // This moves the data out of the response, so from here on it is read through `data` alone.
    auto data = std::make_shared<Models::InitData>(std::move(*response->data));
    SessionManager::GetInstance().SetInitData(data);
    // The package digest travels beside the package address; the update page checks it.
    AppUpdatePage::expectedPackageSha256.clear();
    // The digest is read from the raw JSON, and only a string under data.apk_sha256 is accepted.
    // If it is absent or of another type, the value stays cleared, so a digest from an earlier
    // answer cannot be left over. This has to happen before the update page is shown.
    if (auto raw = Engine::Json::Parse(text)) {
        auto it = raw->find("data");
        if (it != raw->end() && it->is_object()) {
            auto digest = it->find("apk_sha256");
            if (digest != it->end() && digest->is_string()) AppUpdatePage::expectedPackageSha256 = *digest;
        }
    }
    if (isAppUpdateRequired(*data)) {
        ShowPage(UIPageType::APPUPDATE);
        return;
    }
    if (!SessionManager::GetInstance().AuthToken().empty()) {
        ValidateLogin();
        return;
    }
    if (GetStartedButton) GetStartedButton->SetActive(true);
    if (LoaderObject) LoaderObject->SetActive(false);
}

// Versions are compared as text, not by order. With cur_ver "2.1.0" and "2.0.0" listed as
// supported, an installed "2.0.0" gives Optional 25 hours after the last prompt but None at
// exactly 24, as the comparison is strict. An installed "2.2.0" that is not listed is Forced,
// although its number is higher. An empty list forces every version except cur_ver.
SplashPage::UpdateDue SplashPage::CheckVersion(const Models::InitData& data, const std::string& version,
                                               Clock::time_point lastPrompt, Clock::time_point now) {
    if (Extensions::StringExtension::EqualsIgnoreCase(data.cur_ver, version)) return UpdateDue::None;
    for (const auto& supported : data.supported_versions) {
        // Letter case counts here, unlike in the cur_ver test: a listed "2.0.0-RC" does not match
        // an installed "2.0.0-rc".
        if (supported != version) continue;
        return now - lastPrompt > std::chrono::hours(24) ? UpdateDue::Optional : UpdateDue::None;
    }
    return UpdateDue::Forced;
}

bool SplashPage::isAppUpdateRequired(const Models::InitData& data) {
    auto& session = SessionManager::GetInstance();
    auto now = Clock::now();
    UpdateDue due =
        CheckVersion(data, Engine::Device::AppVersion(), session.LastOptionalUpdatePromptedAt(), now);
    // The time is stored when the update is offered, not when the user reacts to it. If the same
    // init data arrives again an hour later, the result is None and the sequence goes on to the
    // login step. A forced update leaves the time alone and is reported on each call.
    if (due == UpdateDue::Optional) session.SetLastOptionalUpdatePromptedAt(now);
    return due != UpdateDue::None;
}

void SplashPage::ValidateLogin() {
    auto& session = SessionManager::GetInstance();
    Models::ValidateLoginRequest request;
    if (const auto& device = session.DeviceDetails()) {
        request.brand = device->deviceName();
        request.udid = device->udid;
        request.fcm_token = device->fcm_token;
    }
    request.platform = "android";
    if (const auto& location = session.LocationData()) {
        request.state = location->state;
        request.latitude = location->latitude;
        request.longitude = location->longitude;
    }
    long long sentAt = TickClock::Now();
    Log::Error("ValidateLogin:" + std::to_string(sentAt));
    if (!APIManager::Instance) return;
    Engine::Ref<SplashPage> self(this);
    APIManager::Instance->ValidateLogin(
        request,
        [self, sentAt](const std::string& text) {
            long long now = TickClock::Now();
            Log::Error("ValidateLogin:" + std::to_string(now));
            Log::Error("ValidateLogin:" + std::to_string((now - sentAt) / TickClock::TicksPerMillisecond));
            Log::Error("ValidateLogin :  " + Seconds());
            auto response = Models::RootResponse<Models::VerifyOTPResponse>::FromJson(text);
            HideLoading();
            if (!self) return;
            if (!response || !response->success || !response->data) {
                ShowPage(UIPageType::LOGIN);
                return;
            }
            auto data = std::make_shared<Models::VerifyOTPResponse>(std::move(*response->data));
            LoginRouting::Accept(data, true, [self, data] {
                if (self) self->processLogin(data);
            });
        },
        [self](const std::string& message) {
            HideLoading();
            if (!self) return;
            Log::Error("ValidateLogin failed: " + message);
            if (Popup::GenericPopup::Instance) {
                if (auto* popup = Popup::GenericPopup::Instance->Build(
                        "Error",
                        Engine::Net::WebResponse::IsCertificateRejection(message)
                            ? "Secure connection refused: the service's certificate could not be verified."
                            : "Something went wrong kindly check internet connection and relaunch the app.",
                        false))
                    popup->SetYesButton("Okay", nullptr)->ShowPopup(true);
            }
        });
}

void SplashPage::processLogin(const std::shared_ptr<Models::VerifyOTPResponse>& data) {
    LoginRouting::Route(data, true);
}

SplashPage* SplashPage::Create(Engine::GameObject* parent) {
    using namespace OnboardingStyle;
    using Engine::UiFactory;
    auto* root = PageRoot(parent, "SplashPage");
    Title(root, 360, "Play. Win. Repeat.");

    // Four pawns in the seat colours above the title.
    const unsigned colours[] = {0xE53935, 0x43A047, 0xFDD835, 0x1E88E5};
    for (int i = 0; i < 4; ++i) {
        auto* pawn =
            UiFactory::CreateImage(root, "Pawn" + std::to_string(i), Engine::Gfx::Color::Rgb(colours[i]));
        pawn->type = Engine::ImageType::Rounded;
        pawn->cornerRadius = 36;
        pawn->raycastTarget = false;
        // The four centres fall at x -132, -44, 44 and 132, symmetric about the middle, with 16
        // between neighbours of width 72. The corner radius of 36 is half that width, which makes
        // each pawn a circle.
        pawn->rectTransform()->Place({0.5f, 1}, {-132.0f + 88.0f * static_cast<float>(i), -230}, {72, 72});
    }

    auto* loader = UiFactory::CreateObject(root, "LoaderObject");
    UiFactory::Rect(loader)->Place({0.5f, 0}, {0, 220}, {600, 140});
    auto* track = UiFactory::CreateImage(loader, "Track", Engine::Gfx::Color{1, 1, 1, 0.25f});
    track->type = Engine::ImageType::Rounded;
    track->cornerRadius = 8;
    track->rectTransform()->Place({0.5f, 1}, {0, -20}, {420, 16});
    auto* fill = UiFactory::CreateImage(loader, "Fill", Gold);
    fill->type = Engine::ImageType::Rounded;
    fill->cornerRadius = 8;
    // With its centre at -105 and a width of 210, the fill runs from -210 to 0 and so covers the
    // left half of the 420 wide track.
    fill->rectTransform()->Place({0.5f, 1}, {-105, -20}, {210, 16});
    auto* caption = UiFactory::CreateText(loader, "LoaderText", "Loading...", 30, Card);
    caption->alignment = Engine::TextAnchor::MiddleCenter;
    caption->rectTransform()->Place({0.5f, 1}, {0, -60}, {600, 56});

    auto* getStarted = PrimaryButton(root, "GetStartedButton", "Get Started", 0);
    // The button takes nearly the same place as the loader, 200 against 220 above the bottom edge,
    // so the two should not be active together.
    UiFactory::Rect(getStarted->gameObject())->Place({0.5f, 0}, {0, 200}, {560, 104});

    auto* page = root->AddComponent<SplashPage>();
    page->LoaderObject = loader;
    page->LoaderText = caption;
    page->GetStartedButton = getStarted->gameObject();
    Engine::BindClick(*getStarted, page, &SplashPage::OnGetStarted, "SplashPage.OnGetStarted");
    return page;
}

}  // namespace Kelmir::UI
