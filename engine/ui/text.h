// Text: a rich-text label over the gfx TextLayout (tags size, voffset, sprite, font, color, sup,
// b, link). Set `text` and the style fields directly; the layout follows them lazily.
// PreferredHeight() measures the text wrapped at the rectangle's current width.
// Thread safety: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/gfx/text_layout.h"
#include "engine/ui/graphic.h"

namespace Kelmir::Engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
    ENGINE_REFS(Text)

public:
    Text();
    Text(const Text& other);
    ~Text() override;

    std::string text;
    std::string font = "default";  // font asset name ("Outfit/Outfit-SemiBold SDF")
    float fontSize = 36;
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    bool wordWrap = true;
    float lineSpacing = 0;

    void SetText(std::string value) { text = std::move(value); }
    // Rebuilds the layout now (after text or style changes made this frame).
    void ForceMeshUpdate();
    // Height of the text wrapped at the rectangle's width; at `width` for the second form.
    float PreferredHeight();
    float PreferredHeightFor(float width);
    // Widest line, unwrapped.
    float PreferredWidth();
    // The link id under a canvas point, or nothing.
    std::optional<std::string> LinkAt(Gfx::Vec2 canvasPoint);
    // The text without its tags.
    std::string PlainText() const;

    void DrawUi(UiPainter& painter, const Gfx::Rect& rect, float alpha) override;

protected:
    // Canvas units per unit of fontSize: 1 on a canvas; a world-space label sets its camera's.
    void SetLayoutScale(float scale) { layoutScale = scale; }

private:
    float layoutScale = 1;
    Gfx::TextLayout& Layout();

    std::unique_ptr<Gfx::TextLayout> layout;
    std::string appliedText;
    Gfx::TextStyle appliedStyle;
    TextAnchor appliedAlignment = TextAnchor::UpperLeft;
    bool appliedRich = true;
    bool appliedWrap = true;
    float appliedSpacing = 0;
    bool fresh = false;
};

}  // namespace Kelmir::Engine
