// AppUpdatePage: the offer, the checked download, the hand-off to the installer and its answer.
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
#include "common/digest.h"
#include "engine/core/device.h"
#include "engine/core/log.h"

namespace Kelmir::UI {

using Engine::Log;
using Networking::Session::SessionManager;

namespace {

// A package may take a while on a slow line; this only stops a transfer that has stalled for good.
constexpr double DownloadTimeoutSeconds = 30 * 60;

// Used for the log, where fractions are welcome: "%g" drops trailing zeros, so 0.5 gives "50" and
// 0.125 gives "12.5".
std::string Percent(float p) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(p) * 100.0);
    return text;
}

// The update can be put off while the installed version is still on the service's list of
// supported ones. Without init data there is no such list, and the update counts as forced.
bool IsOptionalUpdate() {
    const auto& init = SessionManager::GetInstance().InitData();
    if (!init) return false;
    std::string version = Engine::Device::AppVersion();
    for (const auto& v : init->supported_versions)
        if (v == version) return true;
    return false;
}

void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

std::string AppUpdatePage::ProgressText(float progress) {
    // nearbyint follows the default rounding mode: to nearest, ties to even.
    double percent = std::nearbyint(static_cast<double>(progress) * 100.0);
    return std::to_string(static_cast<long long>(percent)) + " %";
}

// Puts the page back to the plain offer, whatever an earlier visit left behind. The progress
// display is not touched here, since DownloadApk resets it before each transfer.
void AppUpdatePage::Show() {
    UIPageBase::Show();
    appPath = (Engine::Device::DataPath() / "apk.apk").string();
    forcedUpdate = !IsOptionalUpdate();
    // A forced update has no Later button.
    SetActive(laterButton, !forcedUpdate);
    SetActive(updatePopup, true);
    SetActive(downloadPopup, false);
    SetActive(installPopup, false);
    SetActive(retryButton, false);
    if (errorText) errorText->SetText("");
    SetInstallWaiting(false, "");
}

void AppUpdatePage::Hide() {
    // Left with Back or Later: nothing goes on in the background.
    AbortDownload();
    // Attempts are numbered from 1, so with 0 here neither a late answer from the host nor a
    // running WatchInstall matches any more.
    installAttempt = 0;
    UIPageBase::Hide();
}

void AppUpdatePage::OnLaterButton() {
    if (AuthViewController::Instance) AuthViewController::Instance->HideTopPage();
}

void AppUpdatePage::OnUpdateButton() {
    const auto& config = SessionManager::GetInstance().AppConfig();
    // An app from the store is updated there: the store page opens, the loading screen stays up
    // and nothing is downloaded by this page.
    if (config && config->IsPlayApp()) {
        if (auto* host = Native::HostChannel::Current()) host->OpenURL(storePageUrl);
        if (UILoadingScreen::Instance) UILoadingScreen::Instance->Show();
        return;
    }
    SetActive(updatePopup, false);
    SetActive(downloadPopup, true);
    SetActive(installPopup, false);
    DownloadApk();
}

// Takes the same way as the download branch of OnUpdateButton. DownloadApk itself clears the old
// error and hides the Retry button.
void AppUpdatePage::OnRetryButton() {
    SetActive(updatePopup, false);
    SetActive(downloadPopup, true);
    SetActive(installPopup, false);
    DownloadApk();
}

void AppUpdatePage::OnInstallButton() {
    if (installAttempt) return;  // the host has not answered the last tap yet
    SetInstallWaiting(true, "Installing the update...");
    // The counter is not reset between taps, so each attempt has its own number. If attempt 1
    // times out and the user taps again, a late answer to 1 does not match attempt 2 and is
    // dropped.
    const int attempt = ++installCount;
    // Both fields are set before the host is called, so that even an immediate answer finds its
    // attempt.
    installAttempt = attempt;
    installAnswered = false;
    Engine::Ref<AppUpdatePage> self(this);
    Native::NativePlatformCommunicator::InstallApk(appPath, expectedPackageSha256,
                                                   [self, attempt](const Native::InstallApkResponse& answer) {
                                                       if (self && self->installAttempt == attempt)
                                                           self->OnInstallAnswer(answer);
                                                   });
    // If the answer is already in by now, the routine finds that out after its wait and ends
    // without a message.
    StartRoutine(WatchInstall(attempt));
}

// The attempt is passed by value, so the routine judges the tap it was started for even when a
// newer one has begun meanwhile.
Engine::Routine AppUpdatePage::WatchInstall(int attempt) {
    co_await Engine::WaitForSeconds(InstallAnswerSeconds);
    // Once the host has answered, the system's installer may wait on the user as long as it likes.
    if (installAttempt != attempt || installAnswered) co_return;
    // A host that never answers must not leave the page frozen.
    Log::Error("InstallApk : no answer from the host");
    // Ending the attempt lets the user tap again and makes the callback ignore an answer that
    // comes after all.
    installAttempt = 0;
    SetInstallWaiting(false, "The installer did not answer. Please try again.");
}

void AppUpdatePage::OnInstallAnswer(const Native::InstallApkResponse& answer) {
    // Any answer stops the timeout in WatchInstall. One that is neither a refusal nor "INSTALLED"
    // leaves the attempt open, so a further answer to the same tap still gets through.
    installAnswered = true;
    if (answer.Refused()) {
        installAttempt = 0;
        // A package that was refused is not kept: Retry downloads it again.
        std::error_code ec;
        // The overload with an error code does not throw, and a file that is already gone is no
        // error.
        std::filesystem::remove(appPath, ec);
        SetInstallWaiting(false, "");
        ShowFailure(answer.message.empty() ? std::string("The update could not be installed.")
                                           : answer.message);
        return;
    }
    if (answer.status == "INSTALLED") installAttempt = 0;
    // Installing (the system's installer may ask the user) or installed: the button stays off.
    SetInstallWaiting(true, answer.message);
}

void AppUpdatePage::SetInstallWaiting(bool waiting, const std::string& status) {
    if (installButton) installButton->interactable = !waiting;
    if (installStatusText) installStatusText->SetText(status);
}

// The error text and Retry are shown with the download popup, so a refused installation also leads
// back there and not to the install popup.
void AppUpdatePage::ShowFailure(const std::string& why) {
    SetActive(updatePopup, false);
    SetActive(downloadPopup, true);
    SetActive(installPopup, false);
    if (errorText) errorText->SetText(why);
    SetActive(retryButton, true);
}

// Can be called at any time and more than once, as Hide() and OnDestroy() do: 0 stands for no
// request. Clearing `isDownload` also ends the ShowProgress loop at its next turn.
void AppUpdatePage::AbortDownload() {
    if (request) Engine::Net::WebRequests::Abort(request);
    request = 0;
    isDownload = false;
}

void AppUpdatePage::DownloadApk() {
    if (isDownload) return;  // one download at a time
    std::error_code ec;
    // Show() normally sets the path; this covers a download started before it did.
    if (appPath.empty()) appPath = (Engine::Device::DataPath() / "apk.apk").string();
    // The old package goes first, so a failed transfer does not leave an earlier file in its
    // place.
    if (std::filesystem::exists(appPath, ec)) std::filesystem::remove(appPath, ec);
    SetActive(retryButton, false);
    if (errorText) errorText->SetText("");
    progress = 0;
    if (downloadProgress) downloadProgress->SetValue(0);
    if (progressText) progressText->SetText(ProgressText(0));
    // This is tested before the request is made, because OnDownloaded could accept no package
    // without a hash to compare with.
    if (expectedPackageSha256.empty()) {
        // Nothing to check a package against: none is fetched.
        Log::Error("The service published no SHA-256 for the update package");
        ShowFailure("This update cannot be verified just now. Please try again later.");
        return;
    }
    const auto& init = SessionManager::GetInstance().InitData();
    std::string url = init ? init->apk_url : std::string();
    Engine::Ref<AppUpdatePage> self(this);
    // The progress callback just stores the fraction; ShowProgress brings it to the screen at its
    // own pace. Both callbacks test the page first, as it may be gone before the transfer is.
    request = Engine::Net::WebRequests::Get(
        url, {}, DownloadTimeoutSeconds,
        [self](float fraction) {
            if (self) self->progress = fraction;
        },
        [self](const Engine::Net::WebResponse& response) {
            if (self) self->OnDownloaded(response);
        });
    // Must be set before the routine starts, since ShowProgress runs only as long as it is true.
    isDownload = true;
    Log::Info("Trying the app download");
    StartRoutine(ShowProgress());
}

// Refreshes the display ten times a second, however often the transfer reports. The loop may stop
// short of the end, so OnDownloaded sets the full bar itself.
Engine::Routine AppUpdatePage::ShowProgress() {
    while (isDownload) {
        Log::Info("Downloading : " + Percent(progress) + "%");
        if (downloadProgress) downloadProgress->SetValue(progress);
        if (progressText) progressText->SetText(ProgressText(progress));
        co_await Engine::WaitForSeconds(0.1);
    }
}

void AppUpdatePage::OnDownloaded(const Engine::Net::WebResponse& response) {
    // The transfer is over whatever its outcome, and clearing both fields first lets Retry start a
    // new one after any of the failures below.
    isDownload = false;
    request = 0;
    if (!response.Succeeded()) {
        Log::Error("Error loading");
        const std::string message = "Something went wrong, Kindly check internet connection and retry.";
        UIToast::ShowError(message);
        ShowFailure(message);
        return;
    }
    // Downloaded code is never handed to the installer unchecked.
    std::string digest = Digest::Sha256Hex(response.body);
    // The texts are compared exactly, so the expected hash must use the same letter case as
    // Sha256Hex. An empty digest counts as a mismatch.
    if (digest.empty() || digest != expectedPackageSha256) {
        Log::Error("The downloaded package does not match its published SHA-256; it was discarded");
        const std::string message = "The downloaded update could not be verified, Kindly retry.";
        UIToast::ShowError(message);
        ShowFailure(message);
        return;
    }
    Log::Info("app downloaded : " + appPath);
    {
        // The block closes the file before the install popup can offer it.
        std::ofstream out(appPath, std::ios::binary | std::ios::trunc);
        out.write(response.body.data(), static_cast<std::streamsize>(response.body.size()));
        if (!out) {
            Log::Error("Cannot write " + appPath);
            const std::string message = "The update could not be saved on this device, Kindly retry.";
            UIToast::ShowError(message);
            ShowFailure(message);
            return;
        }
    }
    if (downloadProgress) downloadProgress->SetValue(1);
    if (progressText) progressText->SetText(ProgressText(1));
    // Clears the status of an earlier attempt and makes the Install button usable for the new
    // package.
    SetInstallWaiting(false, "");
    SetActive(updatePopup, false);
    SetActive(downloadPopup, false);
    SetActive(installPopup, true);
}

void AppUpdatePage::OnDestroy() {
    // The transfer is stopped while the page is still whole, before the base class takes it down.
    AbortDownload();
    UIPageBase::OnDestroy();
}

}  // namespace Kelmir::UI
