// The default sprites that labels can inline.
#include "engine/gfx/sprite_sheet.h"

#include "engine/gfx/asset_paths.h"

namespace Kelmir::Engine::Gfx {

SpriteSheet SpriteSheet::Default() {
    SpriteSheet sheet;
    sheet.Set(0, {AssetPaths::Asset("sprites/rupee.svg"), 0.7f});
    return sheet;
}

}  // namespace Kelmir::Engine::Gfx
