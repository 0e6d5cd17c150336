// Maps the font asset names that texts use ("Outfit/Outfit-SemiBold SDF") to installed font files and
// keeps the opened SDL_ttf fonts per file and pixel size. Main thread only.
//
// Mapping file lines: `asset name = regular font file ; bold font file`, `#` starts a comment, the
// name "default" is used for unknown names. Names match case-insensitively and "\" is read as "/".
// A file is an absolute path or a file name found under the system's font folders (/usr/share/fonts,
// /usr/local/share/fonts, ~/.local/share/fonts); one that is not installed falls back to DejaVu Sans.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace Kelmir::Engine::Gfx {

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Reads a mapping file (see above); returns false when it cannot be read. Later lines win.
    bool LoadMapping(const std::filesystem::path& file);
    void Map(std::string_view assetName, std::string_view regularFile, std::string_view boldFile);

    // The file that draws this asset name, in its bold face when asked.
    std::filesystem::path Resolve(std::string_view assetName, bool bold) const;
    // An opened font at a pixel size (rounded, at least 1); nullptr when no file can be opened.
    TTF_Font* Get(std::string_view assetName, bool bold, float pixelSize);

    static std::string NormaliseName(std::string_view assetName);

private:
    struct Faces {
        std::filesystem::path regular;
        std::filesystem::path bold;
    };
    static std::filesystem::path Match(std::string_view fileName, bool bold);

    std::map<std::string, Faces> faces_;
    std::map<std::pair<std::string, int>, TTF_Font*> open_;
};

}  // namespace Kelmir::Engine::Gfx
