// The sign-in scene's controller.
#include "client/shell/auth_view_controller.h"

#include "client/ui_toolkit/scene_instance.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI {

// The base set-up runs only for the instance that wins the claim; a duplicate leaves before it.
void AuthViewController::Awake() {
    if (!Extensions::ClaimSceneInstance(Instance, this)) return;
    UIViewController::Awake();
}

void AuthViewController::OnDestroy() {
    Extensions::ReleaseSceneInstance(Instance, this);
}

}  // namespace Kelmir::UI
