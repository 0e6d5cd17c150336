// UIToast: a short message that slides in, stays three seconds and slides out, on an error,
// success or warning background. A new toast while one shows replaces its text and colour at
// once and restarts the three seconds. It never takes a tap: what it covers stays usable.
// Ownership: one surviving instance (`self`); a later one destroys its object.
// Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/anim/clip_player.h"
#include "engine/core/component.h"
#include "engine/gfx/color.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Kelmir::UI {

class UIToast : public Engine::Component {
    ENGINE_REFS(UIToast, messageTxt, bgImage, anims)

public:
    static constexpr double VisibleSeconds = 3;

    inline static UIToast* self = nullptr;

    Engine::Ref<Engine::Text> messageTxt;
    Engine::Ref<Engine::Image> bgImage;
    Engine::Ref<Engine::ClipPlayer> anims;
    Engine::Gfx::Color ErrorBgColor = Engine::Gfx::Color::Rgb(0xD93A3A);
    Engine::Gfx::Color SuccessBgColor = Engine::Gfx::Color::Rgb(0x1E9E5A);
    Engine::Gfx::Color WarningBgColor = Engine::Gfx::Color::Rgb(0xE08A00);

    static void ShowError(const std::string& message);
    static void ShowSuccess(const std::string& message);
    static void ShowWarning(const std::string& message);

    void Show(const std::string& message);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static void ShowWith(Engine::Gfx::Color color, const std::string& message);
    // The parked position, no text, object inactive.
    void Park();
    Engine::Routine HideTimer();

    Engine::RoutineHandle hideRoutine;
    bool shownOnce = false;
};

}  // namespace Kelmir::UI
