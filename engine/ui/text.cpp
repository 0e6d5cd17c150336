// Text: keeps a TextLayout in step with the label's fields.
#include "engine/ui/text.h"

#include "engine/gfx/rich_text_parser.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_painter.h"

namespace Kelmir::Engine {

namespace {
// Takes only the column of the anchor, with the left column falling to the default branch. VAlign
// takes the row in the same way, so LowerRight gives Right here and Bottom there.
Gfx::HorizontalAlign HAlign(TextAnchor a) {
    switch (a) {
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter:
            return Gfx::HorizontalAlign::Centre;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight:
            return Gfx::HorizontalAlign::Right;
        default:
            return Gfx::HorizontalAlign::Left;
    }
}
Gfx::VerticalAlign VAlign(TextAnchor a) {
    switch (a) {
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight:
            return Gfx::VerticalAlign::Middle;
        case TextAnchor::LowerLeft:
        case TextAnchor::LowerCenter:
        case TextAnchor::LowerRight:
            return Gfx::VerticalAlign::Bottom;
        default:
            return Gfx::VerticalAlign::Top;
    }
}
}  // namespace

Text::Text() = default;
Text::~Text() = default;

// The layout and the applied values are not copied. The copy starts with fresh false and builds a
// layout of its own on first use.
Text::Text(const Text& other)
    : Graphic(other),
      text(other.text),
      font(other.font),
      fontSize(other.fontSize),
      bold(other.bold),
      alignment(other.alignment),
      richText(other.richText),
      wordWrap(other.wordWrap),
      lineSpacing(other.lineSpacing) {}

// Compares each field with the value last handed to the layout and calls a setter only where they
// differ, so callers may write fields freely and the work waits for the next measure or draw. If
// only text changed, only SetText runs. While fresh is false every setter runs, because a field
// can equal its applied default although the new layout has not received it.
Gfx::TextLayout& Text::Layout() {
    if (!layout) {
        layout = std::make_unique<Gfx::TextLayout>(UiPainter::Fonts(), &UiPainter::Sprites());
        fresh = false;
    }
    Gfx::TextStyle style;
    style.font = font;
    style.size = fontSize * layoutScale;
    style.bold = bold;
    // Reusing the applied colour keeps a change of the colour field alone from counting as a style
    // change while measuring.
    style.color = fresh ? appliedStyle.color : color;  // the draw sets the colour it uses
    if (!fresh || style != appliedStyle) {
        layout->SetStyle(style);
        appliedStyle = style;
    }
    if (!fresh || alignment != appliedAlignment) {
        layout->SetAlignment(HAlign(alignment), VAlign(alignment));
        appliedAlignment = alignment;
    }
    if (!fresh || richText != appliedRich) {
        layout->SetRichText(richText);
        appliedRich = richText;
    }
    if (!fresh || wordWrap != appliedWrap) {
        layout->SetWordWrap(wordWrap);
        appliedWrap = wordWrap;
    }
    if (!fresh || lineSpacing != appliedSpacing) {
        layout->SetLineSpacing(lineSpacing);
        appliedSpacing = lineSpacing;
    }
    if (!fresh || text != appliedText) {
        layout->SetText(text);
        appliedText = text;
    }
    fresh = true;
    return *layout;
}

void Text::ForceMeshUpdate() {
    Layout();
}

float Text::PreferredHeight() {
    auto* rt = GetComponent<RectTransform>();
    // Without a RectTransform the width is so large that ordinary lines do not wrap.
    return PreferredHeightFor(rt ? rt->Width() : 100000.0f);
}

float Text::PreferredHeightFor(float width) {
    // Empty text measures 0 without building a layout.
    if (text.empty()) return 0;
    return Layout().PreferredHeight(width);
}

float Text::PreferredWidth() {
    if (text.empty()) return 0;
    return Layout().PreferredWidth();
}

std::optional<std::string> Text::LinkAt(Gfx::Vec2 canvasPoint) {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return std::nullopt;
    // WorldRect() is in canvas space, like the point, so the two can be compared directly.
    return Layout().LinkAt(rt->WorldRect(), canvasPoint);
}

std::string Text::PlainText() const {
    return richText ? Gfx::RichTextParser::PlainText(text) : text;
}

void Text::DrawUi(UiPainter& painter, const Gfx::Rect& rect, float alpha) {
    if (text.empty()) return;
    Gfx::Color c = DrawColor(alpha);
    if (c.a <= 0) return;
    // Must come before appliedStyle is read, since Layout() brings that up to date.
    auto& l = Layout();
    Gfx::TextStyle style = appliedStyle;
    // Opacity goes to Draw separately, so a fade from 1 to 0.4 leaves the style equal and skips
    // SetStyle.
    style.color = Gfx::Color{c.r, c.g, c.b, 1};
    if (style != l.Style()) l.SetStyle(style);
    appliedStyle = style;
    l.Draw(painter.Renderer(), rect, c.a);
}

}  // namespace Kelmir::Engine
