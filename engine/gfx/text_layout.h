// Lays out a rich-text label: word wrap at a width, alignment, line spacing, preferred sizes, link
// hit-testing, and drawing with every text piece rendered once and kept as a texture, so a label whose
// text does not change costs only its draw calls per frame. Main thread only; the font library and
// sprite sheet must outlive the layout.
//
//   TextLayout label(fonts);
//   label.SetText("Read our <link=\"tnc\"><color=#FFC700>Terms</color></link>");
//   float h = label.PreferredHeight(600);
//   label.Draw(renderer, {60, 900, 600, h});
//   auto id = label.LinkAt({60, 900, 600, h}, tapPoint);  // "tnc" over the word
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/geometry.h"
#include "engine/gfx/rich_text_parser.h"
#include "engine/gfx/sprite_sheet.h"
#include "engine/gfx/texture.h"

namespace Kelmir::Engine::Gfx {

class FontLibrary;
class Renderer;

enum class HorizontalAlign { Left, Centre, Right };
enum class VerticalAlign { Top, Middle, Bottom };

class TextLayout {
public:
    // One placed piece of a line, in layout space (origin at the top-left of the text block).
    struct Piece {
        TextRun::Kind kind = TextRun::Kind::Text;
        std::string text;
        int sprite = -1;
        TextStyle style;
        Rect box;            // the glyph box: full line-height of its font, advance width
        float baseline = 0;  // y of the baseline the piece sits on (before its voffset)
    };
    struct Line {
        std::vector<Piece> pieces;
        float y = 0;       // top of the line
        float height = 0;  // ascent + descent of the tallest piece
        float width = 0;   // advance width without trailing spaces
    };

    explicit TextLayout(FontLibrary& fonts, const SpriteSheet* sprites = nullptr);
    ~TextLayout();
    TextLayout(TextLayout&&) noexcept;
    TextLayout& operator=(TextLayout&&) noexcept;

    void SetText(std::string_view text);
    void SetStyle(const TextStyle& base);  // font, size, colour the tags start from
    void SetRichText(bool enabled);
    void SetAlignment(HorizontalAlign horizontal, VerticalAlign vertical);
    void SetWordWrap(bool enabled);
    void SetLineSpacing(float extraUnits);  // added between lines, canvas units (may be negative)
    const std::string& Text() const { return text_; }
    const TextStyle& Style() const { return base_; }
    const std::vector<TextRun>& Runs();

    // Widest line when nothing wraps.
    float PreferredWidth();
    // Height of the text wrapped at this width.
    float PreferredHeight(float width);
    // The lines for a width (cached until text, style or width change). Horizontal alignment applied.
    const std::vector<Line>& LinesFor(float width);

    // The link id under a canvas point for the text drawn in this box; empty when none.
    std::optional<std::string> LinkAt(const Rect& box, Vec2 point);
    // alpha multiplies every colour (fades). Glyph textures are rendered at the output's pixel scale.
    void Draw(Renderer& renderer, const Rect& box, float alpha = 1);

private:
    struct Cache;
    void Invalidate();
    Vec2 BlockOrigin(const Rect& box);

    FontLibrary* fonts_;
    const SpriteSheet* sprites_;
    std::string text_;
    TextStyle base_;
    bool rich_ = true;
    bool wrap_ = true;
    float lineSpacing_ = 0;
    HorizontalAlign hAlign_ = HorizontalAlign::Left;
    VerticalAlign vAlign_ = VerticalAlign::Top;
    std::unique_ptr<Cache> cache_;
};

}  // namespace Kelmir::Engine::Gfx
