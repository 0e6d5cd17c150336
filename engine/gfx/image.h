// A picture in memory as straight (not premultiplied) RGBA8 rows: decoding, encoding and SVG rendering.
// Independent of any renderer, so pictures can be prepared off the main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/gfx/color.h"

namespace Kelmir::Engine::Gfx {

class Image {
public:
    Image() = default;
    Image(int width, int height, Color fill = Color::Clear());

    // PNG or JPEG (anything SDL_image reads). Empty optional on failure; the reason is logged.
    static std::optional<Image> Decode(std::span<const std::uint8_t> bytes);
    static std::optional<Image> Load(const std::filesystem::path& path);
    // Renders an SVG document into width x height pixels, fitted as its preserveAspectRatio says
    // (centred, aspect kept, by default).
    static std::optional<Image> RenderSvg(std::span<const std::uint8_t> svg, int width, int height);
    static std::optional<Image> RenderSvgFile(const std::filesystem::path& path, int width, int height);

    bool SavePng(const std::filesystem::path& path) const;
    bool SaveJpg(const std::filesystem::path& path, int quality = 90) const;
    std::vector<std::uint8_t> EncodePng() const;
    std::vector<std::uint8_t> EncodeJpg(int quality = 90) const;

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }
    // Row-major, 4 bytes per pixel (R, G, B, A), no padding.
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    std::vector<std::uint8_t>& Pixels() { return pixels_; }
    Color PixelAt(int x, int y) const;
    void SetPixel(int x, int y, Color c);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace Kelmir::Engine::Gfx
