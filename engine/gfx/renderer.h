// Draws the portrait canvas through SDL2's renderer, into a window (high-DPI aware, resizable,
// vsync; the canvas takes the window's shape, CanvasTransform) or headless into an off-screen
// software surface, one canvas unit per pixel. All coordinates are canvas units unless a name says
// "Output" (pixels). The renderer publishes its canvas as CanvasTransform::Current() when it is
// made and whenever UpdateCanvas or BeginFrame finds the output changed. Main thread only.
//
// Drawing is retained: the calls between BeginFrame and Flush (or ReadPixels / EndFrame, which
// flush) are recorded, compared with the calls of the frame on screen, and only the areas where
// they differ are drawn again, clipped, into the kept frame (the headless surface itself, or a
// target texture behind the window). A frame whose calls are all the same draws nothing. Drawing
// only the changed areas gives the same pixels as drawing everything; RedrawMode::Everything (or
// LUDO_REDRAW_EVERYTHING=1 in the environment) draws the whole frame every time instead.
//
//   auto r = Renderer::CreateHeadless();
//   r->BeginFrame(Color::Rgb(0x4624A1));
//   r->FillRoundedRect({24, 24, 672, 200}, 24, Color::White());
//   r->DrawSvg(AssetPaths::Asset("dice/dice_6.svg"), {300, 600, 120, 120});
//   r->SavePng("frame.png");
//   r->EndFrame();
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "engine/gfx/canvas_transform.h"
#include "engine/gfx/color.h"
#include "engine/gfx/damage_region.h"
#include "engine/gfx/draw_list.h"
#include "engine/gfx/geometry.h"
#include "engine/gfx/image.h"
#include "engine/gfx/texture.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Vertex;

namespace Kelmir::Engine::Gfx {

// How a textured quad is drawn.
struct DrawParams {
    Color tint = Color::White();  // multiplies the picture; its alpha is the quad's opacity
    float rotationDegrees = 0;    // clockwise on screen
    Vec2 pivot{0.5f, 0.5f};       // rotation centre, normalised inside the destination rect
    std::optional<Rect> source;   // sprite-sheet cell in texture pixels; whole texture when empty
    bool flipX = false;
    bool flipY = false;
};

// Radial fill of a picture or a disc: the visible sector starts at startDegrees (0 = 12 o'clock) and
// covers fillAmount (0..1) of the full turn, clockwise unless told otherwise.
struct RadialFill {
    float fillAmount = 1;
    float startDegrees = 0;
    bool clockwise = true;
};

enum class RedrawMode {
    ChangedAreas,  // draw again only where this frame's calls differ from the last frame's
    Everything,    // draw the whole frame every time (a debugging aid; same pixels, more work)
};

// What the last flushed frame cost.
struct FrameStats {
    int calls = 0;            // drawing calls recorded
    int drawnCalls = 0;       // calls drawn, counted once per damaged area they touch
    int areas = 0;            // damaged rectangles drawn
    long long pixels = 0;     // output pixels inside them
    bool everything = false;  // the whole frame was drawn
};

struct WindowOptions {
    std::string title = "Kelmir Ludo";
    int width = 450;  // window size in screen points
    int height = 800;
    bool vsync = true;
};

class Renderer {
public:
    // Uses SDL_CreateSoftwareRenderer on an RGBA surface; needs no display. The canvas is the
    // surface's size, one unit per pixel (720 x 1280 unless asked otherwise), whatever its shape.
    static std::unique_ptr<Renderer> CreateHeadless(
        int width = static_cast<int>(CanvasTransform::CanvasWidth),
        int height = static_cast<int>(CanvasTransform::CanvasHeight));
    // Opens a window; nullptr (logged) when no display is available.
    static std::unique_ptr<Renderer> CreateWindowed(const WindowOptions& options = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool IsHeadless() const { return window_ == nullptr; }
    // Distinct for every renderer made in the process: a texture made by one draws on no other,
    // so caches of textures note the renderer they were made for.
    std::uint64_t Serial() const { return serial_; }
    // Brings the canvas in step with the output's size (a resized window) and publishes it.
    void UpdateCanvas();
    // Asks for a new window size in screen points; the canvas follows from the next frame. False
    // headless.
    bool SetWindowSize(int width, int height);

    // Starts a frame: refreshes the canvas from the output size (UpdateCanvas), paints the letterbox bars
    // and clears the canvas area to the colour.
    void BeginFrame(Color canvasClear, Color letterbox = Color::Black());
    // Draws what the recorded calls changed into the kept frame. Further calls in the same frame
    // are drawn by the next flush.
    void Flush();
    // Flushes and shows the frame in a window; nothing more headless.
    void EndFrame();

    void SetRedrawMode(RedrawMode mode) { redrawMode_ = mode; }
    RedrawMode GetRedrawMode() const { return redrawMode_; }
    // Draws the whole of the frame on screen again from its calls (what RedrawMode::Everything
    // does each frame); for comparing the kept pixels with a full drawing.
    void RedrawAll();
    const FrameStats& LastFrameStats() const { return stats_; }

    // Called by Texture before it destroys its SDL texture: a renderer whose unflushed calls draw
    // it flushes them first, as SDL itself does with its queue.
    static void TextureGoing(std::uint64_t serial);

    const CanvasTransform& Transform() const { return transform_; }
    // Window events come in screen points, which differ from pixels on high-DPI displays.
    Vec2 WindowPointToCanvas(Vec2 windowPoint) const;
    Vec2 OutputSize() const;

    // Primitives.
    void FillRect(const Rect& rect, Color color);
    void FillRoundedRect(const Rect& rect, float radius, Color color);  // anti-aliased corners
    void DrawLine(Vec2 from, Vec2 to, float thickness, Color color);
    void FillCircleSector(Vec2 centre, float radius, const RadialFill& fill, Color color);
    void DrawTexture(const Texture& texture, const Rect& dest, const DrawParams& params = {});
    void DrawTextureRadial(const Texture& texture, const Rect& dest, const RadialFill& fill,
                           Color tint = Color::White());
    // Draws an SVG file rendered at the pixel size it covers now (cached per file and size).
    void DrawSvg(const std::filesystem::path& file, const Rect& dest, const DrawParams& params = {});
    void DrawSvgRadial(const std::filesystem::path& file, const Rect& dest, const RadialFill& fill,
                       Color tint = Color::White());

    // Clipping for scroll areas: each push intersects with the current clip; pop restores it.
    void PushClip(const Rect& rect);
    void PopClip();
    std::optional<Rect> CurrentClip() const;

    // Textures.
    std::optional<Texture> CreateTexture(const Image& image);
    std::optional<Texture> LoadTexture(const std::filesystem::path& file);          // PNG / JPEG
    std::optional<Texture> TextureFromMemory(std::span<const std::uint8_t> bytes);  // downloaded pictures
    // The SVG file at this pixel size; owned by the renderer's cache, valid until the cache evicts it
    // (at the earliest the next frame). nullptr when the file cannot be rendered.
    const Texture* SvgTexture(const std::filesystem::path& file, int pixelWidth, int pixelHeight);
    std::size_t SvgCacheSize() const { return svgCache_.size(); }

    // The whole output as it stands (flushes recorded calls). Written PNGs have the output's size.
    std::optional<Image> ReadPixels();
    bool SavePng(const std::filesystem::path& path);

    SDL_Renderer* Native() const { return renderer_; }

private:
    Renderer();
    using CacheKey = std::tuple<std::string, int, int>;
    struct CacheEntry {
        Texture texture;
        std::uint64_t lastUsed = 0;
    };
    const Texture* CachedTexture(const CacheKey& key, const std::function<std::optional<Image>()>& make);
    void ApplyClip();
    void DrawTextureFan(const Texture* texture, const Rect& dest, const RadialFill& fill, Color color);
    void CopyTexture(const Texture& texture, const Rect& outputDest, Color tint,
                     const std::optional<Rect>& source, double angle, Vec2 pivot, int flip);
    // Appends a call with its bounds cut to the current clip; a call that can touch nothing is dropped.
    void Record(DrawCommand command, const Rect& reach, std::span<const DrawVertex> vertices = {},
                std::span<const int> indices = {});
    void Execute(const DrawCommand& command, const DrawList& list, const PixelRect& clip);
    // The copy's picture already stretched to the copy's whole pixel size (software rendering only).
    const Texture* Stretched(const DrawCommand& copy, int width, int height);
    void DrawAreas(const DrawList& list, const std::vector<PixelRect>& areas);
    // Makes the kept frame the drawing target: the texture behind a window (made or remade at the
    // output's size) or the headless surface. False for a window that could get no such texture.
    bool PrepareKeptFrame();
    PixelRect OutputRect() const;
    void Register();

    std::uint64_t serial_ = 0;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Texture* keptFrame_ = nullptr;  // windows only
    bool keptFrameFailed_ = false;
    int keptWidth_ = 0, keptHeight_ = 0;
    int outputWidth_ = 0, outputHeight_ = 0;  // as of the last BeginFrame
    Vec2 canvasSize_{CanvasTransform::CanvasWidth, CanvasTransform::CanvasHeight};
    CanvasTransform transform_;
    std::vector<Rect> clips_;
    PixelRect clipPixels_;
    // The calls being recorded, and the calls whose pixels the kept frame holds.
    DrawList recording_;
    DrawList shown_;
    bool flushed_ = false;     // recording_ has been drawn (and swapped into shown_)
    bool shownValid_ = false;  // the kept frame holds exactly shown_'s pixels
    RedrawMode redrawMode_ = RedrawMode::ChangedAreas;
    FrameStats stats_;
    DamageRegion damage_;
    // Textures destroyed since the last flush that shown_ still names; such calls are not drawn.
    std::vector<std::uint64_t> gone_;
    std::vector<SDL_Vertex> geometry_;  // scratch for Execute
    std::map<CacheKey, CacheEntry> svgCache_;
    // SDL's software renderer stretches only the visible part of a scaled copy, sampling it
    // differently when clipped; stretching the whole picture once and copying it 1:1 gives the same
    // pixels however the copy is clipped (and what SDL itself draws for an unclipped copy).
    using StretchKey = std::tuple<std::uint64_t, int, int, int, int, int, int>;  // serial, source, size
    std::map<StretchKey, CacheEntry> stretched_;
    bool software_ = false;
    std::uint64_t frame_ = 0;
};

}  // namespace Kelmir::Engine::Gfx
