// Sprite: the picture an Image or SpriteRenderer shows — an SVG file of the assets (drawn sharp
// at any size) or a decoded picture in memory (downloaded avatars, banners). Cheap to copy;
// copies share the picture. Thread safety: build anywhere, draw on the main thread.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/gfx/image.h"

namespace Kelmir::Engine {

struct Sprite {
    std::filesystem::path svg;
    std::shared_ptr<const Gfx::Image> picture;

    static Sprite FromSvg(std::filesystem::path file) { return Sprite{std::move(file), nullptr}; }
    // An asset under assets/ by relative name ("pawns/pawn_red.svg").
    static Sprite FromAsset(std::string_view relative);
    static Sprite FromImage(std::shared_ptr<const Gfx::Image> image) { return Sprite{{}, std::move(image)}; }

    bool Empty() const { return svg.empty() && !picture; }
    friend bool operator==(const Sprite& a, const Sprite& b) {
        return a.svg == b.svg && a.picture == b.picture;
    }
};

}  // namespace Kelmir::Engine
