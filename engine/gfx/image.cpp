// Image decoding and encoding through SDL_image, SVG rendering through librsvg and cairo.
#include "engine/gfx/image.h"

#include <SDL_image.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "engine/gfx/sdl_support.h"

namespace Kelmir::Engine::Gfx {

namespace {

// Moves pictures between encoded bytes, files and tight rows of straight RGBA8. Decoding goes
// through an SDL_image surface that is converted and copied here; encoding lends the pixels to a
// temporary surface and collects the output in a byte vector. SVG is drawn by librsvg on a cairo
// surface, whose premultiplied pixels are then turned into straight ones. The file variants read
// or write whole files around the in-memory variants. Failure comes back as an empty optional, an
// empty vector or false.
std::optional<Image> FromSurface(SDL_Surface* loaded) {
    if (!loaded) return std::nullopt;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // The function owns the loaded surface, so it is freed before the conversion is checked and
    // neither path leaks it.
    SDL_FreeSurface(loaded);
    if (!rgba) return std::nullopt;
    Image image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    // Copied row by row because the surface's pitch may be larger than width * 4, while Image rows
    // have no padding.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(
            image.Pixels().data() + static_cast<std::size_t>(y) * rgba->w * 4,
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
            static_cast<std::size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

// Borrows the image's pixels; the surface must not outlive the image.
SDL_Surface* WrapPixels(const Image& image) {
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.Pixels().data()), image.Width(),
                                              image.Height(), 32, image.Width() * 4, SDL_PIXELFORMAT_RGBA32);
}

// A missing file and an empty one both give an empty vector, which the callers report as
// unreadable.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Negative sides become 0, and the buffer is sized from the clamped members, which are declared
// and so initialised before it. A -3 x 5 image holds no bytes.
Image::Image(int width, int height, Color fill)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<std::size_t>(width_) * height_ * 4) {
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = fill.R8();
        pixels_[i + 1] = fill.G8();
        pixels_[i + 2] = fill.B8();
        pixels_[i + 3] = fill.A8();
    }
}

std::optional<Image> Image::Decode(std::span<const std::uint8_t> bytes) {
    Detail::EnsureImageLibrary();
    if (bytes.empty()) {
        Log::Warning("Image decode: no data");
        return std::nullopt;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 hands the stream to SDL_image, which closes it whether or not the load succeeds.
    auto image = FromSurface(IMG_Load_RW(rw, 1));
    if (!image) Log::Warning(std::string("Image decode failed: ") + IMG_GetError());
    return image;
}

std::optional<Image> Image::Load(const std::filesystem::path& path) {
    auto bytes = ReadFile(path);
    if (bytes.empty()) {
        Log::Warning("Image load: cannot read " + path.string());
        return std::nullopt;
    }
    return Decode(bytes);
}

std::optional<Image> Image::RenderSvg(std::span<const std::uint8_t> svg, int width, int height) {
    if (width <= 0 || height <= 0 || svg.empty()) return std::nullopt;
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(svg.data(), svg.size(), &error);
    if (!handle) {
        Log::Warning(std::string("SVG parse failed: ") + (error ? error->message : "unknown error"));
        if (error) g_error_free(error);
        return std::nullopt;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    // The document is fitted into this rectangle, which spans the whole surface.
    RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    g_object_unref(handle);
    std::optional<Image> result;
    if (!ok) {
        Log::Warning(std::string("SVG render failed: ") + (error ? error->message : "unknown error"));
        if (error) g_error_free(error);
    } else {
        // Cairo may still hold pending drawing, so it must be flushed before the pixel memory is
        // read directly.
        cairo_surface_flush(surface);
        Image image(width, height);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        // Cairo chooses its own row length, so source rows step by stride while output rows step
        // by width * 4.
        int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < height; ++y) {
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
            std::uint8_t* out = image.Pixels().data() + static_cast<std::size_t>(y) * width * 4;
            for (int x = 0; x < width; ++x) {
                // Cairo keeps premultiplied ARGB in native words; SDL blends straight alpha.
                std::uint32_t p = row[x];
                unsigned a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                // Alpha 0 would divide by zero and alpha 255 is already straight. In between, a /
                // 2 rounds to nearest: red 64 at alpha 128 gives (64 * 255 + 64) / 128 = 128.
                if (a > 0 && a < 255) {
                    r = (r * 255 + a / 2) / a;
                    g = (g * 255 + a / 2) / a;
                    b = (b * 255 + a / 2) / a;
                }
                out[x * 4] = static_cast<std::uint8_t>(std::min(255u, r));
                out[x * 4 + 1] = static_cast<std::uint8_t>(std::min(255u, g));
                out[x * 4 + 2] = static_cast<std::uint8_t>(std::min(255u, b));
                out[x * 4 + 3] = static_cast<std::uint8_t>(a);
            }
        }
        result = std::move(image);
    }
    // Destroyed only here, after the rows were copied, because data points into the surface.
    cairo_surface_destroy(surface);
    return result;
}

std::optional<Image> Image::RenderSvgFile(const std::filesystem::path& path, int width, int height) {
    auto bytes = ReadFile(path);
    if (bytes.empty()) {
        Log::Warning("SVG load: cannot read " + path.string());
        return std::nullopt;
    }
    return RenderSvg(bytes, width, height);
}

std::vector<std::uint8_t> Image::EncodePng() const {
    std::vector<std::uint8_t> out;
    if (IsEmpty()) return out;
    Detail::EnsureImageLibrary();
    SDL_Surface* surface = WrapPixels(*this);
    if (!surface) return out;
    // The 1 makes SDL_image close the writer. A failed encode may leave partial bytes in out, so
    // they are cleared and an empty result means failure.
    if (IMG_SavePNG_RW(surface, Detail::VectorWriter(out), 1) != 0) {
        Log::Warning(std::string("PNG encode failed: ") + IMG_GetError());
        out.clear();
    }
    SDL_FreeSurface(surface);
    return out;
}

std::vector<std::uint8_t> Image::EncodeJpg(int quality) const {
    std::vector<std::uint8_t> out;
    if (IsEmpty()) return out;
    Detail::EnsureImageLibrary();
    SDL_Surface* surface = WrapPixels(*this);
    if (!surface) return out;
    if (IMG_SaveJPG_RW(surface, Detail::VectorWriter(out), 1, quality) != 0) {
        Log::Warning(std::string("JPEG encode failed: ") + IMG_GetError());
        out.clear();
    }
    SDL_FreeSurface(surface);
    return out;
}

static bool WriteAll(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    // An encode that failed arrives here as no bytes; leaving before the file is opened keeps an
    // existing file from being truncated.
    if (bytes.empty()) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A stream that did not open is already in a failed state, so this test covers opening as well
    // as writing.
    if (!out) Log::Warning("Image save: cannot write " + path.string());
    return static_cast<bool>(out);
}

bool Image::SavePng(const std::filesystem::path& path) const {
    return WriteAll(path, EncodePng());
}
bool Image::SaveJpg(const std::filesystem::path& path, int quality) const {
    return WriteAll(path, EncodeJpg(quality));
}

Color Image::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    // Row-major index times four bytes: in a 10 wide image, pixel (3, 2) starts at (2 * 10 + 3) *
    // 4 = 92.
    const std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Image::SetPixel(int x, int y, Color c) {
    // Writes outside the picture are ignored, so callers may draw across its edges.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
    p[0] = c.R8();
    p[1] = c.G8();
    p[2] = c.B8();
    p[3] = c.A8();
}

}  // namespace Kelmir::Engine::Gfx
