// The shared toast.
#include "client/shell/ui_toast.h"

#include "client/ui_toolkit/scene_instance.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"

namespace Kelmir::UI {

using Engine::Log;

void UIToast::Awake() {
    if (!Extensions::ClaimSceneInstance(self, this)) return;
    // The toast only tells: taps go through it to what it covers (a header's back button).
    auto* group = GetComponent<Engine::CanvasGroup>();
    if (!group) group = gameObject()->AddComponent<Engine::CanvasGroup>();
    group->blocksRaycasts = false;
    // Parked and hidden as soon as it exists, so that the frame before its start never shows it.
    Park();
}

void UIToast::Park() {
    if (anims) anims->Play("UIToastHidden");
    if (messageTxt) messageTxt->text.clear();
    gameObject()->SetActive(false);
}

void UIToast::OnDestroy() {
    Extensions::ReleaseSceneInstance(self, this);
}

void UIToast::Start() {
    // A toast shown before the first frame is left alone rather than parked over it.
    if (shownOnce) return;
    Park();
}

void UIToast::ShowWith(Engine::Gfx::Color color, const std::string& message) {
    if (!self) {
        Log::Warning("UIToast : no toast to show \"" + message + "\"");
        return;
    }
    if (self->bgImage) self->bgImage->color = color;
    self->Show(message);
}

void UIToast::ShowError(const std::string& message) {
    // `self` is tested before its colour is read; without it the colour goes unused, because
    // ShowWith returns early.
    ShowWith(self ? self->ErrorBgColor : Engine::Gfx::Color{}, message);
}

void UIToast::ShowSuccess(const std::string& message) {
    ShowWith(self ? self->SuccessBgColor : Engine::Gfx::Color{}, message);
}

void UIToast::ShowWarning(const std::string& message) {
    ShowWith(self ? self->WarningBgColor : Engine::Gfx::Color{}, message);
}

void UIToast::Show(const std::string& message) {
    shownOnce = true;
    // Otherwise the old timer would slide out a message shown at 2 s already at 3 s, not 5 s.
    if (hideRoutine) StopRoutine(hideRoutine);
    if (messageTxt) messageTxt->text = message;
    gameObject()->SetActive(true);
    gameObject()->SetAsLastSibling();
    if (anims) anims->Play("UIShowToast");
    hideRoutine = StartRoutine(HideTimer());
}

Engine::Routine UIToast::HideTimer() {
    co_await Engine::WaitForSeconds(VisibleSeconds);
    // The object stays active with its text; the next toast replaces it.
    if (anims) anims->Play("UIHideToast");
}

}  // namespace Kelmir::UI
