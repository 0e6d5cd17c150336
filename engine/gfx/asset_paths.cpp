// Resolves asset names against the compiled-in or overridden asset folders.
#include "engine/gfx/asset_paths.h"

#include <cstdlib>

namespace Kelmir::Engine::Gfx {

namespace {

// An installed program keeps its art beside it: <prefix>/bin/<program> and
// <prefix>/share/kelmir-ludo/<folder>. Empty when the program does not run from such a prefix.
std::filesystem::path Installed(const char* folder) {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    std::filesystem::path dir = exe.parent_path().parent_path() / "share" / "kelmir-ludo" / folder;
    return std::filesystem::is_directory(dir, ec) ? dir : std::filesystem::path();
}

std::filesystem::path FromEnvOr(const char* variable, const char* fallback, const char* installedFolder) {
    const char* value = std::getenv(variable);
    if (value && *value) return std::filesystem::path(value);
    std::filesystem::path installed = Installed(installedFolder);
    return installed.empty() ? std::filesystem::path(fallback) : installed;
}

std::filesystem::path Under(const std::filesystem::path& root, std::string_view relative) {
    std::filesystem::path rel = std::filesystem::path(relative).lexically_normal();
    if (rel.empty() || rel.is_absolute() || *rel.begin() == "..") return {};
    return root / rel;
}

}  // namespace

std::filesystem::path AssetPaths::Root() {
    return FromEnvOr("LUDO_ASSETS_DIR", LUDO_ASSETS_DIR, "assets");
}
std::filesystem::path AssetPaths::GeneratedRoot() {
    return FromEnvOr("LUDO_GENERATED_ASSETS_DIR", LUDO_GENERATED_ASSETS_DIR, "generated");
}
std::filesystem::path AssetPaths::Asset(std::string_view relative) {
    return Under(Root(), relative);
}
std::filesystem::path AssetPaths::Generated(std::string_view relative) {
    return Under(GeneratedRoot(), relative);
}

}  // namespace Kelmir::Engine::Gfx
