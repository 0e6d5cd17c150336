// TimerUI: a label counting down minutes and seconds ("01:05") on the frame clock.
// Ownership: a component of a layout object. Thread safety: main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace Kelmir::UI::Helpers {

class TimerUI : public Engine::Component {
    ENGINE_REFS(TimerUI, timerLbl)

public:
    Engine::Ref<Engine::Text> timerLbl;
    // Milliseconds left.
    int _remainingTime = 0;

    void Show(bool show);
    void UpdateTimer(int remainingTime) { _remainingTime = remainingTime; }

    // "mm:ss" of a number of milliseconds (never below "00:00").
    static std::string Format(int milliseconds);

protected:
    void Start() override { _remainingTime = 60000; }
    void Update() override;
};

}  // namespace Kelmir::UI::Helpers
