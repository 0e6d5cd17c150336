// The update page's layout.
#include "client/onboarding/app_update_page_layout.h"

#include "client/style/onboarding_style.h"
#include "client/style/style.h"

namespace Kelmir::UI {

AppUpdatePage* BuildAppUpdatePage(Engine::GameObject* parent) {
    using namespace OnboardingStyle;
    using Engine::UiFactory;
    auto* root = PageRoot(parent, "AppUpdatePage");
    Title(root, 200, "A new version is ready");
    auto* page = root->AddComponent<AppUpdatePage>();

    auto* offer = CardPanel(root, "UpdatePopup", 460, 460);
    auto* heading = Label(offer, "Heading", "Update available", 48, 38, Ink);
    heading->bold = true;
    auto* body = Label(offer, "Body", "Update the app to get the latest games, fixes and offers.", 110, 28);
    body->rectTransform()->sizeDelta = {608, 90};
    Engine::BindClick(*PrimaryButton(offer, "UpdateButton", "Update Now", 236), page,
                      &AppUpdatePage::OnUpdateButton, "AppUpdatePage.OnUpdateButton");
    auto* later = UiFactory::CreateButton(offer, "LaterButton", "Later", Card);
    UiFactory::Rect(later->gameObject())->Place({0.5f, 1}, {0, -348}, {608, 88});
    if (auto* label = later->GetComponentInChildren<Engine::Text>()) label->color = Purple;
    Engine::BindClick(*later, page, &AppUpdatePage::OnLaterButton, "AppUpdatePage.OnLaterButton");

    auto* download = CardPanel(root, "DownloadPopup", 460, 440);
    Label(download, "Heading", "Downloading update", 48, 36, Ink)->bold = true;
    auto* slider = UiFactory::CreateSlider(download, "DownloadProgress");
    UiFactory::Rect(slider->gameObject())->Place({0.5f, 1}, {0, -140}, {560, 32});
    slider->interactable = false;
    auto* percent = Label(download, "ProgressText", "0 %", 200, 32, Ink);
    percent->alignment = Engine::TextAnchor::MiddleCenter;
    auto* error = Label(download, "ErrorText", "", 250, 26, Style::Palette::Error);
    error->rectTransform()->sizeDelta = {608, 80};
    error->alignment = Engine::TextAnchor::MiddleCenter;
    auto* retry = PrimaryButton(download, "RetryButton", "Retry", 330);
    Engine::BindClick(*retry, page, &AppUpdatePage::OnRetryButton, "AppUpdatePage.OnRetryButton");

    auto* install = CardPanel(root, "InstallPopup", 460, 360);
    Label(install, "Heading", "Update downloaded", 48, 36, Ink)->bold = true;
    auto* status = Label(install, "InstallStatusText", "", 110, 26);
    status->rectTransform()->sizeDelta = {608, 60};
    status->alignment = Engine::TextAnchor::MiddleCenter;
    auto* installButton = PrimaryButton(install, "InstallButton", "Install", 220);
    Engine::BindClick(*installButton, page, &AppUpdatePage::OnInstallButton, "AppUpdatePage.OnInstallButton");

    page->laterButton = later->gameObject();
    page->updatePopup = offer;
    page->downloadPopup = download;
    page->installPopup = install;
    page->downloadProgress = slider;
    page->progressText = percent;
    page->errorText = error;
    page->retryButton = retry->gameObject();
    page->installButton = installButton;
    page->installStatusText = status;
    retry->gameObject()->SetActive(false);
    download->SetActive(false);
    install->SetActive(false);
    return page;
}

}  // namespace Kelmir::UI
