// Internal helpers shared by the painter, the event system and the layout: walking the loaded
// scenes' objects in hierarchy order. Thread safety: main thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/gfx/canvas_transform.h"

namespace Kelmir::Engine::Detail {

// Root objects of every frame scene, in order.
inline std::vector<GameObject*> FrameRoots() {
    std::vector<GameObject*> out;
    for (Scene* s : SceneManager::ScenesInFrameOrder())
        for (GameObject* r : s->RootObjects()) out.push_back(r);
    return out;
}

// The whole screen in canvas units: the rectangle of an object without a RectTransform.
inline Gfx::Rect ScreenRect() {
    Gfx::Vec2 size = Gfx::CanvasTransform::Current().CanvasSize();
    return {0, 0, size.x, size.y};
}

// Pre-order walk of active objects; `visit` returns false to skip an object's children.
inline void WalkActive(GameObject* object, const std::function<bool(GameObject*)>& visit) {
    if (!object || !object->ActiveSelf() || object->IsDestroying()) return;
    if (!visit(object)) return;
    for (int i = 0; i < object->ChildCount(); ++i) WalkActive(object->Child(i), visit);
}

}  // namespace Kelmir::Engine::Detail
