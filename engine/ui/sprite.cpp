// Sprite helpers.
#include "engine/ui/sprite.h"

#include "engine/gfx/asset_paths.h"

namespace Kelmir::Engine {

// Resolves a relative asset name to a path and wraps it as an SVG sprite with no decoded picture.
Sprite Sprite::FromAsset(std::string_view relative) {
    return FromSvg(Gfx::AssetPaths::Asset(relative));
}

}  // namespace Kelmir::Engine
