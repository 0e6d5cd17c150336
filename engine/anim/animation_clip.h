// AnimationClip: a named tween defined by code — a duration and tracks, each a property of an
// object under the animated one (by child path, "" for itself) driven by a curve over 0..1 of
// the clip. Properties reach the interface (RectTransform, Graphic colours, CanvasGroup alpha,
// Image fill) and world objects (Transform). Value type, cheap to share.
//   AnimationClip show{"UIShowToast", 0.25f};
//   show.Track("", AnimProperty::AnchoredPositionY, AnimationCurve::EaseInOut(120, -60));
//   show.Track("", AnimProperty::Alpha, AnimationCurve::Linear(0, 1));
#pragma once

#include <string>
#include <vector>

#include "engine/anim/animation_curve.h"

namespace Kelmir::Engine {

class GameObject;

enum class AnimProperty {
    AnchoredPositionX,
    AnchoredPositionY,
    Width,
    Height,
    PositionX,  // Transform, local
    PositionY,
    Rotation,
    ScaleX,  // localScale of a RectTransform or a Transform
    ScaleY,
    Scale,   // both axes
    Alpha,   // a CanvasGroup's alpha when there is one, else every Graphic's colour alpha
    ColorR,  // every Graphic's colour (and a SpriteRenderer's)
    ColorG,
    ColorB,
    FillAmount,  // Image
    Active       // the object is active while the value is >= 0.5
};

enum class WrapMode { Once, Loop, PingPong, ClampForever };

struct AnimationTrack {
    std::string path;
    AnimProperty property = AnimProperty::Alpha;
    AnimationCurve curve;
};

class AnimationClip {
public:
    AnimationClip() = default;
    AnimationClip(std::string name, float duration, WrapMode wrap = WrapMode::Once)
        : name(std::move(name)), duration(duration), wrapMode(wrap) {}

    std::string name;
    float duration = 1;  // seconds
    WrapMode wrapMode = WrapMode::Once;
    std::vector<AnimationTrack> tracks;

    AnimationClip& Track(std::string path, AnimProperty property, AnimationCurve curve);
    // Applies every track at clip time `seconds` (wrapped as the clip's mode says) to `root`.
    void SampleAt(GameObject& root, float seconds) const;
    // Applies every track at normalised time 0..1.
    void SampleNormalized(GameObject& root, float t) const;
    // Normalised time for `seconds` played.
    float NormalizedTime(float seconds) const;
    bool Loops() const { return wrapMode == WrapMode::Loop || wrapMode == WrapMode::PingPong; }
};

// Sets one animatable property of an object (used by clips; usable alone).
void ApplyAnimProperty(GameObject& object, AnimProperty property, float value);

}  // namespace Kelmir::Engine
