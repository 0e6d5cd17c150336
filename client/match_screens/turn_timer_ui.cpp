// The turn countdown.
#include "client/match_screens/turn_timer_ui.h"

#include <cmath>
#include <string>

#include "client/match_screens/match_feedback.h"
#include "engine/core/clock.h"
#include "engine/core/game_object.h"

namespace Kelmir::Ludo::Gameplay::UI {

// Runs a countdown in milliseconds: Show and UpdateTimer set remaining and total time together,
// and Update lowers the first and redraws label and ring. A remaining time of zero means idle.
void TurnTimerUI::Show(bool show, float remainingTime) {
    _remainingTime = remainingTime;
    _totalTime = remainingTime;
    gameObject()->SetActive(show);
}

void TurnTimerUI::UpdateTimer(float remainingTime) {
    _remainingTime = remainingTime;
    _totalTime = remainingTime;
}

void TurnTimerUI::Start() {
    Show(false, 0);
}

void TurnTimerUI::Update() {
    if (_remainingTime == 0) return;
    // Cuts to whole seconds: 4999 ms shows 4.
    if (timerLbl)
        timerLbl->SetText(std::to_string(static_cast<long long>(std::trunc(_remainingTime / 1000))));
    // Below zero the turn is over, and the time returns to the idle value.
    if (_remainingTime < 0) {
        if (timerImage) timerImage->fillAmount = 0;
        _remainingTime = 0;
        gameObject()->SetActive(false);
        return;
    }
    _remainingTime -= static_cast<float>(static_cast<long long>(Engine::Time::DeltaTime() * 1000.0f));
    // 7500 of 15000 ms fills half the ring; a zero total would divide by zero.
    if (timerImage && _totalTime != 0) timerImage->fillAmount = _remainingTime / _totalTime;
    if (_remainingTime < 5000) PlaySound(AudioClipType::TIMERENDING, false);
}

}  // namespace Kelmir::Ludo::Gameplay::UI
