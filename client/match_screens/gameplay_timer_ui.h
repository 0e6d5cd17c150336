// GameplayTimerUI: the game clock of a move-mode match ("mm:ss"). It counts down on its own
// between server updates; at 00:00 it turns red and pulses until a positive time arrives.
// Ownership: a component of the clock object. Thread safety: main thread only.
#pragma once
#include "client/ui_toolkit/oscillate.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/gfx/color.h"
#include "engine/ui/text.h"

namespace Kelmir::Ludo::Gameplay::UI {

class GameplayTimerUI : public Engine::Component {
    ENGINE_REFS(GameplayTimerUI, timerLbl, oscillater)

public:
    Engine::Ref<Engine::Text> timerLbl;
    Engine::Ref<::Oscillate> oscillater;
    // Milliseconds.
    int _remainingTime = 0;
    Engine::Gfx::Color ogColor = Engine::Gfx::Color::White();

    void Show(bool show);
    void UpdateTimer(int remainingTime);

protected:
    void Start() override;
    void Update() override;
};

}  // namespace Kelmir::Ludo::Gameplay::UI
