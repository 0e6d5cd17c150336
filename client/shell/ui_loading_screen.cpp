// The shared loading screen.
#include "client/shell/ui_loading_screen.h"

#include "client/ui_toolkit/scene_instance.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"

namespace Kelmir::UI {

using Engine::Log;

// Registers one shared screen and raises or hides it on request. Awake claims the instance first,
// and a rejected duplicate stops there; the winner may then hide itself.
void UILoadingScreen::Awake() {
    if (!Extensions::ClaimSceneInstance(Instance, this)) return;
    if (hideOnAwake) gameObject()->SetActive(false);
}

void UILoadingScreen::OnDestroy() {
    Extensions::ReleaseSceneInstance(Instance, this);
}

// The parents count too: an active screen under an inactive parent is not visible.
bool UILoadingScreen::IsVisible() {
    return Instance && Instance->gameObject() && Instance->gameObject()->ActiveInHierarchy();
}

void UILoadingScreen::Show() {
    Log::Error("UILoadingScreen Show");
    Show("Loading...");
}

void UILoadingScreen::Show(const std::string& info) {
    if (LoadingText) LoadingText->text = info;
    gameObject()->SetActive(true);
    // As the last sibling it is drawn over the others.
    gameObject()->SetAsLastSibling();
}

void UILoadingScreen::Hide() {
    Log::Error("UILoadingScreen Hide");
    gameObject()->SetActive(false);
}

}  // namespace Kelmir::UI
