// UiPainter: draws the scene each frame through the gfx Renderer — first the world-space pass
// (every Camera, its SpriteRenderers and WorldTexts sorted by sorting layer and order), then every Canvas in
// hierarchy order (scenes in load order, canvases by sortingOrder, then depth first), honouring
// active flags, CanvasGroup alpha and RectMask clipping. Layout is brought up to date first
// (Canvas::ForceUpdateCanvases). Owns the textures made from in-memory pictures.
// Thread safety: main thread only; must not outlive its renderer.
#pragma once

#include <map>
#include <memory>

#include "engine/gfx/color.h"
#include "engine/gfx/font_library.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sprite_sheet.h"
#include "engine/ui/sprite.h"

namespace Kelmir::Engine {

class GameObject;

class UiPainter {
public:
    explicit UiPainter(Gfx::Renderer& renderer);
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    // The colour behind everything.
    Gfx::Color clearColor = Gfx::Color::Rgb(0x2B1A5E);

    // One whole frame: BeginFrame, world pass, canvases, the stand-in for a phone's keyboard while
    // one is up with a reported height, and the flush that draws what changed into the kept frame.
    // Does not present (see EndFrame).
    void DrawFrame();
    void EndFrame() { renderer.EndFrame(); }

    Gfx::Renderer& Renderer() { return renderer; }
    // Draws a sprite into a canvas rectangle.
    void DrawSprite(const Sprite& sprite, const Gfx::Rect& dest, const Gfx::DrawParams& params);
    void DrawSpriteRadial(const Sprite& sprite, const Gfx::Rect& dest, const Gfx::RadialFill& fill,
                          Gfx::Color tint);

    // Shared text resources for every label (fonts from assets/fonts/fonts.map, sprite 0 the rupee).
    static Gfx::FontLibrary& Fonts();
    static const Gfx::SpriteSheet& Sprites();

private:
    void DrawWorld();
    void DrawCanvases();
    void DrawKeyboard();
    void DrawNode(GameObject* object, float alpha);
    const Gfx::Texture* PictureTexture(const std::shared_ptr<const Gfx::Image>& picture);

    Gfx::Renderer& renderer;
    struct PictureEntry {
        std::weak_ptr<const Gfx::Image> owner;
        Gfx::Texture texture;
    };
    std::map<const Gfx::Image*, PictureEntry> pictures;
};

}  // namespace Kelmir::Engine
