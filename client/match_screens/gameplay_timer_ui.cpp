// The game clock.
#include "client/match_screens/gameplay_timer_ui.h"

#include <cstdio>

#include "engine/core/clock.h"
#include "engine/core/game_object.h"

namespace Kelmir::Ludo::Gameplay::UI {

// Keeps a countdown in milliseconds, which each frame draws as minutes and seconds and then
// reduces. A time passed in from outside replaces the count, and a positive one also undoes the
// alarm that Update raises at zero.
void GameplayTimerUI::Show(bool show) {
    gameObject()->SetActive(show);
}

void GameplayTimerUI::UpdateTimer(int remainingTime) {
    _remainingTime = remainingTime;
    if (_remainingTime > 0) {
        if (timerLbl) timerLbl->color = ogColor;
        if (oscillater) oscillater->Stop();
    }
}

void GameplayTimerUI::Start() {
    if (timerLbl) ogColor = timerLbl->color;
    _remainingTime = 100000;
}

void GameplayTimerUI::Update() {
    int minutes = _remainingTime / 60000;
    // For 100000 ms, minutes is 1 and seconds is 100 - 60 = 40, shown as "01:40".
    int seconds = _remainingTime / 1000 - minutes * 60;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
    if (timerLbl) timerLbl->SetText(text);
    if (_remainingTime <= 0) {
        _remainingTime = 0;
        // The isPlaying check raises the alarm once instead of on each frame spent at zero.
        if (oscillater && !oscillater->isPlaying) {
            oscillater->Play(false);
            if (timerLbl) timerLbl->color = Engine::Gfx::Color{1, 0, 0, 1};
        }
        return;
    }
    _remainingTime -= static_cast<int>(Engine::Time::DeltaTime() * 1000.0f);
}

}  // namespace Kelmir::Ludo::Gameplay::UI
