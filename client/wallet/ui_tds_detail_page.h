// UITdsDetailPage: the tax (TDS) of the financial year so far, from the last wallet fetch:
// deposits, net winnings, tax deducted and tax still to be deducted. It also leads to the KYC
// page, where the PAN the tax is filed under is verified.
// Thread safety: main thread only.
#pragma once

#include "client/shell/ui_page_base.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UITdsDetailPage : public UIPageBase {
    ENGINE_REFS_EXTENDS(UITdsDetailPage, UIPageBase, depositAmount, winningAmount, deductedTdsAmount,
                        pendingTdsAmount)

public:
    Engine::Ref<Engine::Text> depositAmount;
    Engine::Ref<Engine::Text> winningAmount;
    Engine::Ref<Engine::Text> deductedTdsAmount;
    Engine::Ref<Engine::Text> pendingTdsAmount;

    using UIPageBase::Show;
    void Show() override;
    void OnBackButton() override;

    void LoadData();
    void OnKycButton();
};

}  // namespace Kelmir::UI
