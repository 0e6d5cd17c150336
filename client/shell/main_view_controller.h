// MainViewController: the page controller of the lobby scene ("Main"). Besides the page stack it
// owns the bottom tab bar (shown on the five tab pages, hidden elsewhere), opens pages named by
// the service (banners, notifications), and refreshes the wallet and the profile for every page,
// announcing the results as events that pages follow while they are enabled.
// Ownership: one instance (`Instance`); a later one destroys its object.
// Thread safety: main thread only; REST answers arrive on it.
#pragma once

#include <string>

#include "client/shell/ui_bottom_tabbar.h"
#include "client/shell/ui_view_controller.h"
#include "engine/core/event.h"

namespace Kelmir::UI {

class MainViewController : public UIViewController {
    ENGINE_REFS_EXTENDS(MainViewController, UIViewController, tabbar)

public:
    inline static MainViewController* Instance = nullptr;

    Engine::Ref<UIBottomTabbar> tabbar;
    Engine::Event<> OnWalletDataUpdated;
    Engine::Event<> OnProfileDataUpdated;

    void SetDefaultPage() override { ShowPage(UIPageType::HOME); }
    void OnActivePageChanged(UIPageType pageType) override;

    void FetchWalletData();
    // A refused or failed refresh sends the app back to the splash page.
    void FetchProfileDetails();
    void OnSupportButton() { ShowPage(UIPageType::SUPPORT); }
    // Opens the page a server action names: a page type by name or number (with a battle id or a
    // game id where the page takes one), or "URL" with an address for the browser.
    void LaunchPageByActionAndData(const std::string& action, const std::string& action_data);

    // The tab of a tab page (0..4), or -1.
    static int TabIndexOf(UIPageType pageType);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
};

}  // namespace Kelmir::UI
