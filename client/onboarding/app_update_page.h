// AppUpdatePage: offers a forced or optional update. On the Play-store build it sends the user
// to the store page; otherwise it downloads the package from the init data's address, shows the
// progress, checks the package against the SHA-256 the service publishes beside the address
// (a package that does not match is refused and never written), and hands the file to the host
// for installation. Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "client/shell/ui_page_base.h"
#include "engine/net/web_request.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class AppUpdatePage : public UIPageBase {
    ENGINE_REFS_EXTENDS(AppUpdatePage, UIPageBase, laterButton, updatePopup, downloadPopup, installPopup,
                        downloadProgress, progressText)

public:
    // Build setting: the app's page in the store.
    inline static std::string storePageUrl = "https://play.google.com/store/apps/details?id=com.kelmir.ludo";
    // Where the package goes: the data folder + "/apk.apk".
    inline static std::string appPath;
    // Lower-case hex SHA-256 of the package, from the init data ("" when the service sent none).
    inline static std::string expectedPackageSha256;

    Engine::Ref<Engine::GameObject> laterButton;
    Engine::Ref<Engine::GameObject> updatePopup;
    Engine::Ref<Engine::GameObject> downloadPopup;
    Engine::Ref<Engine::GameObject> installPopup;
    Engine::Ref<Engine::Slider> downloadProgress;
    Engine::Ref<Engine::Text> progressText;
    bool isDownload = false;

    void Show() override;
    void OnLaterButton();
    void OnUpdateButton();
    void OnInstallButton();
    void DownloadApk();

    // "{0} %" with p x 100 rounded to the nearest whole number, halves to the even one.
    static std::string ProgressText(float progress);

    static AppUpdatePage* Create(Engine::GameObject* parent);

protected:
    void OnDestroy() override;

private:
    Engine::Routine ShowProgress();
    void OnDownloaded(const Engine::Net::WebResponse& response);
    float progress = 0;
    Engine::Net::WebRequestId request = 0;
};

}  // namespace Kelmir::UI
