// Splits a label's text with rich-text tags into runs of one style each.
//
// Tags: <size=N> <size=N%> <size=+N> <size=-N>, <voffset=N> <voffset=Nem> <voffset=Npx>,
// <sprite=N/> (also <sprite=N>), <font="Name">, <color=#RGB|#RRGGBB|#RRGGBBAA|name>, the short form
// <#RRGGBB>, <sup>, <b>, <link="id">, <br> and the matching closing tags. Each closing tag restores the
// style its opening tag replaced (tags nest); a stray closing tag is dropped. Anything else between
// angle brackets is shown as text, as are unclosed "<". A newline or the two characters "\n" break
// the line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/gfx/color.h"

namespace Kelmir::Engine::Gfx {

struct TextStyle {
    std::string font = "default";  // font asset name
    float size = 36;               // canvas units (the em size)
    Color color = Color::White();
    bool bold = false;
    bool superscript = false;
    float voffset = 0;  // canvas units, positive raises the text
    std::string link;   // empty: not inside a link
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct TextRun {
    enum class Kind { Text, Sprite, LineBreak };
    Kind kind = Kind::Text;
    std::string text;  // Kind::Text only
    int sprite = -1;   // Kind::Sprite only
    TextStyle style;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

class RichTextParser {
public:
    // Superscript: size factor and how far it is raised, as a share of the surrounding size.
    static constexpr float SuperscriptScale = 0.6f;
    static constexpr float SuperscriptRise = 0.4f;

    // Adjacent text of one style is merged into one run. With richText false the text is one run.
    static std::vector<TextRun> Parse(std::string_view text, const TextStyle& base, bool richText = true);
    // The text without its tags (sprites and line breaks left out), e.g. to count characters.
    static std::string PlainText(std::string_view text);
};

}  // namespace Kelmir::Engine::Gfx
