// Keyframe curves: Hermite segments, clamped at both ends.
#include "engine/anim/animation_curve.h"

#include <algorithm>

namespace Kelmir::Engine {

// Builds keyframe curves and evaluates them at a time. Each factory hands its keys to the
// constructor, whose stable sort puts them in time order, and AddKey inserts at the sorted place,
// so Evaluate can rely on a binary search.
AnimationCurve::AnimationCurve(std::vector<Keyframe> k) : keys(std::move(k)) {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Constant(float value) {
    return AnimationCurve({{0, value, 0, 0}, {1, value, 0, 0}});
}

AnimationCurve AnimationCurve::Linear(float from, float to) {
    float slope = to - from;
    return AnimationCurve({{0, from, slope, slope}, {1, to, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float from, float to) {
    return AnimationCurve({{0, from, 0, 0}, {1, to, 0, 0}});
}

// Each key takes the slope of the segment on its side, which makes the Hermite form a straight
// line. Points (0,0), (0.5,1), (1,1) give the middle key an inTangent of 2 and an outTangent of 0.
AnimationCurve AnimationCurve::Piecewise(std::vector<std::pair<float, float>> points) {
    std::sort(points.begin(), points.end());
    std::vector<Keyframe> k;
    for (size_t i = 0; i < points.size(); ++i) {
        Keyframe key{points[i].first, points[i].second, 0, 0};
        if (i > 0) {
            float dt = points[i].first - points[i - 1].first;
            key.inTangent = dt > 0 ? (points[i].second - points[i - 1].second) / dt : 0;
        }
        if (i + 1 < points.size()) {
            float dt = points[i + 1].first - points[i].first;
            key.outTangent = dt > 0 ? (points[i + 1].second - points[i].second) / dt : 0;
        }
        k.push_back(key);
    }
    return AnimationCurve(std::move(k));
}

void AnimationCurve::AddKey(Keyframe key) {
    // A key whose time is already present goes after the existing ones, the same order the stable
    // sort keeps.
    auto at = std::upper_bound(keys.begin(), keys.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    keys.insert(at, key);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // For a finite time the returns above leave only times strictly inside the key range, so hi
    // has a key before it and is not end().
    auto hi = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *hi;
    const Keyframe& a = *(hi - 1);
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float t = (time - a.time) / dt;
    float t2 = t * t, t3 = t2 * t;
    float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
    // Tangents are per unit of time while t runs 0..1 over the segment, hence the factor dt.
    // EaseInOut(120, -60) at 0.25 gives 0.84375 * 120 + 0.15625 * -60 = 91.875.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace Kelmir::Engine
