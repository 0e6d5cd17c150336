// World transforms along the parent chain.
#include "engine/ui/transform.h"

#include <cmath>

#include "engine/core/game_object.h"

namespace Kelmir::Engine {

namespace {
// Converts between local and world space by walking up the parents, with nothing cached.
// ParentTransform looks only at the direct parent, so a parent without a Transform ends the chain.
// Scales multiply and rotations add along it. Position and SetPosition are inverses and must
// change together.
Gfx::Vec2 Rotate(Gfx::Vec2 v, float degrees) {
    float r = degrees * 3.14159265f / 180.0f;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

Transform* Transform::ParentTransform() const {
    GameObject* o = gameObject();
    return o && o->Parent() ? o->Parent()->GetComponent<Transform>() : nullptr;
}

Gfx::Vec2 Transform::LossyScale() const {
    Gfx::Vec2 s = localScale;
    for (Transform* p = ParentTransform(); p; p = p->ParentTransform())
        s = {s.x * p->localScale.x, s.y * p->localScale.y};
    return s;
}

float Transform::Rotation() const {
    float r = localRotation;
    for (Transform* p = ParentTransform(); p; p = p->ParentTransform()) r += p->localRotation;
    return r;
}

Gfx::Vec2 Transform::Position() const {
    Transform* p = ParentTransform();
    if (!p) return localPosition;
    Gfx::Vec2 ps = p->LossyScale();
    // Scale comes before rotation. With a parent at {10, 0}, scale 2 and rotation 90, a local {1,
    // 0} becomes {2, 0}, then {0, 2}, and ends at {10, 2}.
    return p->Position() + Rotate({localPosition.x * ps.x, localPosition.y * ps.y}, p->Rotation());
}

void Transform::SetPosition(Gfx::Vec2 world) {
    Transform* p = ParentTransform();
    if (!p) {
        localPosition = world;
        return;
    }
    Gfx::Vec2 ps = p->LossyScale();
    // Undoes Position in reverse: offset, rotation, then scale. World {10, 2} under that same
    // parent returns to {1, 0}.
    Gfx::Vec2 local = Rotate(world - p->Position(), -p->Rotation());
    // An axis with zero scale cannot be inverted, so its local coordinate becomes 0.
    localPosition = {ps.x != 0 ? local.x / ps.x : 0, ps.y != 0 ? local.y / ps.y : 0};
}

}  // namespace Kelmir::Engine
