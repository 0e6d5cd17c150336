// Ownership of one SDL texture.
#include "engine/gfx/texture.h"

#include <SDL.h>

#include <utility>

namespace Kelmir::Engine::Gfx {

Texture::~Texture() {
    if (texture_) SDL_DestroyTexture(texture_);
}

Texture::Texture(Texture&& other) noexcept
    : texture_(std::exchange(other.texture_, nullptr)), width_(other.width_), height_(other.height_) {}

Texture& Texture::operator=(Texture&& other) noexcept {
    if (this != &other) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = std::exchange(other.texture_, nullptr);
        width_ = other.width_;
        height_ = other.height_;
    }
    return *this;
}

}  // namespace Kelmir::Engine::Gfx
