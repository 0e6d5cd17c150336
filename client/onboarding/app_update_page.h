// AppUpdatePage: offers a forced or optional update. On the Play-store build it sends the user
// to the store page; otherwise it downloads the package from the init data's address, shows the
// progress, checks the package against the SHA-256 the service publishes beside the address
// (a package that does not match is refused and never written), and hands the file and that
// digest to the host, which checks it again and answers what it did. A failed download or a
// refused install says why, with Retry. The back key leaves an optional update as Later does;
// a forced one cannot be left. Thread safety: main thread only.
#pragma once

#include <string>

#include "client/host/install_apk_response.h"
#include "client/shell/ui_page_base.h"
#include "engine/net/web_request.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class AppUpdatePage : public UIPageBase {
    ENGINE_REFS_EXTENDS(AppUpdatePage, UIPageBase, laterButton, updatePopup, downloadPopup, installPopup,
                        downloadProgress, progressText, errorText, retryButton, installButton,
                        installStatusText)

public:
    // Build setting: the app's page in the store.
    inline static std::string storePageUrl = "https://play.google.com/store/apps/details?id=com.kelmir.ludo";
    // Where the package goes: the data folder + "/apk.apk".
    inline static std::string appPath;
    // Lower-case hex SHA-256 of the package, from the init data ("" when the service sent none).
    inline static std::string expectedPackageSha256;
    // How long the host may take to first answer an install before the button is offered again.
    static constexpr double InstallAnswerSeconds = 30;

    Engine::Ref<Engine::GameObject> laterButton;
    Engine::Ref<Engine::GameObject> updatePopup;
    Engine::Ref<Engine::GameObject> downloadPopup;
    Engine::Ref<Engine::GameObject> installPopup;
    Engine::Ref<Engine::Slider> downloadProgress;
    Engine::Ref<Engine::Text> progressText;
    // On the download panel: why the download or the install failed, and the way to try again.
    Engine::Ref<Engine::Text> errorText;
    Engine::Ref<Engine::GameObject> retryButton;
    // On the install panel: the button, and what the host said it is doing.
    Engine::Ref<Engine::Button> installButton;
    Engine::Ref<Engine::Text> installStatusText;
    bool isDownload = false;

    void Show() override;
    void Hide() override;
    bool CanGoBack() const override { return !forcedUpdate; }
    void OnLaterButton();
    void OnUpdateButton();
    void OnRetryButton();
    void OnInstallButton();
    void DownloadApk();

    // "{0} %" with p x 100 rounded to the nearest whole number, halves to the even one.
    static std::string ProgressText(float progress);

protected:
    void OnDestroy() override;

private:
    Engine::Routine ShowProgress();
    Engine::Routine WatchInstall(int attempt);
    void OnDownloaded(const Engine::Net::WebResponse& response);
    void OnInstallAnswer(const Native::InstallApkResponse& answer);
    // The download panel with the reason and the Retry button.
    void ShowFailure(const std::string& why);
    void SetInstallWaiting(bool waiting, const std::string& status);
    void AbortDownload();
    float progress = 0;
    bool forcedUpdate = false;
    int installAttempt = 0;  // the install whose answer is awaited (0: none)
    int installCount = 0;
    bool installAnswered = false;  // the awaited install has had its first answer
    Engine::Net::WebRequestId request = 0;
};

}  // namespace Kelmir::UI
