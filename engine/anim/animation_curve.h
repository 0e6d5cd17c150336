// AnimationCurve: a value over time through keyframes, cubic Hermite between keys (tangents in
// value per unit time), clamped outside the first and last key. Clip tracks sample their curves
// over normalised time 0..1. Value type; thread safety: none needed.
#pragma once

#include <vector>

namespace Kelmir::Engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Constant(float value);
    static AnimationCurve Linear(float from, float to);
    static AnimationCurve EaseInOut(float from, float to);
    // Keys at (time, value) pairs joined by straight lines.
    static AnimationCurve Piecewise(std::vector<std::pair<float, float>> points);

    float Evaluate(float time) const;
    const std::vector<Keyframe>& Keys() const { return keys; }
    void AddKey(Keyframe key);
    bool Empty() const { return keys.empty(); }

private:
    std::vector<Keyframe> keys;
};

}  // namespace Kelmir::Engine
