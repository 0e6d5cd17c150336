// Transform: the position, scale and rotation of a world-space object (the board and its pawns),
// in world units with y up, relative to the parent's Transform when there is one.
// Thread safety: main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/gfx/geometry.h"

namespace Kelmir::Engine {

class Transform : public Component {
    ENGINE_REFS(Transform)

public:
    Gfx::Vec2 localPosition{};
    float localDepth = 0;  // z; only kept for callers, drawing order comes from sorting
    Gfx::Vec2 localScale{1, 1};
    float localRotation = 0;  // degrees, counter-clockwise

    Transform* ParentTransform() const;
    Gfx::Vec2 Position() const;
    void SetPosition(Gfx::Vec2 world);
    Gfx::Vec2 LossyScale() const;
    float Rotation() const;
};

}  // namespace Kelmir::Engine
