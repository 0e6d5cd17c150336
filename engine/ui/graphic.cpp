// Graphic basics.
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace Kelmir::Engine {

// Looks the component up on each call; nothing is cached between calls.
RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

}  // namespace Kelmir::Engine
