// The SDL2 renderer behind the canvas: window or software target, primitives, clipping and caches.
#include "engine/gfx/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/log.h"
#include "engine/gfx/sdl_support.h"

namespace Kelmir::Engine::Gfx {

namespace {

constexpr std::size_t CacheHighWater = 256;
constexpr std::size_t CacheLowWater = 192;

SDL_Color ToSdl(Color c) {
    return {c.R8(), c.G8(), c.B8(), c.A8()};
}

SDL_FRect ToSdl(const Rect& r) {
    return {r.x, r.y, r.w, r.h};
}

// Direction of an angle measured clockwise from 12 o'clock, in y-down coordinates.
Vec2 Direction(float degrees) {
    float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    return {std::sin(radians), -std::cos(radians)};
}

// The angles at which a radial fill's boundary must have a vertex: its ends, and for a rectangle the
// corners it passes, so a fan of straight edges covers the rectangle exactly.
std::vector<float> FanAngles(const RadialFill& fill, float halfW, float halfH, int arcSegments) {
    float amount = std::clamp(fill.fillAmount, 0.0f, 1.0f);
    float sweep = 360.0f * amount * (fill.clockwise ? 1.0f : -1.0f);
    std::vector<float> angles{fill.startDegrees, fill.startDegrees + sweep};
    float lo = std::min(angles[0], angles[1]), hi = std::max(angles[0], angles[1]);
    if (arcSegments > 0) {
        int steps = std::max(1, static_cast<int>(std::ceil(arcSegments * amount)));
        for (int i = 1; i < steps; ++i) angles.push_back(lo + (hi - lo) * i / steps);
    } else {
        float corner = std::atan2(halfW, halfH) * 180.0f / std::numbers::pi_v<float>;
        for (float base = std::floor(lo / 360.0f) * 360.0f; base <= hi; base += 360.0f)
            for (float c : {corner, 180 - corner, 180 + corner, 360 - corner})
                if (base + c > lo && base + c < hi) angles.push_back(base + c);
    }
    std::sort(angles.begin(), angles.end());
    return angles;
}

}  // namespace

std::unique_ptr<Renderer> Renderer::CreateHeadless(int width, int height) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    std::unique_ptr<Renderer> r(new Renderer());
    r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                 SDL_PIXELFORMAT_RGBA32);
    if (r->surface_) r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
    if (!r->renderer_) {
        Log::Error(std::string("Headless renderer could not start: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(r->renderer_, SDL_BLENDMODE_BLEND);
    r->canvasSize_ = {static_cast<float>(r->surface_->w), static_cast<float>(r->surface_->h)};
    r->transform_ = CanvasTransform(r->canvasSize_.x, r->canvasSize_.y, r->canvasSize_.x, r->canvasSize_.y);
    return r;
}

std::unique_ptr<Renderer> Renderer::CreateWindowed(const WindowOptions& options) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("No display for a window: ") + SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<Renderer> r(new Renderer());
    r->window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                         options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!r->window_) {
        Log::Error(std::string("Window could not open: ") + SDL_GetError());
        return nullptr;
    }
    Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    r->renderer_ = SDL_CreateRenderer(r->window_, -1, flags);
    if (!r->renderer_) r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!r->renderer_) {
        Log::Error(std::string("Window renderer could not start: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(r->renderer_, SDL_BLENDMODE_BLEND);
    Vec2 size = r->OutputSize();
    r->transform_ = CanvasTransform(size.x, size.y, r->canvasSize_.x, r->canvasSize_.y);
    return r;
}

Renderer::~Renderer() {
    svgCache_.clear();  // textures go before their renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

Vec2 Renderer::OutputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 Renderer::WindowPointToCanvas(Vec2 windowPoint) const {
    Vec2 pixel = windowPoint;
    if (window_) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        Vec2 out = OutputSize();
        if (ww > 0 && wh > 0) pixel = {windowPoint.x * out.x / ww, windowPoint.y * out.y / wh};
    }
    return transform_.OutputToCanvas(pixel);
}

void Renderer::BeginFrame(Color canvasClear, Color letterbox) {
    ++frame_;
    Vec2 size = OutputSize();
    transform_ = CanvasTransform(size.x, size.y, canvasSize_.x, canvasSize_.y);
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, letterbox.R8(), letterbox.G8(), letterbox.B8(), 255);
    SDL_RenderClear(renderer_);
    ApplyClip();
    FillRect({0, 0, transform_.CanvasWidthUnits(), transform_.CanvasHeightUnits()}, canvasClear.WithAlpha(1));
    if (svgCache_.size() > CacheHighWater) {
        std::vector<std::pair<std::uint64_t, CacheKey>> byAge;
        for (const auto& [key, entry] : svgCache_)
            if (entry.lastUsed + 1 < frame_) byAge.emplace_back(entry.lastUsed, key);
        std::sort(byAge.begin(), byAge.end());
        for (const auto& [age, key] : byAge) {
            if (svgCache_.size() <= CacheLowWater) break;
            svgCache_.erase(key);
        }
    }
}

void Renderer::EndFrame() {
    if (window_) SDL_RenderPresent(renderer_);
}

void Renderer::ApplyClip() {
    Rect clip = CurrentClip().value_or(Rect{});
    Rect px = transform_.CanvasToOutput(clip);
    int left = static_cast<int>(std::floor(px.x + 0.5f)), top = static_cast<int>(std::floor(px.y + 0.5f));
    int right = static_cast<int>(std::floor(px.Right() + 0.5f)),
        bottom = static_cast<int>(std::floor(px.Bottom() + 0.5f));
    SDL_Rect r{left, top, std::max(0, right - left), std::max(0, bottom - top)};
    SDL_RenderSetClipRect(renderer_, &r);
}

std::optional<Rect> Renderer::CurrentClip() const {
    Rect canvas{0, 0, transform_.CanvasWidthUnits(), transform_.CanvasHeightUnits()};
    return clips_.empty() ? canvas : clips_.back();
}

void Renderer::PushClip(const Rect& rect) {
    clips_.push_back(CurrentClip()->Intersect(rect));
    ApplyClip();
}

void Renderer::PopClip() {
    if (clips_.empty()) {
        Log::Warning("Renderer: PopClip without a matching PushClip");
        return;
    }
    clips_.pop_back();
    ApplyClip();
}

// Nothing can show through an empty clip; SDL would treat a zero-size clip rect inconsistently.
#define LUDO_SKIP_WHEN_CLIPPED_OUT() \
    if (!clips_.empty() && clips_.back().IsEmpty()) return

void Renderer::FillRect(const Rect& rect, Color color) {
    LUDO_SKIP_WHEN_CLIPPED_OUT();
    SDL_FRect r = ToSdl(transform_.CanvasToOutput(rect));
    SDL_SetRenderDrawColor(renderer_, color.R8(), color.G8(), color.B8(), color.A8());
    SDL_RenderFillRectF(renderer_, &r);
}

void Renderer::FillRoundedRect(const Rect& rect, float radius, Color color) {
    LUDO_SKIP_WHEN_CLIPPED_OUT();
    Rect px = transform_.CanvasToOutput(rect);
    int r = static_cast<int>(std::round(std::min({radius * transform_.Scale(), px.w * 0.5f, px.h * 0.5f})));
    if (r < 1) {
        FillRect(rect, color);
        return;
    }
    // A white quarter disc, supersampled for smooth edges, drawn at the four corners (nine-slice).
    const Texture* corner = CachedTexture({"\x01corner", r, r}, [r] {
        Image image(r, r);
        constexpr int Samples = 4;
        for (int y = 0; y < r; ++y)
            for (int x = 0; x < r; ++x) {
                int inside = 0;
                for (int sy = 0; sy < Samples; ++sy)
                    for (int sx = 0; sx < Samples; ++sx) {
                        float dx = r - (x + (sx + 0.5f) / Samples), dy = r - (y + (sy + 0.5f) / Samples);
                        inside += dx * dx + dy * dy <= float(r) * r;
                    }
                image.SetPixel(x, y, Color{1, 1, 1, inside / float(Samples * Samples)});
            }
        return std::optional<Image>(std::move(image));
    });
    if (!corner) return;
    float rf = static_cast<float>(r);
    SDL_SetRenderDrawColor(renderer_, color.R8(), color.G8(), color.B8(), color.A8());
    SDL_FRect middle{px.x + rf, px.y, px.w - 2 * rf, px.h};
    SDL_FRect left{px.x, px.y + rf, rf, px.h - 2 * rf};
    SDL_FRect right{px.Right() - rf, px.y + rf, rf, px.h - 2 * rf};
    SDL_RenderFillRectF(renderer_, &middle);
    SDL_RenderFillRectF(renderer_, &left);
    SDL_RenderFillRectF(renderer_, &right);
    SDL_Texture* tex = corner->Native();
    SDL_SetTextureColorMod(tex, color.R8(), color.G8(), color.B8());
    SDL_SetTextureAlphaMod(tex, color.A8());
    struct Corner {
        float x, y;
        int flip;
    };
    for (Corner c : {Corner{px.x, px.y, SDL_FLIP_NONE}, Corner{px.Right() - rf, px.y, SDL_FLIP_HORIZONTAL},
                     Corner{px.x, px.Bottom() - rf, SDL_FLIP_VERTICAL},
                     Corner{px.Right() - rf, px.Bottom() - rf, SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL}}) {
        SDL_FRect dst{c.x, c.y, rf, rf};
        SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(c.flip));
    }
}

void Renderer::DrawLine(Vec2 from, Vec2 to, float thickness, Color color) {
    LUDO_SKIP_WHEN_CLIPPED_OUT();
    Vec2 a = transform_.CanvasToOutput(from), b = transform_.CanvasToOutput(to);
    Vec2 d = b - a;
    float length = std::hypot(d.x, d.y);
    if (length <= 0) return;
    float half = std::max(0.5f, thickness * transform_.Scale() * 0.5f);
    Vec2 n{-d.y / length * half, d.x / length * half};
    SDL_Color c = ToSdl(color);
    SDL_Vertex v[4] = {{{a.x + n.x, a.y + n.y}, c, {0, 0}},
                       {{b.x + n.x, b.y + n.y}, c, {0, 0}},
                       {{b.x - n.x, b.y - n.y}, c, {0, 0}},
                       {{a.x - n.x, a.y - n.y}, c, {0, 0}}};
    int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, v, 4, indices, 6);
}

void Renderer::DrawTextureFan(const Texture* texture, const Rect& dest, const RadialFill& fill, Color color) {
    if (fill.fillAmount <= 0) return;
    Rect px = transform_.CanvasToOutput(dest);
    Vec2 c = px.Centre();
    float hw = px.w * 0.5f, hh = px.h * 0.5f;
    // A disc samples its arc; a picture's fan only needs the rectangle's corners.
    auto angles = FanAngles(fill, hw, hh, texture ? 0 : 96);
    std::vector<SDL_Vertex> verts;
    SDL_Color sc = ToSdl(color);
    verts.push_back({{c.x, c.y}, sc, {0.5f, 0.5f}});
    for (float angle : angles) {
        Vec2 d = Direction(angle);
        Vec2 p;
        if (texture) {
            float tx = std::abs(d.x) > 1e-6f ? hw / std::abs(d.x) : 1e30f;
            float ty = std::abs(d.y) > 1e-6f ? hh / std::abs(d.y) : 1e30f;
            p = c + d * std::min(tx, ty);
        } else {
            p = {c.x + d.x * hw, c.y + d.y * hh};
        }
        verts.push_back({{p.x, p.y}, sc, {(p.x - px.x) / px.w, (p.y - px.y) / px.h}});
    }
    std::vector<int> indices;
    for (int i = 1; i + 1 < static_cast<int>(verts.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
    SDL_Texture* tex = texture ? texture->Native() : nullptr;
    if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, tex, verts.data(), static_cast<int>(verts.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void Renderer::FillCircleSector(Vec2 centre, float radius, const RadialFill& fill, Color color) {
    LUDO_SKIP_WHEN_CLIPPED_OUT();
    DrawTextureFan(nullptr, {centre.x - radius, centre.y - radius, radius * 2, radius * 2}, fill, color);
}

void Renderer::DrawTexture(const Texture& texture, const Rect& dest, const DrawParams& params) {
    LUDO_SKIP_WHEN_CLIPPED_OUT();
    if (!texture) return;
    SDL_Texture* tex = texture.Native();
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(tex, params.tint.R8(), params.tint.G8(), params.tint.B8());
    SDL_SetTextureAlphaMod(tex, params.tint.A8());
    SDL_FRect dst = ToSdl(transform_.CanvasToOutput(dest));
    SDL_Rect src{};
    if (params.source)
        src = {static_cast<int>(params.source->x), static_cast<int>(params.source->y),
               static_cast<int>(params.source->w), static_cast<int>(params.source->h)};
    SDL_FPoint pivot{params.pivot.x * dst.w, params.pivot.y * dst.h};
    int flip = (params.flipX ? SDL_FLIP_HORIZONTAL : 0) | (params.flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(renderer_, tex, params.source ? &src : nullptr, &dst, params.rotationDegrees, &pivot,
                      static_cast<SDL_RendererFlip>(flip));
}

void Renderer::DrawTextureRadial(const Texture& texture, const Rect& dest, const RadialFill& fill,
                                 Color tint) {
    LUDO_SKIP_WHEN_CLIPPED_OUT();
    if (texture) DrawTextureFan(&texture, dest, fill, tint);
}

void Renderer::DrawSvg(const std::filesystem::path& file, const Rect& dest, const DrawParams& params) {
    LUDO_SKIP_WHEN_CLIPPED_OUT();
    Rect px = transform_.CanvasToOutput(dest);
    if (const Texture* t =
            SvgTexture(file, static_cast<int>(std::lround(px.w)), static_cast<int>(std::lround(px.h)))) {
        DrawParams whole = params;
        whole.source.reset();
        DrawTexture(*t, dest, whole);
    }
}

void Renderer::DrawSvgRadial(const std::filesystem::path& file, const Rect& dest, const RadialFill& fill,
                             Color tint) {
    LUDO_SKIP_WHEN_CLIPPED_OUT();
    Rect px = transform_.CanvasToOutput(dest);
    if (const Texture* t =
            SvgTexture(file, static_cast<int>(std::lround(px.w)), static_cast<int>(std::lround(px.h))))
        DrawTextureFan(t, dest, fill, tint);
}

#undef LUDO_SKIP_WHEN_CLIPPED_OUT

std::optional<Texture> Renderer::CreateTexture(const Image& image) {
    if (image.IsEmpty()) return std::nullopt;
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                         image.Width(), image.Height());
    if (!tex) {
        Log::Warning(std::string("Texture could not be created: ") + SDL_GetError());
        return std::nullopt;
    }
    SDL_UpdateTexture(tex, nullptr, image.Pixels().data(), image.Width() * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return Texture(tex, image.Width(), image.Height());
}

std::optional<Texture> Renderer::LoadTexture(const std::filesystem::path& file) {
    auto image = Image::Load(file);
    return image ? CreateTexture(*image) : std::nullopt;
}

std::optional<Texture> Renderer::TextureFromMemory(std::span<const std::uint8_t> bytes) {
    auto image = Image::Decode(bytes);
    return image ? CreateTexture(*image) : std::nullopt;
}

const Texture* Renderer::CachedTexture(const CacheKey& key,
                                       const std::function<std::optional<Image>()>& make) {
    auto found = svgCache_.find(key);
    if (found == svgCache_.end()) {
        auto image = make();
        std::optional<Texture> texture = image ? CreateTexture(*image) : std::nullopt;
        // A failure is cached too (as an empty texture) so a missing file is not re-read every frame.
        found = svgCache_.emplace(key, CacheEntry{texture ? std::move(*texture) : Texture{}, 0}).first;
    }
    found->second.lastUsed = frame_;
    return found->second.texture ? &found->second.texture : nullptr;
}

const Texture* Renderer::SvgTexture(const std::filesystem::path& file, int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return nullptr;
    return CachedTexture({file.string(), pixelWidth, pixelHeight},
                         [&] { return Image::RenderSvgFile(file, pixelWidth, pixelHeight); });
}

std::optional<Image> Renderer::ReadPixels() {
    SDL_RenderFlush(renderer_);
    Vec2 size = OutputSize();
    Image image(static_cast<int>(size.x), static_cast<int>(size.y));
    if (image.IsEmpty()) return std::nullopt;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.Pixels().data(),
                             image.Width() * 4) != 0) {
        Log::Warning(std::string("Reading the frame failed: ") + SDL_GetError());
        return std::nullopt;
    }
    return image;
}

bool Renderer::SavePng(const std::filesystem::path& path) {
    auto image = ReadPixels();
    return image && image->SavePng(path);
}

}  // namespace Kelmir::Engine::Gfx
