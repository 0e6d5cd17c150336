// Oscillate: makes an object's scale pulse along a curve, once or over and over (the match timer
// when it runs out). Works on a RectTransform, else on a Transform.
// Ownership: a component of a layout object. Thread safety: main thread only.
#pragma once

#include "engine/anim/animation_curve.h"
#include "engine/core/component.h"
#include "engine/gfx/geometry.h"

class Oscillate : public Kelmir::Engine::Component {
    ENGINE_REFS(Oscillate)

public:
    Kelmir::Engine::AnimationCurve curve =
        Kelmir::Engine::AnimationCurve::Piecewise({{0, 0}, {0.5f, 1}, {1, 0}});
    float frequency = 10;
    float magnitude = 0.15f;
    float curveTime = 0;
    bool isPlaying = false;
    bool playOnce = false;
    // The local scale taken on start.
    Kelmir::Engine::Gfx::Vec2 initScale{1, 1};

    void Play(bool once);
    void Stop();
    void UpdateFrequency(float freq) { frequency = freq; }

    Kelmir::Engine::Gfx::Vec2 Scale() const;

protected:
    void Start() override { initScale = Scale(); }
    void Update() override;

private:
    void SetScale(Kelmir::Engine::Gfx::Vec2 scale);
};
