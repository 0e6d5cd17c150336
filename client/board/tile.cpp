// A board place's world position.
#include "client/board/tile.h"

#include "engine/ui/transform.h"

namespace Kelmir::Ludo::Gameplay {

Engine::Gfx::Vec2 Tile::GetPosition() const {
    auto* transform = GetComponent<Engine::Transform>();
    return transform ? transform->Position() : Engine::Gfx::Vec2{};
}

}  // namespace Kelmir::Ludo::Gameplay
