// World-space labels.
#include "engine/ui/world_text.h"

#include <cmath>

#include "engine/ui/transform.h"

namespace Kelmir::Engine {

WorldText::WorldText() {
    fontSize = 0.3f;
    raycastTarget = false;
}

Gfx::Vec2 WorldText::WorldCentre() const {
    auto* t = GetComponent<Transform>();
    return t ? t->Position() : Gfx::Vec2{};
}

Gfx::Vec2 WorldText::WorldSize() const {
    auto* t = GetComponent<Transform>();
    Gfx::Vec2 s = t ? t->LossyScale() : Gfx::Vec2{1, 1};
    return {size.x * s.x, size.y * s.y};
}

void WorldText::DrawWorld(UiPainter& painter, const Gfx::OrthoCamera& view) {
    auto* t = GetComponent<Transform>();
    const float scale = t ? std::abs(t->LossyScale().y) : 1.0f;
    // The layout works in canvas units: the world font size as this camera shows it.
    SetLayoutScale(view.UnitsToCanvas() * scale);
    DrawUi(painter, view.WorldBoxToCanvas(WorldCentre(), WorldSize()), 1);
}

}  // namespace Kelmir::Engine
