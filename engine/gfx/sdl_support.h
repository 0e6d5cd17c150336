// Internal: one-time initialisation of the SDL libraries the drawing layer uses, and RWops helpers.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace Kelmir::Engine::Gfx::Detail {

// SDL_image with PNG and JPEG; safe to call repeatedly.
void EnsureImageLibrary();
// SDL_ttf; false (logged) when it cannot start.
bool EnsureFontLibrary();
// A write-only RWops that appends to the vector; free it with SDL_RWclose.
SDL_RWops* VectorWriter(std::vector<std::uint8_t>& out);

}  // namespace Kelmir::Engine::Gfx::Detail
