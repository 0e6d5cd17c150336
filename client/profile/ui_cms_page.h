// UICMSPage: the information page — about, terms and privacy — on three tabs; the intent names
// the tab to open. The texts are part of the page.
// Thread safety: main thread only.
#pragma once

#include <string>
#include <vector>

#include "client/shell/ui_page_base.h"
#include "engine/ui/toggle.h"

namespace Kelmir::UI {

class UICMSPage : public UIPageBase {
    ENGINE_REFS_EXTENDS(UICMSPage, UIPageBase, toggleButtons, toggleGroup, aboutData, tncData, privacyData)

public:
    std::string cmsType = "About";
    // Each tab is named after its identifier ("About", "Tnc", "Privacy").
    std::vector<Engine::Ref<Engine::Toggle>> toggleButtons;
    Engine::Ref<Engine::ToggleGroup> toggleGroup;
    Engine::Ref<Engine::GameObject> aboutData;
    Engine::Ref<Engine::GameObject> tncData;
    Engine::Ref<Engine::GameObject> privacyData;

    void Show(std::shared_ptr<const UIIntentBase> data) override;
    using UIPageBase::Show;
    void OnBackButton() override;
    void OnToggleChange(const std::string& type);
    void OnSupportButton();
};

}  // namespace Kelmir::UI
