// The scale pulse.
#include "client/ui_toolkit/oscillate.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/transform.h"

using Kelmir::Engine::Gfx::Vec2;

void Oscillate::Play(bool once) {
    curveTime = 0;
    playOnce = once;
    isPlaying = true;
}

void Oscillate::Stop() {
    isPlaying = false;
    SetScale(initScale);
    curveTime = 0;
}

Vec2 Oscillate::Scale() const {
    // RectTransform comes before Transform here and in SetScale, so both work on the same
    // component.
    if (auto* rect = GetComponent<Kelmir::Engine::RectTransform>()) return rect->localScale;
    if (auto* transform = GetComponent<Kelmir::Engine::Transform>()) return transform->localScale;
    return {1, 1};
}

void Oscillate::SetScale(Vec2 scale) {
    if (auto* rect = GetComponent<Kelmir::Engine::RectTransform>())
        rect->localScale = scale;
    else if (auto* transform = GetComponent<Kelmir::Engine::Transform>())
        transform->localScale = scale;
}

void Oscillate::Update() {
    if (!isPlaying) return;
    const float dt = Kelmir::Engine::Time::DeltaTime();
    // The curve's value is an offset from the initial scale: with magnitude 0.2 and a value of 0.5
    // the target is 1.1 times initScale.
    const float factor = 1 + magnitude * curve.Evaluate(curveTime);
    const Vec2 target{initScale.x * factor, initScale.y * factor};
    const Vec2 scale = Scale();
    // Closes part of the gap each frame, 20% at a dt of 0.02. From 0.1 seconds up the clamp holds
    // it at 1, so a long frame lands on the target instead of overshooting.
    SetScale(scale + (target - scale) * std::clamp(10 * dt, 0.0f, 1.0f));
    // At frequency 1 a pass over the curve takes 10 seconds, at 5 it takes 2.
    curveTime += frequency * dt * 0.1f;
    if (curveTime >= 1) {
        if (playOnce)
            isPlaying = false;
        else
            curveTime = 0;
    }
}
