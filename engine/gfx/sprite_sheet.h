// The pictures a label draws for <sprite=N>. Main thread only.
#pragma once

#include <filesystem>
#include <vector>

namespace Kelmir::Engine::Gfx {

class SpriteSheet {
public:
    struct Sprite {
        std::filesystem::path svg;  // drawn at the size it is shown
        float aspect = 1;           // width ÷ height
    };

    // Sprite 0 is the rupee sign.
    static SpriteSheet Default();

    void Set(int index, Sprite sprite) {
        if (index < 0) return;
        if (static_cast<std::size_t>(index) >= sprites_.size()) sprites_.resize(index + 1);
        sprites_[index] = std::move(sprite);
    }
    const Sprite* Get(int index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= sprites_.size() || sprites_[index].svg.empty())
            return nullptr;
        return &sprites_[index];
    }

private:
    std::vector<Sprite> sprites_;
};

}  // namespace Kelmir::Engine::Gfx
