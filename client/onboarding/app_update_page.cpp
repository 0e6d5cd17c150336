// AppUpdatePage: the offer, the checked download and the hand-off to the installer.
#include "client/onboarding/app_update_page.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "client/backend/session_manager.h"
#include "client/host/host_channel.h"
#include "client/host/native_platform_communicator.h"
#include "client/shell/auth_view_controller.h"
#include "client/shell/ui_loading_screen.h"
#include "client/shell/ui_toast.h"
#include "client/style/onboarding_style.h"
#include "common/digest.h"
#include "engine/core/device.h"
#include "engine/core/log.h"

namespace Kelmir::UI {

using Engine::Log;
using Networking::Session::SessionManager;

namespace {

// A package may take a while on a slow line; this only stops a transfer that has stalled for good.
constexpr double DownloadTimeoutSeconds = 30 * 60;

// For the log: unlike ProgressText it keeps decimals, so 0.125 gives "12.5".
std::string Percent(float p) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(p) * 100.0);
    return text;
}

// The update is optional while the running version is still in the service's list of supported
// versions. Without init data it counts as forced, which hides the "Later" button.
bool IsOptionalUpdate() {
    const auto& init = SessionManager::GetInstance().InitData();
    if (!init) return false;
    std::string version = Engine::Device::AppVersion();
    for (const auto& v : init->supported_versions)
        if (v == version) return true;
    return false;
}

// Lets the popups be switched without a null test at each call.
void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

std::string AppUpdatePage::ProgressText(float progress) {
    // nearbyint follows the default rounding mode: to nearest, ties to even.
    double percent = std::nearbyint(static_cast<double>(progress) * 100.0);
    // Shows the rounding at halves: 0.125 is 12.5 and gives "12 %", 0.375 is 37.5 and gives "38
    // %".
    return std::to_string(static_cast<long long>(percent)) + " %";
}

void AppUpdatePage::Show() {
    UIPageBase::Show();
    // The path is static and set again on every Show; DownloadApk fills it in too if it runs
    // first.
    appPath = (Engine::Device::DataPath() / "apk.apk").string();
    SetActive(laterButton, IsOptionalUpdate());
    // The three popups are steps of one flow, offer, download and install, with one visible at a
    // time. Show goes back to the offer.
    SetActive(updatePopup, true);
    SetActive(downloadPopup, false);
    SetActive(installPopup, false);
}

void AppUpdatePage::OnLaterButton() {
    if (AuthViewController::Instance) AuthViewController::Instance->HideTopPage();
}

void AppUpdatePage::OnUpdateButton() {
    const auto& config = SessionManager::GetInstance().AppConfig();
    // The store build leaves the update to the store: it opens the page, puts up the loading
    // screen and returns before any download. Without a config the package is downloaded here.
    if (config && config->IsPlayApp()) {
        if (auto* host = Native::HostChannel::Current()) host->OpenURL(storePageUrl);
        if (UILoadingScreen::Instance) UILoadingScreen::Instance->Show();
        return;
    }
    // The progress popup is up before the transfer starts, since ShowProgress draws into it.
    SetActive(updatePopup, false);
    SetActive(downloadPopup, true);
    SetActive(installPopup, false);
    DownloadApk();
}

void AppUpdatePage::OnInstallButton() {
    Native::NativePlatformCommunicator::InstallApk(appPath);
}

void AppUpdatePage::DownloadApk() {
    if (isDownload) return;  // one download at a time
    std::error_code ec;
    if (appPath.empty()) appPath = (Engine::Device::DataPath() / "apk.apk").string();
    // Clears out an earlier package first, so that it does not linger under the path the installer
    // is given. The error code overloads keep a file system failure from throwing.
    if (std::filesystem::exists(appPath, ec)) std::filesystem::remove(appPath, ec);
    const auto& init = SessionManager::GetInstance().InitData();
    std::string url = init ? init->apk_url : std::string();
    progress = 0;
    // Both callbacks may run after the page is gone. They hold a Ref and test it before touching
    // the page.
    Engine::Ref<AppUpdatePage> self(this);
    request = Engine::Net::WebRequests::Get(
        url, {}, DownloadTimeoutSeconds,
        [self](float fraction) {
            if (self) self->progress = fraction;
        },
        [self](const Engine::Net::WebResponse& response) {
            if (self) self->OnDownloaded(response);
        });
    // Must be set before the routine starts: its loop runs while the flag holds and would
    // otherwise end at once.
    isDownload = true;
    Log::Info("Trying the app download");
    StartRoutine(ShowProgress());
}

// Polls the fraction stored by the progress callback ten times a second, instead of redrawing on
// every network report. It has no stop call; clearing isDownload ends it at the next check.
Engine::Routine AppUpdatePage::ShowProgress() {
    while (isDownload) {
        Log::Info("Downloading : " + Percent(progress) + "%");
        if (downloadProgress) downloadProgress->SetValue(progress);
        if (progressText) progressText->SetText(ProgressText(progress));
        co_await Engine::WaitForSeconds(0.1);
    }
}

void AppUpdatePage::OnDownloaded(const Engine::Net::WebResponse& response) {
    // Cleared before any of the exits below, so that the progress routine ends and a later
    // DownloadApk is accepted even after a failure.
    isDownload = false;
    request = 0;
    if (!response.Succeeded()) {
        Log::Error("Error loading");
        UIToast::ShowError("Something went wrong, Kindly check internet connection and retry.");
        return;
    }
    // Downloaded code is never handed to the installer unchecked.
    std::string digest = Digest::Sha256Hex(response.body);
    // An empty published hash refuses the package instead of skipping the check. The texts are
    // compared exactly, so the published hash has to be in the same letter case as Sha256Hex
    // returns. The check runs on the body in memory, before anything reaches the disk.
    if (expectedPackageSha256.empty() || digest.empty() || digest != expectedPackageSha256) {
        Log::Error("The downloaded package does not match its published SHA-256; it was discarded");
        UIToast::ShowError("The downloaded update could not be verified, Kindly retry.");
        return;
    }
    Log::Info("app downloaded : " + appPath);
    {
        // The enclosing block closes the file before the install popup appears, so the installer
        // does not get a path that is still open for writing. Truncating drops the bytes of any
        // longer old file.
        std::ofstream out(appPath, std::ios::binary | std::ios::trunc);
        out.write(response.body.data(), static_cast<std::streamsize>(response.body.size()));
        if (!out) {
            Log::Error("Cannot write " + appPath);
            UIToast::ShowError("Something went wrong, Kindly check internet connection and retry.");
            return;
        }
    }
    // The routine may have stopped short of the last fraction, so the full bar is set here.
    if (downloadProgress) downloadProgress->SetValue(1);
    if (progressText) progressText->SetText(ProgressText(1));
    SetActive(updatePopup, false);
    SetActive(downloadPopup, false);
    SetActive(installPopup, true);
}

void AppUpdatePage::OnDestroy() {
    // Zero means no request is running; OnDownloaded resets the id, so a finished transfer is not
    // aborted.
    if (request) Engine::Net::WebRequests::Abort(request);
    request = 0;
    // Own clean-up comes first, then the base class's.
    UIPageBase::OnDestroy();
}

// Builds the page with its three popups and returns the component on the page's root. The
// component is created before the buttons because their listeners refer to it.
AppUpdatePage* AppUpdatePage::Create(Engine::GameObject* parent) {
    using namespace OnboardingStyle;
    using Engine::UiFactory;
    auto* root = PageRoot(parent, "AppUpdatePage");
    Title(root, 200, "A new version is ready");
    auto* page = root->AddComponent<AppUpdatePage>();
    Engine::Ref<AppUpdatePage> ref(page);
    // Ties a button to a page method. The listener keeps a Ref instead of a bare pointer, so a
    // click after the page is destroyed does nothing.
    auto bind = [ref](Engine::Button* button, void (AppUpdatePage::*method)(), const char* name) {
        button->onClick.AddListener(
            [ref, method] {
                if (ref) (ref.get()->*method)();
            },
            name);
    };

    auto* offer = CardPanel(root, "UpdatePopup", 460, 460);
    auto* heading = Label(offer, "Heading", "Update available", 48, 38, Ink);
    heading->bold = true;
    auto* body = Label(offer, "Body", "Update the app to get the latest games, fixes and offers.", 110, 28);
    body->rectTransform()->sizeDelta = {608, 90};
    bind(PrimaryButton(offer, "UpdateButton", "Update Now", 236), &AppUpdatePage::OnUpdateButton,
         "AppUpdatePage.OnUpdateButton");
    auto* later = UiFactory::CreateButton(offer, "LaterButton", "Later", Card);
    UiFactory::Rect(later->gameObject())->Place({0.5f, 1}, {0, -348}, {608, 88});
    if (auto* label = later->GetComponentInChildren<Engine::Text>()) label->color = Purple;
    bind(later, &AppUpdatePage::OnLaterButton, "AppUpdatePage.OnLaterButton");

    auto* download = CardPanel(root, "DownloadPopup", 460, 320);
    Label(download, "Heading", "Downloading update", 48, 36, Ink)->bold = true;
    auto* slider = UiFactory::CreateSlider(download, "DownloadProgress");
    UiFactory::Rect(slider->gameObject())->Place({0.5f, 1}, {0, -140}, {560, 32});
    // The slider serves as a progress bar, so the user must not be able to drag it.
    slider->interactable = false;
    auto* percent = Label(download, "ProgressText", "0 %", 200, 32, Ink);
    percent->alignment = Engine::TextAnchor::MiddleCenter;

    auto* install = CardPanel(root, "InstallPopup", 460, 320);
    Label(install, "Heading", "Update downloaded", 48, 36, Ink)->bold = true;
    bind(PrimaryButton(install, "InstallButton", "Install", 180), &AppUpdatePage::OnInstallButton,
         "AppUpdatePage.OnInstallButton");

    // Show and the download steps work through these references, and SetActive skips any that are
    // unset.
    page->laterButton = later->gameObject();
    page->updatePopup = offer;
    page->downloadPopup = download;
    page->installPopup = install;
    page->downloadProgress = slider;
    page->progressText = percent;
    // A new page starts on the offer; whether "Later" appears is settled in Show.
    download->SetActive(false);
    install->SetActive(false);
    return page;
}

}  // namespace Kelmir::UI
