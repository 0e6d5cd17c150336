// Ownership of one SDL texture.
#include "engine/gfx/texture.h"

#include <SDL.h>

#include <utility>

#include "engine/gfx/renderer.h"

namespace Kelmir::Engine::Gfx {

namespace {
std::uint64_t nextSerial = 1;
}

Texture::Texture(SDL_Texture* texture, int width, int height)
    : texture_(texture), width_(width), height_(height), serial_(texture ? nextSerial++ : 0) {}

Texture::~Texture() {
    Release();
}

void Texture::Release() {
    if (!texture_) return;
    // A frame still to be drawn may name this texture: it is drawn before the texture goes.
    Renderer::TextureGoing(serial_);
    SDL_DestroyTexture(texture_);
    texture_ = nullptr;
}

Texture::Texture(Texture&& other) noexcept
    : texture_(std::exchange(other.texture_, nullptr)),
      width_(other.width_),
      height_(other.height_),
      serial_(std::exchange(other.serial_, 0)) {}

Texture& Texture::operator=(Texture&& other) noexcept {
    if (this != &other) {
        Release();
        texture_ = std::exchange(other.texture_, nullptr);
        width_ = other.width_;
        height_ = other.height_;
        serial_ = std::exchange(other.serial_, 0);
    }
    return *this;
}

}  // namespace Kelmir::Engine::Gfx
