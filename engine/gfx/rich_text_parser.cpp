// Rich-text tag parsing into styled runs.
#include "engine/gfx/rich_text_parser.h"

#include <cctype>
#include <charconv>
#include <optional>

namespace Kelmir::Engine::Gfx {

namespace {

// Works byte by byte, so tag names and units match whatever their case. The cast matters because
// std::tolower is undefined for negative char values, which UTF-8 bytes can be.
std::string Lower(std::string_view s) {
    std::string out;
    for (char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view TrimView(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string_view Unquote(std::string_view s) {
    s = TrimView(s);
    // Only a matching pair is removed. The length test keeps a lone quote character from counting
    // as both ends.
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

// std::from_chars takes no leading plus, so one is dropped first; a minus is left for it to parse.
std::optional<float> Number(std::string_view s) {
    s = TrimView(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    float value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The whole text must be consumed: "12" parses, while "12x" and empty text give nullopt.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// Strips a unit suffix when present.
bool EndsWith(std::string_view s, std::string_view suffix, std::string_view& rest) {
    // Only the tail of s is lowered, so callers must pass the suffix in lower case. On failure
    // rest is left untouched.
    if (s.size() < suffix.size() || Lower(s.substr(s.size() - suffix.size())) != suffix) return false;
    rest = s.substr(0, s.size() - suffix.size());
    return true;
}

// The styles open at the current point of the text. Each attribute has its own stack or counter,
// so tags of different kinds may close in any order. It refers to the base style, which must
// outlive it.
struct State {
    const TextStyle& base;
    std::vector<float> sizes;
    std::vector<float> voffsets;
    std::vector<std::string> fonts;
    std::vector<Color> colors;
    std::vector<std::string> links;
    int bold = 0;
    int sup = 0;

    TextStyle Current() const {
        TextStyle s = base;
        s.size = sizes.empty() ? base.size : sizes.back();
        s.voffset = voffsets.empty() ? base.voffset : voffsets.back();
        if (!fonts.empty()) s.font = fonts.back();
        if (!colors.empty()) s.color = colors.back();
        if (!links.empty()) s.link = links.back();
        s.bold = base.bold || bold > 0;
        // Depth only decides on or off: nested sup tags raise and shrink the text once, but need
        // as many closing tags.
        s.superscript = sup > 0;
        if (s.superscript) {
            // The rise is taken from the full size, so it has to be added before the size is
            // scaled down.
            s.voffset += s.size * RichTextParser::SuperscriptRise;
            s.size *= RichTextParser::SuperscriptScale;
        }
        return s;
    }
    float CurrentSize() const { return sizes.empty() ? base.size : sizes.back(); }
};

// Returns true even on an empty stack, so a stray closing tag is swallowed instead of being shown
// as text.
template <typename T>
bool Pop(std::vector<T>& stack) {
    if (!stack.empty()) stack.pop_back();
    return true;
}

// Applies one tag's body (between the angle brackets). Returns false when it is not a tag we know, so
// the caller shows it as text.
bool ApplyTag(std::string_view body, State& state, std::vector<TextRun>& runs) {
    // "< b >" is prose, not a tag.
    if (body.empty() || std::isspace(static_cast<unsigned char>(body.front()))) return false;
    body = TrimView(body);
    if (body.front() == '/') {
        std::string name = Lower(TrimView(body.substr(1)));
        if (name == "size") return Pop(state.sizes);
        if (name == "voffset") return Pop(state.voffsets);
        if (name == "font") return Pop(state.fonts);
        if (name == "color") return Pop(state.colors);
        if (name == "link") return Pop(state.links);
        // Stops at zero, so a stray closing tag cannot cancel a bold opened later.
        if (name == "b") return state.bold = std::max(0, state.bold - 1), true;
        if (name == "sup") return state.sup = std::max(0, state.sup - 1), true;
        if (name == "sprite") return true;
        return false;
    }
    bool selfClosing = body.back() == '/';
    // Something always remains here: the body starts with neither a space nor a slash, so front()
    // below has a character to read.
    if (selfClosing) body = TrimView(body.substr(0, body.size() - 1));
    if (body.front() == '#') {
        auto c = Color::Parse(body);
        if (!c) return false;
        // The short colour form shares the stack of the color tag, so </color> ends it too.
        state.colors.push_back(*c);
        return true;
    }
    auto eq = body.find('=');
    std::string name = Lower(TrimView(body.substr(0, eq)));
    std::string_view value = eq == std::string_view::npos ? std::string_view() : Unquote(body.substr(eq + 1));
    bool hasValue = eq != std::string_view::npos;

    if (!hasValue) {
        if (name == "b") return ++state.bold, true;
        if (name == "sup") return ++state.sup, true;
        if (name == "br") {
            runs.push_back({TextRun::Kind::LineBreak, "", -1, state.Current()});
            return true;
        }
        return false;
    }
    if (name == "size") {
        std::string_view number;
        std::optional<float> v;
        if (EndsWith(value, "%", number)) {
            // Percent and em refer to the base size, not the enclosing tag: with a base of 40, 50%
            // gives 20 even inside <size=80>.
            if ((v = Number(number))) state.sizes.push_back(state.base.size * *v / 100.0f);
        } else if (EndsWith(value, "em", number)) {
            if ((v = Number(number))) state.sizes.push_back(state.base.size * *v);
        } else if (EndsWith(value, "px", number) || (number = value, true)) {
            // A sign makes the value relative to the size in force: at 40, +8 gives 48 and -8
            // gives 32. The sign is read here because Number drops the plus.
            bool relative = !number.empty() && (number.front() == '+' || number.front() == '-');
            if ((v = Number(number))) state.sizes.push_back(relative ? state.CurrentSize() + *v : *v);
        }
        // Empty when the number did not parse. Nothing was pushed then, and the caller shows the
        // tag as text.
        return v.has_value();
    }
    if (name == "voffset") {
        std::string_view number;
        std::optional<float> v;
        if (EndsWith(value, "em", number)) {
            // Unlike size, em here uses the size in force, fixed when the tag opens: at size 40,
            // 0.5em gives 20, and a later size tag does not change it.
            if ((v = Number(number))) state.voffsets.push_back(state.CurrentSize() * *v);
        } else if (EndsWith(value, "px", number) || (number = value, true)) {
            if ((v = Number(number))) state.voffsets.push_back(*v);
        }
        return v.has_value();
    }
    if (name == "sprite") {
        int index = -1;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), index);
        if (ec != std::errc() || end != value.data() + value.size() || index < 0) return false;
        runs.push_back({TextRun::Kind::Sprite, "", index, state.Current()});
        return true;
    }
    if (name == "font") {
        if (value.empty()) return false;
        state.fonts.emplace_back(value);
        return true;
    }
    if (name == "color") {
        auto c = Color::Parse(value);
        if (!c) return false;
        state.colors.push_back(*c);
        return true;
    }
    if (name == "link") {
        state.links.emplace_back(value);
        return true;
    }
    return false;
}

// Joins text to the previous run when the styles are equal, so a literal "<" or an unknown tag
// does not split its sentence.
void AppendText(std::vector<TextRun>& runs, std::string_view text, const TextStyle& style) {
    if (text.empty()) return;
    if (!runs.empty() && runs.back().kind == TextRun::Kind::Text && runs.back().style == style)
        runs.back().text.append(text);
    else
        runs.push_back({TextRun::Kind::Text, std::string(text), -1, style});
}

// Plain text with line breaks: a newline, or the two characters backslash and n.
void AppendWithBreaks(std::vector<TextRun>& runs, std::string_view text, const TextStyle& style) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool newline = text[i] == '\n';
        bool escaped = text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n';
        if (!newline && !escaped) continue;
        // Empty pieces add no run, so two newlines in a row give two adjacent LineBreak runs.
        AppendText(runs, text.substr(start, i - start), style);
        runs.push_back({TextRun::Kind::LineBreak, "", -1, style});
        if (escaped) ++i;
        start = i + 1;
    }
    AppendText(runs, text.substr(start), style);
}

}  // namespace

std::vector<TextRun> RichTextParser::Parse(std::string_view text, const TextStyle& base, bool richText) {
    std::vector<TextRun> runs;
    if (!richText) {
        AppendWithBreaks(runs, text, base);
        return runs;
    }
    State state{base};
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t open = text.find('<', pos);
        // Without a further "<", open is npos and the count becomes huge; substr cuts it to the
        // rest of the text.
        AppendWithBreaks(runs, text.substr(pos, open - pos), state.Current());
        if (open == std::string_view::npos) break;
        std::size_t close = text.find('>', open + 1);
        // A "<" with another "<" before its ">" cannot open a tag: show it and look again from there.
        std::size_t nextOpen = text.find('<', open + 1);
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
            AppendText(runs, "<", state.Current());
            // Moves past this one character only, so in "a < b <b>c</b>" the first "<" is text and
            // the real tag is still found.
            pos = open + 1;
            continue;
        }
        // A refused tag has changed neither state nor runs, so it can be shown whole, brackets
        // included, in the current style.
        if (!ApplyTag(text.substr(open + 1, close - open - 1), state, runs))
            AppendText(runs, text.substr(open, close - open + 1), state.Current());
        pos = close + 1;
    }
    return runs;
}

// Keeps text runs only: sprites vanish and line breaks leave no space, so "one<br>two" becomes
// "onetwo".
std::string RichTextParser::PlainText(std::string_view text) {
    std::string out;
    for (const auto& run : Parse(text, TextStyle{}))
        if (run.kind == TextRun::Kind::Text) out += run.text;
    return out;
}

}  // namespace Kelmir::Engine::Gfx
