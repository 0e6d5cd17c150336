// The sign-in scene's controller.
#include "client/shell/auth_view_controller.h"

#include "engine/core/game_object.h"

namespace Kelmir::UI {

void AuthViewController::Awake() {
    if (Instance && Instance != this) {
        Engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    registered = true;
    UIViewController::Awake();
}

void AuthViewController::OnDestroy() {
    if (registered && Instance == this) Instance = nullptr;
}

}  // namespace Kelmir::UI
