// A picture uploaded to a renderer. Owned by whoever created it (move-only); it must not outlive the
// renderer that made it. Each texture gets a serial that no other texture of the process takes,
// which is how recorded drawing calls name it. Main thread only.
#pragma once

#include <cstdint>

struct SDL_Texture;

namespace Kelmir::Engine::Gfx {

class Texture {
public:
    Texture() = default;
    Texture(SDL_Texture* texture, int width, int height);
    ~Texture();
    Texture(Texture&& other) noexcept;
    Texture& operator=(Texture&& other) noexcept;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    explicit operator bool() const { return texture_ != nullptr; }
    SDL_Texture* Native() const { return texture_; }
    std::uint64_t Serial() const { return serial_; }

private:
    void Release();

    SDL_Texture* texture_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::uint64_t serial_ = 0;
};

}  // namespace Kelmir::Engine::Gfx
