// Clip sampling and the animatable properties.
#include "engine/anim/animation_clip.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/transform.h"

namespace Kelmir::Engine {

// Turns a time into property values on a tree of game objects. SampleAt maps seconds to a position
// in the clip by its wrap mode, SampleNormalized evaluates each track's curve there, and
// ApplyAnimProperty writes the result to the target's components. The clip keeps no playback
// position, so the caller supplies the time on each sample. Tracks apply in the order Track added
// them; if two drive the same property of one object, the later one wins.
AnimationClip& AnimationClip::Track(std::string path, AnimProperty property, AnimationCurve curve) {
    tracks.push_back({std::move(path), property, std::move(curve)});
    return *this;
}

float AnimationClip::NormalizedTime(float seconds) const {
    // A clip without length counts as finished, which also avoids dividing by zero.
    if (duration <= 0) return 1;
    float t = seconds / duration;
    switch (wrapMode) {
        case WrapMode::Loop:
            // With a duration of 2, second 5 gives 2.5 and so 0.5. Exactly at the end the result
            // is 0, the start of the next round.
            return t - std::floor(t);
        case WrapMode::PingPong: {
            // A round trip is two lengths: with a duration of 2, second 3 gives 1.5, which is 0.5
            // on the way back.
            float m = std::fmod(t, 2.0f);
            return m <= 1 ? m : 2 - m;
        }
        default:
            return std::clamp(t, 0.0f, 1.0f);
    }
}

void AnimationClip::SampleAt(GameObject& root, float seconds) const {
    SampleNormalized(root, NormalizedTime(seconds));
}

void AnimationClip::SampleNormalized(GameObject& root, float t) const {
    for (const auto& track : tracks) {
        // Looked up anew on each sample; a path that finds nothing is skipped and the other tracks
        // still apply.
        GameObject* target = track.path.empty() ? &root : root.Find(track.path);
        if (target) ApplyAnimProperty(*target, track.property, track.curve.Evaluate(t));
    }
}

void ApplyAnimProperty(GameObject& object, AnimProperty property, float value) {
    // Either may be null; a property whose component is absent has no effect.
    auto* rt = object.GetComponent<RectTransform>();
    auto* tr = object.GetComponent<Transform>();
    // Reaches the colours on this object only, not those of its children.
    auto graphics = [&](auto&& fn) {
        for (auto* g : object.GetComponents<Graphic>()) fn(g->color);
        for (auto* s : object.GetComponents<SpriteRenderer>()) fn(s->color);
    };
    switch (property) {
        case AnimProperty::AnchoredPositionX:
            if (rt) rt->anchoredPosition.x = value;
            break;
        case AnimProperty::AnchoredPositionY:
            if (rt) rt->anchoredPosition.y = value;
            break;
        case AnimProperty::Width:
            if (rt) rt->SetWidth(value);
            break;
        case AnimProperty::Height:
            if (rt) rt->SetHeight(value);
            break;
        case AnimProperty::PositionX:
            if (tr) tr->localPosition.x = value;
            break;
        case AnimProperty::PositionY:
            if (tr) tr->localPosition.y = value;
            break;
        case AnimProperty::Rotation:
            if (tr) tr->localRotation = value;
            break;
        case AnimProperty::ScaleX:
            if (rt) rt->localScale.x = value;
            if (tr) tr->localScale.x = value;
            break;
        case AnimProperty::ScaleY:
            if (rt) rt->localScale.y = value;
            if (tr) tr->localScale.y = value;
            break;
        case AnimProperty::Scale:
            if (rt) rt->localScale = {value, value};
            if (tr) tr->localScale = {value, value};
            break;
        case AnimProperty::Alpha:
            // A CanvasGroup takes the value alone, leaving the graphics' own alpha as it was;
            // without one, each graphic's colour is changed.
            if (auto* group = object.GetComponent<CanvasGroup>())
                group->alpha = value;
            else
                graphics([&](Gfx::Color& c) { c.a = value; });
            break;
        case AnimProperty::ColorR:
            graphics([&](Gfx::Color& c) { c.r = value; });
            break;
        case AnimProperty::ColorG:
            graphics([&](Gfx::Color& c) { c.g = value; });
            break;
        case AnimProperty::ColorB:
            graphics([&](Gfx::Color& c) { c.b = value; });
            break;
        case AnimProperty::FillAmount:
            for (auto* img : object.GetComponents<Image>()) img->fillAmount = value;
            break;
        case AnimProperty::Active:
            // The curve value becomes a switch at 0.5, so 0.49 is off. SetActive is called only on
            // a change, not on every sample.
            if (object.ActiveSelf() != (value >= 0.5f)) object.SetActive(value >= 0.5f);
            break;
    }
}

}  // namespace Kelmir::Engine
