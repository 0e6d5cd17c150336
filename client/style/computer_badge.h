// The tag on a seat the service itself plays. Every screen that names a player (the match
// panels, matchmaking, the result and the history) builds it here, so it reads the same
// everywhere.
// Thread safety: main thread only (a builder or a test).
#pragma once

#include "engine/core/game_object.h"
#include "engine/gfx/geometry.h"

namespace Kelmir::Style {

// The one word a computer-played seat carries on every screen.
inline constexpr const char* ComputerPlayerName = "Computer";

// A small pill saying `ComputerPlayerName`, placed with `anchor` as anchor and pivot; it starts
// hidden, the screen shows it for a computer's seat.
Engine::GameObject* ComputerBadge(Engine::GameObject* parent, Engine::Gfx::Vec2 anchor,
                                  Engine::Gfx::Vec2 position, Engine::Gfx::Vec2 size);

}  // namespace Kelmir::Style
