// UIVerifyPanPage: a page about verifying a PAN with only a way back and a way to support. No
// page of this client opens it by code; a banner or notification may name it.
// Thread safety: main thread only.
#pragma once

#include "client/shell/ui_page_base.h"

namespace Kelmir::UI {

class UIVerifyPanPage : public UIPageBase {
    ENGINE_REFS_EXTENDS(UIVerifyPanPage, UIPageBase)

public:
    void OnBackButton() override;
    void OnSupportButton();
};

}  // namespace Kelmir::UI
