// Resolves asset names against the compiled-in or overridden asset folders.
#include "engine/gfx/asset_paths.h"

#include <cstdlib>

namespace Kelmir::Engine::Gfx {

namespace {

std::filesystem::path FromEnvOr(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    return (value && *value) ? std::filesystem::path(value) : std::filesystem::path(fallback);
}

std::filesystem::path Under(const std::filesystem::path& root, std::string_view relative) {
    std::filesystem::path rel = std::filesystem::path(relative).lexically_normal();
    if (rel.empty() || rel.is_absolute() || *rel.begin() == "..") return {};
    return root / rel;
}

}  // namespace

std::filesystem::path AssetPaths::Root() {
    return FromEnvOr("LUDO_ASSETS_DIR", LUDO_ASSETS_DIR);
}
std::filesystem::path AssetPaths::GeneratedRoot() {
    return FromEnvOr("LUDO_GENERATED_ASSETS_DIR", LUDO_GENERATED_ASSETS_DIR);
}
std::filesystem::path AssetPaths::Asset(std::string_view relative) {
    return Under(Root(), relative);
}
std::filesystem::path AssetPaths::Generated(std::string_view relative) {
    return Under(GeneratedRoot(), relative);
}

}  // namespace Kelmir::Engine::Gfx
