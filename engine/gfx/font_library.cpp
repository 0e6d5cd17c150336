// Font asset names to installed files (through fontconfig), and the opened SDL_ttf fonts.
#include "engine/gfx/font_library.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/core/log.h"
#include "engine/gfx/sdl_support.h"

namespace Kelmir::Engine::Gfx {

namespace {

// Turns a font asset name into an opened font in two stages. Mapping, from the constructor or a
// file, normalises the name and settles both faces to file paths at once; lookup then picks a path
// by the same normalised name and opens it at a pixel size. Opened fonts are cached by path and
// size, so changing a mapping later leaves the cached ones valid. The library owns them until it
// is destroyed.
std::string Trim(std::string_view s) {
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    auto b = std::find_if(s.begin(), s.end(), notSpace);
    auto e = std::find_if(s.rbegin(), s.rend(), notSpace).base();
    return b < e ? std::string(b, e) : std::string();
}

std::string Lower(std::string_view s) {
    std::string out;
    for (char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

const std::filesystem::path& DejaVu(bool bold) {
    static const std::filesystem::path regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static const std::filesystem::path boldFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    return bold ? boldFace : regular;
}

}  // namespace

// The "default" entry is what Resolve falls back to for unknown names; a mapping file may replace
// any of these three.
FontLibrary::FontLibrary() {
    Map("default", "Inter-Regular.otf", "Inter-SemiBold.otf");
    Map("Outfit/Outfit-Regular SDF", "Inter-Regular.otf", "Inter-SemiBold.otf");
    Map("Outfit/Outfit-SemiBold SDF", "Inter-SemiBold.otf", "Inter-Bold.otf");
}

FontLibrary::~FontLibrary() {
    // An entry is null when neither the file nor its fallback could be opened.
    for (auto& [key, font] : open_)
        if (font) TTF_CloseFont(font);
}

// Map and Resolve must both go through this, or their keys would not meet: " Outfit\Outfit-Regular
// SDF" becomes "outfit/outfit-regular sdf".
std::string FontLibrary::NormaliseName(std::string_view assetName) {
    std::string name = Lower(Trim(assetName));
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// Font files by lower-case file name, from the usual font folders; built once per process.
static const std::map<std::string, std::filesystem::path>& InstalledFonts() {
    // The folders are walked on the first call only, so a font installed while the program runs is
    // not found by name until the next start.
    static const std::map<std::string, std::filesystem::path> index = [] {
        std::map<std::string, std::filesystem::path> files;
        // Order matters: emplace keeps the first file of a given name, so a system font wins over
        // one of the same name in the home folder.
        std::vector<std::filesystem::path> roots{"/usr/share/fonts", "/usr/local/share/fonts"};
        if (const char* home = std::getenv("HOME"))
            roots.push_back(std::filesystem::path(home) / ".local/share/fonts");
        for (const auto& root : roots) {
            // With an error code, a missing or unreadable folder ends the walk of that root
            // instead of throwing.
            std::error_code ec;
            auto options = std::filesystem::directory_options::skip_permission_denied;
            for (auto it = std::filesystem::recursive_directory_iterator(root, options, ec);
                 !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
                if (it->is_regular_file(ec)) files.emplace(Lower(it->path().filename().string()), it->path());
        }
        return files;
    }();
    return index;
}

// An absolute path that does not exist is still tried by its file name alone, so "/opt/a/Foo.ttf"
// can match an installed "foo.ttf".
std::filesystem::path FontLibrary::Match(std::string_view fileName, bool bold) {
    std::filesystem::path asked{std::string(Trim(fileName))};
    std::error_code ec;
    if (asked.is_absolute() && std::filesystem::exists(asked, ec)) return asked;
    const auto& installed = InstalledFonts();
    auto found = installed.find(Lower(asked.filename().string()));
    if (found != installed.end()) return found->second;
    Log::Warning("Font file \"" + asked.string() + "\" is not installed; using DejaVu Sans");
    return DejaVu(bold);
}

void FontLibrary::Map(std::string_view assetName, std::string_view regularFile, std::string_view boldFile) {
    faces_[NormaliseName(assetName)] = {Match(regularFile, false), Match(boldFile, true)};
}

bool FontLibrary::LoadMapping(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        Log::Warning("Font mapping not found: " + file.string());
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        // Without a '#', find returns npos and substr keeps the whole line.
        std::string content = Trim(line.substr(0, line.find('#')));
        auto eq = content.find('=');
        if (content.empty() || eq == std::string::npos) continue;
        std::string name = Trim(std::string_view(content).substr(0, eq));
        std::string rest = content.substr(eq + 1);
        auto semi = rest.find(';');
        std::string regular = Trim(std::string_view(rest).substr(0, semi));
        // A line with no ';' uses its one file for both faces.
        std::string bold =
            semi == std::string::npos ? regular : Trim(std::string_view(rest).substr(semi + 1));
        if (!name.empty() && !regular.empty()) Map(name, regular, bold);
    }
    return true;
}

std::filesystem::path FontLibrary::Resolve(std::string_view assetName, bool bold) const {
    auto found = faces_.find(NormaliseName(assetName));
    if (found == faces_.end()) found = faces_.find("default");
    if (found == faces_.end()) return DejaVu(bold);
    return bold ? found->second.bold : found->second.regular;
}

TTF_Font* FontLibrary::Get(std::string_view assetName, bool bold, float pixelSize) {
    if (!Detail::EnsureFontLibrary()) return nullptr;
    // Rounding comes before the cache key, so 17.6 and 18.2 share the font of size 18, and 0.3
    // becomes 1.
    int size = std::max(1, static_cast<int>(std::lround(pixelSize)));
    std::filesystem::path file = Resolve(assetName, bold);
    // Keyed by file, not asset name, so names that resolve to the same file share one font.
    auto key = std::make_pair(file.string(), size);
    auto found = open_.find(key);
    if (found != open_.end()) return found->second;
    TTF_Font* font = TTF_OpenFont(file.c_str(), size);
    if (!font) {
        Log::Warning("Font could not open: " + file.string() + ": " + TTF_GetError());
        font = TTF_OpenFont(DejaVu(bold).c_str(), size);
    }
    // HarfBuzz shaping keeps ligatures and kerning as the font intends.
    if (font) TTF_SetFontKerning(font, 1);
    // Stored under the file first asked for, even when the font is the DejaVu fallback or null, so
    // a failing file is tried and logged once per size.
    open_[key] = font;
    return font;
}

}  // namespace Kelmir::Engine::Gfx
