// The SDL2 renderer behind the canvas: window or software target, primitives, clipping and caches.
#include "engine/gfx/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "engine/core/log.h"
#include "engine/gfx/draw_list_diff.h"
#include "engine/gfx/sdl_support.h"

namespace Kelmir::Engine::Gfx {

namespace {

// Turns canvas-space drawing into SDL calls, but records them first and repaints only what
// changed. BeginFrame sets the transform, the clip and an empty list; each primitive is converted
// to output pixels and stored by Record. Flush compares the list with the one shown last, redraws
// the differing areas and swaps the two. This needs the previous picture to survive: headless it
// stays in the surface, for a window in a kept texture that EndFrame copies out. Textures are
// tracked by serial, so a list that outlives one does not draw it.
constexpr std::size_t CacheHighWater = 256;
// Trimming goes well below the limit that triggers it, so a full cache is not sorted and trimmed
// again for each new entry.
constexpr std::size_t CacheLowWater = 192;

SDL_FRect ToSdl(const Rect& r) {
    return {r.x, r.y, r.w, r.h};
}

SDL_Rect ToSdl(const PixelRect& r) {
    return {r.x, r.y, r.w, r.h};
}

// Every pixel a call reaching over `r` (output pixels) can touch: SDL rounds positions and sizes
// either way depending on the backend, and filtering spreads a picture's edge by a pixel.
PixelRect Reach(const Rect& r) {
    // Casting a float beyond int's range is undefined, so values are clamped first. A box that is
    // not finite is taken to reach everywhere, and the caller's intersections cut it down to the
    // clip.
    constexpr float Far = 1e6f;
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.w) || !std::isfinite(r.h))
        return {-static_cast<int>(Far), -static_cast<int>(Far), 2 * static_cast<int>(Far),
                2 * static_cast<int>(Far)};
    // Rounds outwards and adds a pixel: an extent from 10.2 to 20.5 becomes 9 to 22.
    auto lo = [&](float v) { return static_cast<int>(std::floor(std::clamp(v, -Far, Far))) - 1; };
    auto hi = [&](float v) { return static_cast<int>(std::ceil(std::clamp(v, -Far, Far))) + 1; };
    // Taking the smaller and larger edge keeps the box right for a negative width or height.
    int left = lo(std::min(r.x, r.Right())), top = lo(std::min(r.y, r.Bottom()));
    return {left, top, hi(std::max(r.x, r.Right())) - left, hi(std::max(r.y, r.Bottom())) - top};
}

Rect BoxOf(std::span<const DrawVertex> vertices) {
    if (vertices.empty()) return {};
    float l = vertices[0].position.x, t = vertices[0].position.y, r = l, b = t;
    for (const auto& v : vertices) {
        l = std::min(l, v.position.x);
        r = std::max(r, v.position.x);
        t = std::min(t, v.position.y);
        b = std::max(b, v.position.y);
    }
    return {l, t, r - l, b - t};
}

// The box a rectangle turned about a pivot (relative to its top-left) covers.
Rect RotatedBox(const Rect& r, double degrees, Vec2 pivot) {
    // An unturned copy keeps its exact box, without the extra pixel added below.
    if (degrees == 0) return r;
    double radians = degrees * std::numbers::pi / 180.0;
    float c = static_cast<float>(std::cos(radians)), s = static_cast<float>(std::sin(radians));
    Vec2 centre{r.x + pivot.x, r.y + pivot.y};
    float l = 1e30f, t = 1e30f, rt = -1e30f, b = -1e30f;
    for (Vec2 p :
         {Vec2{r.x, r.y}, Vec2{r.Right(), r.y}, Vec2{r.x, r.Bottom()}, Vec2{r.Right(), r.Bottom()}}) {
        Vec2 d = p - centre;
        // With y pointing down, positive degrees turn clockwise on screen: at 90 degrees the
        // offset (1, 0) becomes (0, 1), from right of the pivot to below it.
        Vec2 q{centre.x + d.x * c - d.y * s, centre.y + d.x * s + d.y * c};
        l = std::min(l, q.x);
        rt = std::max(rt, q.x);
        t = std::min(t, q.y);
        b = std::max(b, q.y);
    }
    // SDL's rotation rounds its box outwards by a pixel on each side.
    return {l - 1, t - 1, rt - l + 2, b - t + 2};
}

bool RedrawEverythingFromEnvironment() {
    const char* value = std::getenv("LUDO_REDRAW_EVERYTHING");
    // Unset, empty and "0" all mean off; any other text turns full redraws on.
    return value && *value && std::string(value) != "0";
}

// The renderer whose canvas CanvasTransform::Current() holds.
const Renderer*& PublishedBy() {
    static const Renderer* renderer = nullptr;
    return renderer;
}

// The renderers alive, so a texture about to go can find the frames that still draw it.
// Never destroyed: textures held in statics go after every other static.
std::vector<Renderer*>& LiveRenderers() {
    static auto* renderers = new std::vector<Renderer*>();
    return *renderers;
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
    // A counter-clockwise fill gets a negative sweep, so its second end lies before its start; lo
    // and hi put the two in order.
    float sweep = 360.0f * amount * (fill.clockwise ? 1.0f : -1.0f);
    std::vector<float> angles{fill.startDegrees, fill.startDegrees + sweep};
    float lo = std::min(angles[0], angles[1]), hi = std::max(angles[0], angles[1]);
    if (arcSegments > 0) {
        // Segments are shared out by the filled part: 96 for a full disc gives a quarter 24 steps
        // of 3.75 degrees each.
        int steps = std::max(1, static_cast<int>(std::ceil(arcSegments * amount)));
        for (int i = 1; i < steps; ++i) angles.push_back(lo + (hi - lo) * i / steps);
    } else {
        // Angle from 12 o'clock to the top right corner. A square gives 45, so its corners lie at
        // 45, 135, 225 and 315 degrees.
        float corner = std::atan2(halfW, halfH) * 180.0f / std::numbers::pi_v<float>;
        // Starts at the whole turn at or before lo, so ranges below 0 or past 360 find their
        // corners too. For a square filled from -30 to 60, base -360 offers -45, which is outside,
        // and base 0 offers 45, which is added. The strict comparisons avoid repeating an end.
        for (float base = std::floor(lo / 360.0f) * 360.0f; base <= hi; base += 360.0f)
            for (float c : {corner, 180 - corner, 180 + corner, 360 - corner})
                if (base + c > lo && base + c < hi) angles.push_back(base + c);
    }
    // The fan joins neighbouring angles into triangles, so they must be in order whichever way the
    // fill runs.
    std::sort(angles.begin(), angles.end());
    return angles;
}

}  // namespace

std::unique_ptr<Renderer> Renderer::CreateHeadless(int width, int height) {
    // SDL reads this hint when a texture is created, so it has to be set before the first one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    std::unique_ptr<Renderer> r(new Renderer());
    // Sides are raised to at least one pixel. On failure below, the unique_ptr's destructor frees
    // whatever was already created, as it checks each handle.
    r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                 SDL_PIXELFORMAT_RGBA32);
    if (r->surface_) r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
    if (!r->renderer_) {
        Log::Error(std::string("Headless renderer could not start: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(r->renderer_, SDL_BLENDMODE_BLEND);
    r->Register();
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
    // Falls back to software drawing when no accelerated renderer is available.
    if (!r->renderer_) r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!r->renderer_) {
        Log::Error(std::string("Window renderer could not start: ") + SDL_GetError());
        return nullptr;
    }
    // Execute expects blending to be the resting state for fills and restores it after a clear.
    SDL_SetRenderDrawBlendMode(r->renderer_, SDL_BLENDMODE_BLEND);
    r->Register();
    return r;
}

Renderer::Renderer() {
    static std::uint64_t nextSerial = 1;
    serial_ = nextSerial++;
}

// Runs once renderer_ exists, since it queries it. Only here does the renderer join the live list,
// so TextureGoing does not visit one that failed to start.
void Renderer::Register() {
    if (RedrawEverythingFromEnvironment()) redrawMode_ = RedrawMode::Everything;
    SDL_RendererInfo info{};
    // Decides whether Execute uses the cache of stretched copies; if the query fails, the renderer
    // counts as not software.
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    Vec2 size = OutputSize();
    outputWidth_ = static_cast<int>(size.x);
    outputHeight_ = static_cast<int>(size.y);
    LiveRenderers().push_back(this);
    UpdateCanvas();
}

void Renderer::UpdateCanvas() {
    Vec2 size = OutputSize();
    // Headless the surface is the canvas; a window's canvas takes the window's shape.
    canvasSize_ = window_ ? CanvasTransform::CanvasSizeFor(size.x, size.y) : size;
    transform_ = CanvasTransform(size.x, size.y, canvasSize_.x, canvasSize_.y);
    // The current transform is shared by the whole program, so the renderer that updated last owns
    // it. PublishedBy remembers which one, for the destructor.
    CanvasTransform::SetCurrent(transform_);
    PublishedBy() = this;
}

bool Renderer::SetWindowSize(int width, int height) {
    if (!window_ || width <= 0 || height <= 0) return false;
    // Only asks for the size. The output size, transform and canvas follow at the next BeginFrame.
    SDL_SetWindowSize(window_, width, height);
    return true;
}

Renderer::~Renderer() {
    auto& live = LiveRenderers();
    // From here TextureGoing no longer visits this renderer, whose lists and caches are about to
    // be torn down.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // The interface goes back to the reference screen rather than keep a size nothing draws.
    if (PublishedBy() == this) {
        CanvasTransform::SetCurrent(CanvasTransform());
        PublishedBy() = nullptr;
    }
    svgCache_.clear();  // textures go before their renderer
    stretched_.clear();
    if (keptFrame_) SDL_DestroyTexture(keptFrame_);
    // The renderer goes before the surface or window it draws into.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

Vec2 Renderer::OutputSize() const {
    // The zeros stand if the query fails, giving an empty output rather than stray numbers.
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
        // On a high-DPI display a window has more pixels than points: with 800 points over 1600
        // pixels, x = 100 becomes 200. A window without size leaves the point unscaled.
        if (ww > 0 && wh > 0) pixel = {windowPoint.x * out.x / ww, windowPoint.y * out.y / wh};
    }
    return transform_.OutputToCanvas(pixel);
}

void Renderer::BeginFrame(Color canvasClear, Color letterbox) {
    // The frame number is also the clock for the caches' lastUsed values.
    ++frame_;
    Vec2 size = OutputSize();
    outputWidth_ = static_cast<int>(size.x);
    outputHeight_ = static_cast<int>(size.y);
    // Has to precede the drawing below, which converts canvas units with the new transform.
    UpdateCanvas();
    recording_.Clear();
    flushed_ = false;
    // Clips left over from an unbalanced frame are dropped here.
    clips_.clear();
    // The letterbox colour must cover the bars outside the canvas, so the clip is the whole output
    // until ApplyClip narrows it to the canvas.
    clipPixels_ = OutputRect();
    DrawCommand clear;
    clear.kind = DrawCommand::Kind::Clear;
    clear.r = letterbox.R8();
    clear.g = letterbox.G8();
    clear.b = letterbox.B8();
    Record(clear, {0, 0, size.x, size.y});
    ApplyClip();
    // Forced opaque, so the letterbox colour never shows through the canvas.
    FillRect({0, 0, transform_.CanvasWidthUnits(), transform_.CanvasHeightUnits()}, canvasClear.WithAlpha(1));
    if (svgCache_.size() > CacheHighWater) {
        std::vector<std::pair<std::uint64_t, CacheKey>> byAge;
        // Only entries unused in the previous frame are candidates: at frame 10 that means last
        // used in frame 8 or earlier. The cache may therefore stay above the low mark when most of
        // it is in use.
        for (const auto& [key, entry] : svgCache_)
            if (entry.lastUsed + 1 < frame_) byAge.emplace_back(entry.lastUsed, key);
        // Oldest first, so the loop drops the longest unused entries and stops at the low mark.
        std::sort(byAge.begin(), byAge.end());
        for (const auto& [age, key] : byAge) {
            if (svgCache_.size() <= CacheLowWater) break;
            svgCache_.erase(key);
        }
    }
}

PixelRect Renderer::OutputRect() const {
    return {0, 0, outputWidth_, outputHeight_};
}

void Renderer::Record(DrawCommand command, const Rect& reach, std::span<const DrawVertex> vertices,
                      std::span<const int> indices) {
    if (flushed_) {
        // More calls after a flush: the frame goes on from the calls already drawn. A call whose
        // texture has gone since keeps its place (its pixels stay, as they would have on screen)
        // but loses its texture, so it is never drawn again.
        recording_.Clear();
        for (std::size_t i = 0; i < shown_.Size(); ++i) {
            DrawCommand c = shown_[i];
            if (c.textureSerial && std::find(gone_.begin(), gone_.end(), c.textureSerial) != gone_.end())
                c.texture = nullptr;
            // Vertices and indices are looked up through the original command, because its ranges
            // refer to the buffers of shown_.
            recording_.Add(c, shown_.Vertices(shown_[i]), shown_.Indices(shown_[i]));
        }
        flushed_ = false;
    }
    // The clip is stored with the command, since the clip stack will have moved on by the time
    // Flush draws it.
    command.clip = clipPixels_;
    // Bounds are the pixels the command may change. DrawAreas uses them to pass over commands that
    // do not touch an area.
    command.bounds = Reach(reach).Intersect(clipPixels_).Intersect(OutputRect());
    // A command that cannot change a visible pixel is not recorded at all.
    if (command.bounds.IsEmpty()) return;
    recording_.Add(command, vertices, indices);
}

void Renderer::Flush() {
    // A second flush does nothing, so ReadPixels followed by EndFrame draws the frame once.
    if (flushed_) return;
    stats_ = {};
    stats_.calls = static_cast<int>(recording_.Size());
    // Must run before shownValid_ is read: a newly created kept frame clears that flag. It also
    // points SDL at the kept frame for the drawing below.
    const bool kept = PrepareKeptFrame();
    // A window without a kept frame loses its picture at each present: it is drawn whole.
    stats_.everything = !shownValid_ || redrawMode_ == RedrawMode::Everything || !kept;
    damage_.Clear();
    if (stats_.everything)
        damage_.Add(OutputRect());
    else
        AddChangedAreas(shown_, recording_, damage_);
    // The areas are repainted from the complete new list, not just from changed commands, because
    // unchanged ones beneath or above a change have to be blended again.
    DrawAreas(recording_, damage_.Areas());
    if (window_ && keptFrame_) SDL_SetRenderTarget(renderer_, nullptr);
    // The new list becomes the reference for the next comparison. The old one stays in recording_
    // until BeginFrame or Record clears it.
    std::swap(shown_, recording_);
    // The serials belonged to the list just replaced. The new one needs none of them: TextureGoing
    // flushes before a texture in an unflushed list goes, and commands carried over by Record have
    // already lost theirs.
    gone_.clear();
    flushed_ = true;
    // Without a kept frame there is nothing to build on, so the next flush draws everything.
    shownValid_ = kept;
}

void Renderer::RedrawAll() {
    if (!PrepareKeptFrame()) return;
    const FrameStats flushed = stats_;  // the figures stay those of the frame's own flush
    // Repaints from the last flushed list; commands recorded since then are not included.
    DrawAreas(shown_, {OutputRect()});
    stats_ = flushed;
    if (window_ && keptFrame_) SDL_SetRenderTarget(renderer_, nullptr);
}

void Renderer::DrawAreas(const DrawList& list, const std::vector<PixelRect>& areas) {
    for (const PixelRect& area : areas) {
        ++stats_.areas;
        stats_.pixels += area.Area();
        for (const DrawCommand& c : list.Commands()) {
            // The list is walked in recorded order for each area, so overlapping commands blend as
            // they would in a full redraw.
            if (c.bounds.Intersect(area).IsEmpty()) continue;
            // The pointer of a texture that has gone must not be used, although the list still
            // holds it.
            if (c.textureSerial && !gone_.empty() &&
                std::find(gone_.begin(), gone_.end(), c.textureSerial) != gone_.end())
                continue;
            ++stats_.drawnCalls;
            // Drawing is confined to the area as well as the command's own clip. Otherwise a
            // translucent fill reaching beyond the area would blend a second time over pixels that
            // are already finished.
            Execute(c, list, c.clip.Intersect(area));
        }
    }
}

void Renderer::Execute(const DrawCommand& c, const DrawList& list, const PixelRect& clip) {
    if (c.textureSerial && !c.texture) return;  // its texture has gone (see Record)
    SDL_Rect sdlClip = ToSdl(clip);
    SDL_RenderSetClipRect(renderer_, &sdlClip);
    switch (c.kind) {
        case DrawCommand::Kind::Clear: {
            // Exactly SDL_RenderClear's result, but within the clip.
            SDL_Rect whole = ToSdl(OutputRect());
            // With blending off the fill replaces the old pixels, alpha included.
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
            SDL_RenderFillRect(renderer_, &whole);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            break;
        }
        case DrawCommand::Kind::FillRect: {
            SDL_FRect r = ToSdl(c.dest);
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(renderer_, &r);
            break;
        }
        case DrawCommand::Kind::Copy: {
            SDL_Texture* texture = c.texture;
            SDL_FRect dst = ToSdl(c.dest);
            SDL_Rect src = ToSdl(c.source);
            const SDL_Rect* source = c.hasSource ? &src : nullptr;
            // The size SDL's software renderer gives the copy (it truncates).
            const int width = static_cast<int>(c.dest.w), height = static_cast<int>(c.dest.h);
            // Whole turns count as no turn: 720 / 360 is 2 both ways, while 90 / 360 is 0.25 but
            // truncates to 0.
            const bool turned = c.flip != 0 || static_cast<int>(c.angle / 360) != c.angle / 360;
            // Only unturned, scaled copies in software go through the cache. The scaled picture is
            // made once and then copied at its own size in later frames and areas.
            if (software_ && !turned && width > 0 && height > 0) {
                int tw = 0, th = 0;
                SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
                const int sw = c.hasSource ? c.source.w : tw, sh = c.hasSource ? c.source.h : th;
                if (sw != width || sh != height) {
                    if (const Texture* whole = Stretched(c, width, height)) {
                        texture = whole->Native();
                        // The cached picture already holds just the source part at the final size,
                        // so it is copied whole. The whole-number size keeps that copy free of
                        // further scaling. If Stretched gives nothing, the original is scaled as
                        // usual.
                        source = nullptr;
                        dst.w = static_cast<float>(width);
                        dst.h = static_cast<float>(height);
                    }
                    SDL_RenderSetClipRect(renderer_, &sdlClip);  // the stretch drew into another target
                }
            }
            // These settings stay on the texture between calls, and Stretched changes them on the
            // original, so each copy sets all three.
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(texture, c.a);
            SDL_FPoint pivot{c.pivot.x, c.pivot.y};
            SDL_RenderCopyExF(renderer_, texture, source, &dst, c.angle, &pivot,
                              static_cast<SDL_RendererFlip>(c.flip));
            break;
        }
        case DrawCommand::Kind::Geometry: {
            if (c.texture) {
                // Set every time: the software renderer lets a texture's last tint leak into triangles.
                SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureColorMod(c.texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(c.texture, 255);
            }
            auto vertices = list.Vertices(c);
            auto indices = list.Indices(c);
            // One buffer is reused for all geometry, so its memory is not allocated anew for each
            // command.
            geometry_.clear();
            for (const DrawVertex& v : vertices)
                geometry_.push_back({{v.position.x, v.position.y}, {v.r, v.g, v.b, v.a}, {v.uv.x, v.uv.y}});
            SDL_RenderGeometry(renderer_, c.texture, geometry_.data(), static_cast<int>(geometry_.size()),
                               indices.data(), static_cast<int>(indices.size()));
            break;
        }
    }
}

const Texture* Renderer::Stretched(const DrawCommand& c, int width, int height) {
    // Keyed by serial rather than pointer, as SDL may reuse a freed texture's address. A size of
    // -1 stands for the whole texture and keeps it apart from a source part at 0, 0.
    StretchKey key{c.textureSerial,
                   c.hasSource ? c.source.x : 0,
                   c.hasSource ? c.source.y : 0,
                   c.hasSource ? c.source.w : -1,
                   c.hasSource ? c.source.h : -1,
                   width,
                   height};
    auto found = stretched_.find(key);
    if (found == stretched_.end()) {
        // Trimmed before the new entry is added, so that entry cannot be among those dropped.
        if (stretched_.size() >= CacheHighWater) {
            std::vector<std::pair<std::uint64_t, StretchKey>> byAge;
            for (const auto& [k, entry] : stretched_) byAge.emplace_back(entry.lastUsed, k);
            std::sort(byAge.begin(), byAge.end());
            // Leaves the 192 most recently used: of 256 entries, the oldest 64 go.
            for (std::size_t i = 0; i + CacheLowWater < byAge.size(); ++i) stretched_.erase(byAge[i].second);
        }
        // The query replaces this with the texture's own format; RGBA32 is only the fallback.
        Uint32 format = SDL_PIXELFORMAT_RGBA32;
        SDL_QueryTexture(c.texture, &format, nullptr, nullptr, nullptr);
        SDL_Texture* target = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, width, height);
        Texture whole(target, width, height);
        // A failed target is still stored below, so creation is not attempted again on each draw
        // with the same key.
        if (target) {
            // Stretched as SDL stretches a copy into its scratch surface: no blending, no tint.
            SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
            SDL_SetRenderTarget(renderer_, target);
            SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_NONE);
            SDL_SetTextureColorMod(c.texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(c.texture, 255);
            SDL_Rect src = ToSdl(c.source);
            SDL_Rect all{0, 0, width, height};
            SDL_RenderCopy(renderer_, c.texture, c.hasSource ? &src : nullptr, &all);
            SDL_SetRenderTarget(renderer_, previous);
        }
        found = stretched_.emplace(key, CacheEntry{std::move(whole), 0}).first;
    }
    // Set for new and found entries alike, replacing the 0 a new one starts with.
    found->second.lastUsed = frame_;
    return found->second.texture ? &found->second.texture : nullptr;
}

// Returns whether the last picture is still there to be updated. For a window it also makes the
// kept frame SDL's target, so a caller that gets true must set the target back afterwards.
bool Renderer::PrepareKeptFrame() {
    if (!window_) return true;  // the headless surface keeps its pixels
    // A kept frame of another size cannot be updated in place; it is dropped and made anew.
    if (keptFrame_ && (keptWidth_ != outputWidth_ || keptHeight_ != outputHeight_)) {
        SDL_DestroyTexture(keptFrame_);
        keptFrame_ = nullptr;
    }
    // After one failure creation is not tried again, so the warning appears once and not in every
    // frame.
    if (!keptFrame_ && !keptFrameFailed_ && outputWidth_ > 0 && outputHeight_ > 0) {
        keptFrame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                       outputWidth_, outputHeight_);
        if (!keptFrame_) {
            keptFrameFailed_ = true;
            Log::Warning(std::string("No kept frame for the window; every frame is drawn whole: ") +
                         SDL_GetError());
        } else {
            keptWidth_ = outputWidth_;
            keptHeight_ = outputHeight_;
            // The copy to the window should replace what is there, not blend with it.
            SDL_SetTextureBlendMode(keptFrame_, SDL_BLENDMODE_NONE);
            // A new texture holds no picture yet, so the next flush has to draw everything.
            shownValid_ = false;
        }
    }
    if (!keptFrame_) return false;
    SDL_SetRenderTarget(renderer_, keptFrame_);
    return true;
}

void Renderer::TextureGoing(std::uint64_t serial) {
    for (Renderer* r : LiveRenderers()) {
        // Commands still waiting are drawn now, while the texture can still be used.
        if (!r->flushed_ && r->recording_.Uses(serial)) r->Flush();
        // The shown list keeps its commands for comparison, so the serial is noted to stop
        // DrawAreas and Record from using the dead pointer.
        if (r->shown_.Uses(serial)) r->gone_.push_back(serial);
        // The keys begin with the serial, so everything from this serial's lowest key up to the
        // next serial's is a copy of this texture. It has to follow the flush, which may itself
        // have added such copies.
        auto first = r->stretched_.lower_bound(
            StretchKey{serial, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN});
        auto last = r->stretched_.lower_bound(
            StretchKey{serial + 1, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN});
        r->stretched_.erase(first, last);
    }
}

void Renderer::EndFrame() {
    Flush();
    // Headless there is nothing to present: the flush has left the picture in the surface.
    if (!window_) return;
    if (keptFrame_) {
        // Execute leaves its last clip set, which could cut the copy of the whole frame.
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_RenderCopy(renderer_, keptFrame_, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer_);
}

void Renderer::ApplyClip() {
    Rect clip = CurrentClip().value_or(Rect{});
    Rect px = transform_.CanvasToOutput(clip);
    // The edges are rounded, not the size, so clips that share an edge neither overlap nor leave a
    // gap. From x = 10.4 with width 5.2, the edges 10.4 and 15.6 become 10 and 16. Adding 0.5 and
    // flooring rounds halves the same way on both sides of zero.
    int left = static_cast<int>(std::floor(px.x + 0.5f)), top = static_cast<int>(std::floor(px.y + 0.5f));
    int right = static_cast<int>(std::floor(px.Right() + 0.5f)),
        bottom = static_cast<int>(std::floor(px.Bottom() + 0.5f));
    clipPixels_ = {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

std::optional<Rect> Renderer::CurrentClip() const {
    Rect canvas{0, 0, transform_.CanvasWidthUnits(), transform_.CanvasHeightUnits()};
    // Always holds a value: with no clip pushed it is the whole canvas.
    return clips_.empty() ? canvas : clips_.back();
}

void Renderer::PushClip(const Rect& rect) {
    // Each entry is already cut by those beneath it, so a nested clip can only narrow and the top
    // entry alone is enough.
    clips_.push_back(CurrentClip()->Intersect(rect));
    ApplyClip();
}

void Renderer::PopClip() {
    if (clips_.empty()) {
        Log::Warning("Renderer: PopClip without a matching PushClip");
        return;
    }
    clips_.pop_back();
    // The entry now on top, or the canvas, has to be turned into output pixels again, as Record
    // reads only clipPixels_.
    ApplyClip();
}

// Nothing can show through an empty clip; SDL would treat a zero-size clip rect inconsistently.
#define LUDO_SKIP_WHEN_CLIPPED_OUT() \
    if (!clips_.empty() && clips_.back().IsEmpty()) return

void Renderer::FillRect(const Rect& rect, Color color) {
    LUDO_SKIP_WHEN_CLIPPED_OUT();
    DrawCommand fill;
    fill.kind = DrawCommand::Kind::FillRect;
    fill.r = color.R8();
    fill.g = color.G8();
    fill.b = color.B8();
    fill.a = color.A8();
    // From here on the command is in output pixels; Flush and Execute know nothing of canvas
    // units.
    fill.dest = transform_.CanvasToOutput(rect);
    Record(fill, fill.dest);
}

void Renderer::FillRoundedRect(const Rect& rect, float radius, Color color) {
    LUDO_SKIP_WHEN_CLIPPED_OUT();
    // Whole pixels throughout: fractional edges or a radius rounded past half the size would make
    // the pieces overlap or part, which shows as seams in a translucent fill.
    Rect out = transform_.CanvasToOutput(rect);
    float left = std::round(out.x), top = std::round(out.y);
    Rect px{left, top, std::round(out.Right()) - left, std::round(out.Bottom()) - top};
    if (px.w < 1 || px.h < 1) return;
    // The radius is at most half the shorter side: a 40 x 20 pixel box asking for 30 gets min(30,
    // 20, 10) = 10.
    int r = std::min({static_cast<int>(std::round(radius * transform_.Scale())), static_cast<int>(px.w) / 2,
                      static_cast<int>(px.h) / 2});
    if (r < 1) {
        FillRect(rect, color);
        return;
    }
    // A white quarter disc, supersampled for smooth edges, drawn at the four corners (nine-slice).
    const Texture* corner = CachedTexture({"\x01corner", r, r}, [r] {
        // The disc is cached by radius alone. Being white, it takes any colour through the tint,
        // so one texture serves all fills of that radius.
        Image image(r, r);
        constexpr int Samples = 4;
        for (int y = 0; y < r; ++y)
            for (int x = 0; x < r; ++x) {
                int inside = 0;
                for (int sy = 0; sy < Samples; ++sy)
                    for (int sx = 0; sx < Samples; ++sx) {
                        // Distance from the sample to the disc's centre, which lies at the image's
                        // bottom right corner (r, r). The picture is thus a top left corner.
                        float dx = r - (x + (sx + 0.5f) / Samples), dy = r - (y + (sy + 0.5f) / Samples);
                        inside += dx * dx + dy * dy <= float(r) * r;
                    }
                // Coverage becomes alpha: with 8 of the 16 samples inside, the pixel is half
                // transparent.
                image.SetPixel(x, y, Color{1, 1, 1, inside / float(Samples * Samples)});
            }
        return std::optional<Image>(std::move(image));
    });
    if (!corner) return;
    float rf = static_cast<float>(r);
    DrawCommand fill;
    fill.kind = DrawCommand::Kind::FillRect;
    fill.r = color.R8();
    fill.g = color.G8();
    fill.b = color.B8();
    fill.a = color.A8();
    // A full-height middle and two side strips, which with the corners cover each pixel once. For
    // 40 x 20 and radius 5 that is 30 x 20, twice 5 x 10 and four times 5 x 5, together 800
    // pixels. An overlap would show as a darker patch in a translucent fill.
    for (Rect part : {Rect{px.x + rf, px.y, px.w - 2 * rf, px.h}, Rect{px.x, px.y + rf, rf, px.h - 2 * rf},
                      Rect{px.Right() - rf, px.y + rf, rf, px.h - 2 * rf}}) {
        // An exact circle has no middle: SDL would still draw an empty strip as a line.
        if (part.w < 1 || part.h < 1) continue;
        fill.dest = part;
        Record(fill, part);
    }
    struct Corner {
        float x, y;
        int flip;
    };
    // The other three corners are the same top left picture mirrored.
    for (Corner c : {Corner{px.x, px.y, SDL_FLIP_NONE}, Corner{px.Right() - rf, px.y, SDL_FLIP_HORIZONTAL},
                     Corner{px.x, px.Bottom() - rf, SDL_FLIP_VERTICAL},
                     Corner{px.Right() - rf, px.Bottom() - rf, SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL}})
        // SDL's own pivot when none is given: the centre.
        CopyTexture(*corner, {c.x, c.y, rf, rf}, color, std::nullopt, 0, {rf * 0.5f, rf * 0.5f}, c.flip);
}

void Renderer::CopyTexture(const Texture& texture, const Rect& outputDest, Color tint,
                           const std::optional<Rect>& source, double angle, Vec2 pivot, int flip) {
    DrawCommand copy;
    copy.kind = DrawCommand::Kind::Copy;
    copy.texture = texture.Native();
    // The serial identifies the texture after it has gone, when the pointer no longer can.
    copy.textureSerial = texture.Serial();
    copy.r = tint.R8();
    copy.g = tint.G8();
    copy.b = tint.B8();
    copy.a = tint.A8();
    copy.dest = outputDest;
    if (source) {
        copy.hasSource = true;
        // Source positions and sizes are cut to whole texture pixels.
        copy.source = {static_cast<int>(source->x), static_cast<int>(source->y), static_cast<int>(source->w),
                       static_cast<int>(source->h)};
    }
    copy.angle = angle;
    copy.pivot = pivot;
    copy.flip = static_cast<std::uint8_t>(flip);
    // The reach is the turned box, as a rotated copy can touch pixels outside its destination.
    Record(copy, RotatedBox(outputDest, angle, pivot));
}

void Renderer::DrawLine(Vec2 from, Vec2 to, float thickness, Color color) {
    LUDO_SKIP_WHEN_CLIPPED_OUT();
    Vec2 a = transform_.CanvasToOutput(from), b = transform_.CanvasToOutput(to);
    Vec2 d = b - a;
    float length = std::hypot(d.x, d.y);
    // Points that coincide have no direction; going on would divide by zero.
    if (length <= 0) return;
    // Half the width, but at least half a pixel, so thin lines stay one pixel wide at small
    // scales.
    float half = std::max(0.5f, thickness * transform_.Scale() * 0.5f);
    // At right angles to the line and half its thickness long. From (0, 0) to (10, 0) with half =
    // 2 it is (0, 2), so the quad runs from y = -2 to 2.
    Vec2 n{-d.y / length * half, d.x / length * half};
    std::uint8_t r = color.R8(), g = color.G8(), bl = color.B8(), al = color.A8();
    DrawVertex v[4] = {{{a.x + n.x, a.y + n.y}, r, g, bl, al, {0, 0}},
                       {{b.x + n.x, b.y + n.y}, r, g, bl, al, {0, 0}},
                       {{b.x - n.x, b.y - n.y}, r, g, bl, al, {0, 0}},
                       {{a.x - n.x, a.y - n.y}, r, g, bl, al, {0, 0}}};
    // Two triangles sharing the diagonal between corners 0 and 2.
    int indices[6] = {0, 1, 2, 0, 2, 3};
    DrawCommand line;
    line.kind = DrawCommand::Kind::Geometry;
    Record(line, BoxOf(v), v, indices);
}

void Renderer::DrawTextureFan(const Texture* texture, const Rect& dest, const RadialFill& fill, Color color) {
    if (fill.fillAmount <= 0) return;
    Rect px = transform_.CanvasToOutput(dest);
    Vec2 c = px.Centre();
    float hw = px.w * 0.5f, hh = px.h * 0.5f;
    // A disc samples its arc; a picture's fan only needs the rectangle's corners.
    auto angles = FanAngles(fill, hw, hh, texture ? 0 : 96);
    std::vector<DrawVertex> verts;
    std::uint8_t r = color.R8(), g = color.G8(), b = color.B8(), a = color.A8();
    // Vertex 0 is the centre, which every triangle of the fan shares.
    verts.push_back({{c.x, c.y}, r, g, b, a, {0.5f, 0.5f}});
    for (float angle : angles) {
        Vec2 d = Direction(angle);
        Vec2 p;
        if (texture) {
            // How far the ray can go before meeting a vertical or horizontal side; the nearer one
            // is where it leaves the rectangle. With half sizes 20 and 10, a ray at 90 degrees has
            // tx = 20 and no limit from ty, so it ends 20 to the right of the centre.
            float tx = std::abs(d.x) > 1e-6f ? hw / std::abs(d.x) : 1e30f;
            float ty = std::abs(d.y) > 1e-6f ? hh / std::abs(d.y) : 1e30f;
            p = c + d * std::min(tx, ty);
        } else {
            // Scaled separately on each axis, so a box that is not square gives an ellipse.
            p = {c.x + d.x * hw, c.y + d.y * hh};
        }
        // Texture coordinates follow from the position in the box, 0 at the left or top and 1 at
        // the right or bottom, so the picture is uncovered without being distorted.
        verts.push_back({{p.x, p.y}, r, g, b, a, {(p.x - px.x) / px.w, (p.y - px.y) / px.h}});
    }
    std::vector<int> indices;
    // Each neighbouring pair of rim vertices forms a triangle with the centre, so four vertices
    // give 0 1 2 and 0 2 3.
    for (int i = 1; i + 1 < static_cast<int>(verts.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
    DrawCommand fan;
    fan.kind = DrawCommand::Kind::Geometry;
    if (texture) {
        fan.texture = texture->Native();
        fan.textureSerial = texture->Serial();
    }
    Record(fan, BoxOf(verts), verts, indices);
}

void Renderer::FillCircleSector(Vec2 centre, float radius, const RadialFill& fill, Color color) {
    LUDO_SKIP_WHEN_CLIPPED_OUT();
    DrawTextureFan(nullptr, {centre.x - radius, centre.y - radius, radius * 2, radius * 2}, fill, color);
}

void Renderer::DrawTexture(const Texture& texture, const Rect& dest, const DrawParams& params) {
    LUDO_SKIP_WHEN_CLIPPED_OUT();
    if (!texture) return;
    Rect dst = transform_.CanvasToOutput(dest);
    // The caller's pivot is a fraction of the destination, (0.5, 0.5) being its centre; SDL wants
    // it in pixels from the top left.
    Vec2 pivot{params.pivot.x * dst.w, params.pivot.y * dst.h};
    int flip = (params.flipX ? SDL_FLIP_HORIZONTAL : 0) | (params.flipY ? SDL_FLIP_VERTICAL : 0);
    CopyTexture(texture, dst, params.tint, params.source, params.rotationDegrees, pivot, flip);
}

void Renderer::DrawTextureRadial(const Texture& texture, const Rect& dest, const RadialFill& fill,
                                 Color tint) {
    LUDO_SKIP_WHEN_CLIPPED_OUT();
    if (texture) DrawTextureFan(&texture, dest, fill, tint);
}

void Renderer::DrawSvg(const std::filesystem::path& file, const Rect& dest, const DrawParams& params) {
    LUDO_SKIP_WHEN_CLIPPED_OUT();
    Rect px = transform_.CanvasToOutput(dest);
    // Rendered at the output size in whole pixels, so the drawing stays sharp at any scale. A box
    // that rounds to zero pixels draws nothing.
    if (const Texture* t =
            SvgTexture(file, static_cast<int>(std::lround(px.w)), static_cast<int>(std::lround(px.h)))) {
        DrawParams whole = params;
        // The picture was made to fill dest, so a source part from the caller does not apply.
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
    // Marks the entry as used in this frame, which keeps BeginFrame from dropping it at the start
    // of the next one.
    found->second.lastUsed = frame_;
    return found->second.texture ? &found->second.texture : nullptr;
}

const Texture* Renderer::SvgTexture(const std::filesystem::path& file, int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0) return nullptr;
    // The size is part of the key, so a file drawn at two sizes has two entries, and a resized
    // window makes new ones while the old age out.
    return CachedTexture({file.string(), pixelWidth, pixelHeight},
                         [&] { return Image::RenderSvgFile(file, pixelWidth, pixelHeight); });
}

std::optional<Image> Renderer::ReadPixels() {
    Flush();
    // Flush leaves the window as the target, but the finished picture is in the kept frame.
    if (window_ && keptFrame_) SDL_SetRenderTarget(renderer_, keptFrame_);
    // Makes SDL run the calls it has batched before the pixels are read.
    SDL_RenderFlush(renderer_);
    Vec2 size = OutputSize();
    Image image(static_cast<int>(size.x), static_cast<int>(size.y));
    if (image.IsEmpty()) return std::nullopt;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.Pixels().data(),
                             image.Width() * 4) != 0) {
        Log::Warning(std::string("Reading the frame failed: ") + SDL_GetError());
        // Emptied rather than returned at once, so the target is still put back below before the
        // failure is reported.
        image = Image();
    }
    if (window_ && keptFrame_) SDL_SetRenderTarget(renderer_, nullptr);
    if (image.IsEmpty()) return std::nullopt;
    return image;
}

bool Renderer::SavePng(const std::filesystem::path& path) {
    auto image = ReadPixels();
    return image && image->SavePng(path);
}

}  // namespace Kelmir::Engine::Gfx
