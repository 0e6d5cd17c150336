// The countdown label.
#include "client/ui_toolkit/timer_ui.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/clock.h"
#include "engine/core/game_object.h"

namespace Kelmir::UI::Helpers {

void TimerUI::Show(bool show) {
    if (gameObject()) gameObject()->SetActive(show);
}

std::string TimerUI::Format(int milliseconds) {
    const int ms = std::max(0, milliseconds);
    const int minutes = ms / 60000;
    const int seconds = ms / 1000 - minutes * 60;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", minutes, seconds);
    return buffer;
}

void TimerUI::Update() {
    if (timerLbl) timerLbl->SetText(Format(_remainingTime));
    // The last frame can overshoot; the count stops at zero rather than going below it.
    if (_remainingTime > 0)
        _remainingTime = std::max(0, _remainingTime - static_cast<int>(Engine::Time::DeltaTime() * 1000));
    else
        _remainingTime = 0;
}

}  // namespace Kelmir::UI::Helpers
