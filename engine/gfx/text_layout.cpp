// Rich-text layout: measuring pieces with SDL_ttf, greedy word wrap, alignment, hit-testing, drawing.
#include "engine/gfx/text_layout.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <limits>

#include "engine/gfx/font_library.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/utf16.h"

namespace Kelmir::Engine::Gfx {

namespace {

// Turns a label's text into placed lines and draws them. Runs parses the text, Fragments cuts the
// runs into measured words, spaces and breaks, and LinesFor feeds them to a LineBuilder, then
// shifts the lines for alignment. The results sit in one cache for the last width asked for; a
// setter that changes something empties it. Sizes, hit-testing and drawing go through LinesFor
// first, so they read lines made for their own width.
constexpr float Unlimited = std::numeric_limits<float>::infinity();
// A sprite stands as tall as the text's em and sits this share of it below the baseline.
constexpr float SpriteDescent = 0.12f;

struct Metrics {
    float width = 0;
    float ascent = 0;
    float descent = 0;
};

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

// The parts are filled at different times, so each has its own sign of being valid. textures is
// indexed like lines and their pieces, so replacing lines must clear it.
struct TextLayout::Cache {
    bool runsValid = false;
    std::vector<TextRun> runs;
    bool linesValid = false;
    float width = -1;
    std::vector<Line> lines;
    float height = 0;
    std::optional<float> preferredWidth;
    // Rendered pieces, per line and piece, for one pixel scale on one renderer.
    float textureScale = 0;
    std::uint64_t textureRenderer = 0;
    std::vector<std::vector<Texture>> textures;
};

TextLayout::TextLayout(FontLibrary& fonts, const SpriteSheet* sprites)
    : fonts_(&fonts), sprites_(sprites), cache_(std::make_unique<Cache>()) {}
TextLayout::~TextLayout() = default;
TextLayout::TextLayout(TextLayout&&) noexcept = default;
TextLayout& TextLayout::operator=(TextLayout&&) noexcept = default;

// Drops runs, lines, sizes and textures together. The setters skip it when the value is unchanged,
// so setting the same text each frame keeps the rendered pieces.
void TextLayout::Invalidate() {
    *cache_ = Cache{};
}

void TextLayout::SetText(std::string_view text) {
    if (text == text_) return;
    text_ = std::string(text);
    Invalidate();
}
void TextLayout::SetStyle(const TextStyle& base) {
    if (base == base_) return;
    base_ = base;
    Invalidate();
}
void TextLayout::SetRichText(bool enabled) {
    if (enabled == rich_) return;
    rich_ = enabled;
    Invalidate();
}
void TextLayout::SetAlignment(HorizontalAlign horizontal, VerticalAlign vertical) {
    if (horizontal == hAlign_ && vertical == vAlign_) return;
    hAlign_ = horizontal;
    vAlign_ = vertical;
    Invalidate();
}
void TextLayout::SetWordWrap(bool enabled) {
    if (enabled == wrap_) return;
    wrap_ = enabled;
    Invalidate();
}
void TextLayout::SetLineSpacing(float extraUnits) {
    if (extraUnits == lineSpacing_) return;
    lineSpacing_ = extraUnits;
    Invalidate();
}

const std::vector<TextRun>& TextLayout::Runs() {
    if (!cache_->runsValid) {
        cache_->runs = RichTextParser::Parse(text_, base_, rich_);
        cache_->runsValid = true;
    }
    return cache_->runs;
}

namespace {

class Measurer {
public:
    Measurer(FontLibrary& fonts, const SpriteSheet* sprites) : fonts_(fonts), sprites_(sprites) {}

    // Ascent and descent come from the font, not from the glyphs, so "a" and "A" get equally tall
    // boxes. Without a font the width stays 0 and the height falls back to the em size.
    Metrics Text(const TextStyle& style, std::string_view text) {
        Metrics m = Font(style);
        TTF_Font* font = fonts_.Get(style.font, style.bold, style.size);
        int w = 0, h = 0;
        if (font && !text.empty()) TTF_SizeUTF8(font, std::string(text).c_str(), &w, &h);
        m.width = static_cast<float>(w) * Correction(style);
        return m;
    }

    Metrics Sprite(const TextStyle& style, int index) {
        // An unknown sprite, or no sheet at all, still takes a square of the em size; Draw leaves
        // that space blank.
        const SpriteSheet::Sprite* sprite = sprites_ ? sprites_->Get(index) : nullptr;
        float aspect = sprite ? sprite->aspect : 1;
        return {style.size * aspect, style.size * (1 - SpriteDescent), style.size * SpriteDescent};
    }

    // Line metrics of the style's font, for empty lines and spaces.
    Metrics Font(const TextStyle& style) {
        TTF_Font* font = fonts_.Get(style.font, style.bold, style.size);
        if (!font) return {0, style.size * 0.8f, style.size * 0.2f};
        float k = Correction(style);
        return {0, TTF_FontAscent(font) * k, -TTF_FontDescent(font) * k};
    }

private:
    // Fonts open at whole pixel sizes; scale measurements to the exact size asked for.
    static float Correction(const TextStyle& style) {
        // For size 20.4 the font is 20 pixels and measurements are multiplied by 20.4 / 20 = 1.02.
        // The floor of 1 avoids dividing by 0 for sizes under half a unit.
        float rounded = std::max(1.0f, std::round(style.size));
        return style.size > 0 ? style.size / rounded : 1;
    }
    FontLibrary& fonts_;
    const SpriteSheet* sprites_;
};

struct Fragment {
    enum class Kind { Word, Space, Break } kind = Kind::Word;
    TextRun::Kind runKind = TextRun::Kind::Text;
    std::string text;
    int sprite = -1;
    TextStyle style;
    Metrics m;
};

// Cuts text at each change between space and non-space. Sprites count as words, which lets them
// stick to the text beside them when lines wrap.
std::vector<Fragment> Fragments(const std::vector<TextRun>& runs, Measurer& measure) {
    std::vector<Fragment> out;
    for (const auto& run : runs) {
        if (run.kind == TextRun::Kind::LineBreak) {
            out.push_back({Fragment::Kind::Break, run.kind, "", -1, run.style, measure.Font(run.style)});
        } else if (run.kind == TextRun::Kind::Sprite) {
            out.push_back({Fragment::Kind::Word, run.kind, "", run.sprite, run.style,
                           measure.Sprite(run.style, run.sprite)});
        } else {
            std::string_view text = run.text;
            std::size_t i = 0;
            while (i < text.size()) {
                bool space = IsSpace(text[i]);
                std::size_t j = i;
                while (j < text.size() && IsSpace(text[j]) == space) ++j;
                std::string_view part = text.substr(i, j - i);
                out.push_back({space ? Fragment::Kind::Space : Fragment::Kind::Word, run.kind,
                               std::string(part), -1, run.style, measure.Text(run.style, part)});
                i = j;
            }
        }
    }
    return out;
}

// Collects one line at a time; Finish sets the vertical places once the tallest piece is known.
// ascents_ runs in step with current_.pieces, so both must be filled and cleared together.
class LineBuilder {
public:
    LineBuilder(const Metrics& baseFont, float lineSpacing)
        : baseFont_(baseFont), lineSpacing_(lineSpacing) {}

    float X() const { return x_; }
    bool Empty() const { return current_.pieces.empty(); }

    void Place(const Fragment& f, bool isSpace) {
        TextLayout::Piece p;
        p.kind = f.runKind;
        p.text = f.text;
        p.sprite = f.sprite;
        p.style = f.style;
        p.box = {x_, 0, f.m.width, f.m.ascent + f.m.descent};
        current_.pieces.push_back(std::move(p));
        ascents_.push_back(f.m.ascent);
        x_ += f.m.width;
        // A space moves x_ on but leaves the width alone until a word follows, so the width never
        // includes trailing spaces.
        if (!isSpace) current_.width = x_;
    }

    void Finish() {
        float ascent = 0, descent = 0;
        // An empty line, as from two breaks in a row, takes its height from the base font.
        if (current_.pieces.empty()) {
            ascent = baseFont_.ascent;
            descent = baseFont_.descent;
        }
        for (std::size_t i = 0; i < current_.pieces.size(); ++i) {
            const auto& p = current_.pieces[i];
            // With one piece of ascent 30 and descent 8, and one of 20 and 5 raised by 14, ascent
            // is max(30, 34) = 34 and descent max(8, -9) = 8, so the line is 42 high.
            ascent = std::max(ascent, ascents_[i] + p.style.voffset);
            descent = std::max(descent, p.box.h - ascents_[i] - p.style.voffset);
        }
        current_.y = y_;
        current_.height = ascent + descent;
        float baseline = y_ + ascent;
        for (std::size_t i = 0; i < current_.pieces.size(); ++i) {
            auto& p = current_.pieces[i];
            p.baseline = baseline;
            p.box.y = baseline - p.style.voffset - ascents_[i];
        }
        y_ += current_.height + lineSpacing_;
        lines_.push_back(std::move(current_));
        current_ = {};
        ascents_.clear();
        x_ = 0;
    }

    std::vector<TextLayout::Line> Take(float& height) {
        // Taken from the last line's bottom, so no line spacing is added after it.
        height = lines_.empty() ? 0 : lines_.back().y + lines_.back().height;
        return std::move(lines_);
    }

private:
    Metrics baseFont_;
    float lineSpacing_;
    float x_ = 0;
    float y_ = 0;
    TextLayout::Line current_;
    std::vector<float> ascents_;
    std::vector<TextLayout::Line> lines_;
};

}  // namespace

// Wraps greedily and keeps one set of lines. The returned reference shows other lines after a call
// with another width, so don't hold on to its pieces.
const std::vector<TextLayout::Line>& TextLayout::LinesFor(float width) {
    float maxWidth = wrap_ ? width : Unlimited;
    if (cache_->linesValid && cache_->width == width) return cache_->lines;
    Measurer measure(*fonts_, sprites_);
    auto fragments = Fragments(Runs(), measure);
    LineBuilder builder(measure.Font(base_), lineSpacing_);
    // Spaces wait here until the next word shows whether they are inside a line or at its end. The
    // pointers stay valid because fragments does not grow in the loop.
    std::vector<const Fragment*> pendingSpaces;

    for (std::size_t i = 0; i < fragments.size();) {
        const Fragment& f = fragments[i];
        if (f.kind == Fragment::Kind::Break) {
            pendingSpaces.clear();
            builder.Finish();
            ++i;
            continue;
        }
        if (f.kind == Fragment::Kind::Space) {
            pendingSpaces.push_back(&f);
            ++i;
            continue;
        }
        // A word: consecutive word fragments, whatever their styles ("1<sup>st</sup>" stays together).
        std::size_t end = i;
        float wordWidth = 0, spaceWidth = 0;
        while (end < fragments.size() && fragments[end].kind == Fragment::Kind::Word)
            wordWidth += fragments[end++].m.width;
        for (const Fragment* s : pendingSpaces) spaceWidth += s->m.width;
        // With maxWidth 100, X at 70, a space of 10 and a word of 30 make 110, so the word starts
        // a new line. Without the Empty test a too-wide word would leave an empty line above it.
        if (!builder.Empty() && builder.X() + spaceWidth + wordWidth > maxWidth) {
            builder.Finish();  // the spaces at a wrap are dropped
        } else {
            for (const Fragment* s : pendingSpaces) builder.Place(*s, true);
        }
        pendingSpaces.clear();
        for (std::size_t k = i; k < end; ++k) {
            const Fragment& w = fragments[k];
            // Only a word wider than a whole line is split, between characters.
            if (wordWidth > maxWidth && w.runKind == TextRun::Kind::Text &&
                builder.X() + w.m.width > maxWidth) {
                std::string_view rest = w.text;
                while (!rest.empty()) {
                    std::size_t take = 0, pos = 0;
                    while (pos < rest.size()) {
                        std::size_t next = pos;
                        NextCodePoint(rest, next);
                        // Measures the whole prefix again rather than adding up characters, so
                        // kerning counts. On an empty line the first character is taken even if it
                        // does not fit, which keeps the loop moving.
                        if (measure.Text(w.style, rest.substr(0, next)).width + builder.X() > maxWidth &&
                            (take > 0 || !builder.Empty()))
                            break;
                        take = pos = next;
                    }
                    if (take == 0) {
                        // Nothing fits after what is already on the line, so the same rest is
                        // tried again on a new one, where at least one character is taken.
                        builder.Finish();
                        continue;
                    }
                    Fragment part = w;
                    part.text = std::string(rest.substr(0, take));
                    part.m = measure.Text(w.style, part.text);
                    builder.Place(part, false);
                    rest.remove_prefix(take);
                    if (!rest.empty()) builder.Finish();
                }
                continue;
            }
            if (w.runKind == TextRun::Kind::Sprite && !builder.Empty() &&
                builder.X() + w.m.width > maxWidth && wordWidth > maxWidth)
                builder.Finish();
            builder.Place(w, false);
        }
        i = end;
    }
    // Closes the last line. A text that ends in a break gets an empty line here; an empty text has
    // no fragments and gives no lines and height 0.
    if (!fragments.empty()) builder.Finish();

    float height = 0;
    auto lines = builder.Take(height);
    float alignWidth = maxWidth;
    // Without a limit the lines align in the widest of them, or in the given width if that is
    // larger: lines of 80 and 120 in a width of 200 are centred by shifts of 60 and 40.
    if (!std::isfinite(alignWidth)) {
        alignWidth = 0;
        for (const auto& l : lines) alignWidth = std::max(alignWidth, l.width);
        if (std::isfinite(width)) alignWidth = std::max(alignWidth, width);
    }
    float factor = hAlign_ == HorizontalAlign::Left ? 0 : hAlign_ == HorizontalAlign::Centre ? 0.5f : 1;
    for (auto& line : lines) {
        float shift = (alignWidth - line.width) * factor;
        for (auto& p : line.pieces) p.box.x += shift;
    }
    cache_->lines = std::move(lines);
    cache_->height = height;
    cache_->width = width;
    cache_->linesValid = true;
    // The stored textures belong to the old lines' pieces, so keeping them would draw the wrong
    // text.
    cache_->textures.clear();
    cache_->textureScale = 0;
    return cache_->lines;
}

float TextLayout::PreferredWidth() {
    if (!cache_->preferredWidth) {
        // Measured on a copy of the cache so the wrapped lines in use stay valid.
        bool wrap = wrap_;
        auto saved = std::move(cache_);
        cache_ = std::make_unique<Cache>();
        cache_->runs = saved->runs;
        cache_->runsValid = saved->runsValid;
        // Set directly, since SetWordWrap would clear the cache. It must be back to its old value
        // before the saved cache is used again, as the saved lines were built with it.
        wrap_ = false;
        float widest = 0;
        for (const auto& line : LinesFor(Unlimited)) widest = std::max(widest, line.width);
        wrap_ = wrap;
        cache_ = std::move(saved);
        cache_->preferredWidth = widest;
    }
    return *cache_->preferredWidth;
}

float TextLayout::PreferredHeight(float width) {
    LinesFor(width);
    return cache_->height;
}

// The offset is negative when the text is taller than the box: a height of 140 in a box of 100
// starts 20 above it for Middle. The horizontal shift is already in the pieces.
Vec2 TextLayout::BlockOrigin(const Rect& box) {
    LinesFor(box.w);
    float factor = vAlign_ == VerticalAlign::Top ? 0 : vAlign_ == VerticalAlign::Middle ? 0.5f : 1;
    return {box.x, box.y + (box.h - cache_->height) * factor};
}

std::optional<std::string> TextLayout::LinkAt(const Rect& box, Vec2 point) {
    // This also fills the cached lines for box.w, so it must come before the loop. Spaces placed
    // inside a link carry its id and count as hits.
    Vec2 origin = BlockOrigin(box);
    Vec2 local = point - origin;
    for (const auto& line : cache_->lines)
        for (const auto& piece : line.pieces)
            if (!piece.style.link.empty() && piece.box.Contains(local)) return piece.style.link;
    return std::nullopt;
}

void TextLayout::Draw(Renderer& renderer, const Rect& box, float alpha) {
    Vec2 origin = BlockOrigin(box);
    float scale = renderer.Transform().Scale();
    auto& cache = *cache_;
    // Textures are tied to the renderer and the pixel scale they were made for. The lines are in
    // canvas units and stay valid when either changes.
    if (cache.textureScale != scale || cache.textureRenderer != renderer.Serial()) {
        cache.textures.clear();
        cache.textureScale = scale;
        cache.textureRenderer = renderer.Serial();
    }
    if (cache.textures.empty()) {
        cache.textures.resize(cache.lines.size());
        for (std::size_t l = 0; l < cache.lines.size(); ++l)
            cache.textures[l].resize(cache.lines[l].pieces.size());
    }
    for (std::size_t l = 0; l < cache.lines.size(); ++l) {
        for (std::size_t i = 0; i < cache.lines[l].pieces.size(); ++i) {
            const Piece& piece = cache.lines[l].pieces[i];
            Color tint = piece.style.color;
            tint.a *= alpha;
            if (piece.kind == TextRun::Kind::Sprite) {
                const SpriteSheet::Sprite* sprite = sprites_ ? sprites_->Get(piece.sprite) : nullptr;
                if (sprite) {
                    Rect dest{origin.x + piece.box.x, origin.y + piece.box.y, piece.box.w, piece.box.h};
                    // Sprites are drawn white and take the colour of the text around them.
                    DrawParams params;
                    params.tint = tint;
                    renderer.DrawSvg(sprite->svg, dest, params);
                }
                continue;
            }
            if (piece.text.empty() || IsSpace(piece.text.front())) continue;
            Texture& texture = cache.textures[l][i];
            TTF_Font* font = fonts_->Get(piece.style.font, piece.style.bold, piece.style.size * scale);
            if (!texture && font) {
                // Rendered once in white; colour and fades are applied as a tint when drawn.
                SDL_Surface* surface =
                    TTF_RenderUTF8_Blended(font, piece.text.c_str(), SDL_Color{255, 255, 255, 255});
                if (surface) {
                    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer.Native(), surface);
                    if (tex) texture = Texture(tex, surface->w, surface->h);
                    SDL_FreeSurface(surface);
                }
            }
            if (!texture || !font) continue;
            // The font is opened at size times scale here, so its ascent and the texture size are
            // in pixels and are divided by scale to get back to canvas units.
            float top = piece.baseline - piece.style.voffset - TTF_FontAscent(font) / scale;
            Rect dest{origin.x + piece.box.x, origin.y + top, texture.Width() / scale,
                      texture.Height() / scale};
            DrawParams params;
            params.tint = tint;
            renderer.DrawTexture(texture, dest, params);
        }
    }
}

}  // namespace Kelmir::Engine::Gfx
