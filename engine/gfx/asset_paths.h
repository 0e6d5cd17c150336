// Where the program finds its art and generated sounds. The source tree's assets/ folder and the build
// tree's generated assets are compiled in; an installed program uses <prefix>/share/kelmir-ludo/assets
// and .../generated instead; LUDO_ASSETS_DIR and LUDO_GENERATED_ASSETS_DIR override both.
#pragma once

#include <filesystem>
#include <string_view>

namespace Kelmir::Engine::Gfx {

class AssetPaths {
public:
    static std::filesystem::path Root();
    static std::filesystem::path GeneratedRoot();
    // Relative names only; a name that climbs out of the folder ("..") yields an empty path.
    static std::filesystem::path Asset(std::string_view relative);
    static std::filesystem::path Generated(std::string_view relative);
};

}  // namespace Kelmir::Engine::Gfx
