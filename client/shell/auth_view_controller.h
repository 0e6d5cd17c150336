// AuthViewController: the page controller of the sign-in scene ("Init"); its root page is the
// splash page. Ownership: one instance (`Instance`); a later one destroys its object.
// Thread safety: main thread only.
#pragma once

#include "client/shell/ui_view_controller.h"

namespace Kelmir::UI {

class AuthViewController : public UIViewController {
    ENGINE_REFS_EXTENDS(AuthViewController, UIViewController)

public:
    inline static AuthViewController* Instance = nullptr;

    void SetDefaultPage() override { ShowPage(UIPageType::SPLASH); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
};

}  // namespace Kelmir::UI
