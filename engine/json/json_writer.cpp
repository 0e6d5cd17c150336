// The JSON text writer: separators, indentation, number formatting and string escaping.
#include "engine/json/json_writer.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

namespace Kelmir::Engine::Json {

namespace {

// Raw passes this same width to nlohmann's dump, so embedded values line up with the text written
// here.
constexpr int IndentWidth = 2;

// Length of the valid UTF-8 sequence at the start of `s`, or 0 when it is not one
// (overlong forms, surrogates and code points above U+10FFFF count as invalid).
std::size_t Utf8SequenceLength(std::string_view s) {
    // `s` must not be empty. Bytes are compared as unsigned, since plain char may be signed and
    // 0xC3 would then read as negative.
    const auto b0 = static_cast<unsigned char>(s[0]);
    // The bounds check makes a sequence cut off by the end of the text count as invalid instead of
    // being read past.
    auto cont = [&](std::size_t i) {
        return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
    };
    if (b0 < 0x80) return 1;
    // Leads 0xC0 and 0xC1 could only start overlong forms, so the range begins at 0xC2; they and
    // stray continuation bytes (0x80 to 0xBF) fall through to the final 0.
    if (b0 >= 0xC2 && b0 <= 0xDF) return cont(1) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (!cont(1) || !cont(2)) return 0;
        const auto b1 = static_cast<unsigned char>(s[1]);
        if (b0 == 0xE0 && b1 < 0xA0) return 0;  // overlong
        if (b0 == 0xED && b1 > 0x9F) return 0;  // surrogate
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        const auto b1 = static_cast<unsigned char>(s[1]);
        if (b0 == 0xF0 && b1 < 0x90) return 0;  // overlong
        if (b0 == 0xF4 && b1 > 0x8F) return 0;  // above U+10FFFF
        return 4;
    }
    return 0;
}

// A template so that std::to_chars sees the real type: 0.1f gives "0.1", while the same value
// widened to double would give "0.10000000149011612".
template <class T>
void AppendFloating(std::string& out, T value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    out += text;
    // Keep a whole number recognisable as a floating value ("5.0", not "5").
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

}  // namespace

// Keeps a reference, so the string must outlive the writer; text is appended to whatever it
// already holds.
Writer::Writer(std::string& out, Policy policy, Format format)
    : out_(out), policy_(policy), pretty_(format == Format::Pretty) {}

void Writer::NewLine() {
    out_ += '\n';
    out_.append(static_cast<std::size_t>(depth_ * IndentWidth), ' ');
}

// Runs before each key and each value to place the separator. A value right after its key gets
// none, as Key has already written the colon; otherwise a comma follows an earlier sibling and, in
// pretty mode inside a container, a line break comes next. Key("a"), Int(1), Key("b") gives
// "a":1,"b": in compact form.
void Writer::BeforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (needComma_) out_ += ',';
    if (pretty_ && depth_ > 0) NewLine();
}

void Writer::BeginObject() {
    BeforeValue();
    out_ += '{';
    ++depth_;
    needComma_ = false;
}

void Writer::EndObject() {
    // Depth drops before the line break so that the brace lines up with the line that opened the
    // object. needComma_ is still false when nothing was written inside, which keeps an empty
    // object as {}.
    --depth_;
    if (pretty_ && needComma_) NewLine();
    out_ += '}';
    needComma_ = true;
}

void Writer::BeginArray() {
    BeforeValue();
    out_ += '[';
    ++depth_;
    needComma_ = false;
}

void Writer::EndArray() {
    --depth_;
    if (pretty_ && needComma_) NewLine();
    out_ += ']';
    needComma_ = true;
}

// The comma or line break goes before the key, not its value; afterKey_ then tells the next
// BeforeValue to add nothing.
void Writer::Key(std::string_view name) {
    BeforeValue();
    AppendQuoted(out_, name);
    out_ += pretty_ ? ": " : ":";
    afterKey_ = true;
}

void Writer::Null() {
    BeforeValue();
    out_ += "null";
    needComma_ = true;
}

void Writer::Bool(bool value) {
    BeforeValue();
    out_ += value ? "true" : "false";
    needComma_ = true;
}

void Writer::Int(std::int64_t value) {
    BeforeValue();
    // Room for the longest value, "-9223372036854775808" with 20 characters. to_chars writes no
    // terminator, so the end comes from result.ptr.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, result.ptr);
    needComma_ = true;
}

void Writer::UInt(std::uint64_t value) {
    BeforeValue();
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, result.ptr);
    needComma_ = true;
}

void Writer::Float(float value) {
    BeforeValue();
    AppendFloating(out_, value);
    needComma_ = true;
}

void Writer::Double(double value) {
    BeforeValue();
    AppendFloating(out_, value);
    needComma_ = true;
}

void Writer::String(std::string_view value) {
    BeforeValue();
    AppendQuoted(out_, value);
    needComma_ = true;
}

void Writer::Raw(const nlohmann::json& value) {
    BeforeValue();
    if (!pretty_) {
        // The replace handler swaps invalid UTF-8 for U+FFFD, where nlohmann's default handler
        // would throw.
        out_ += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } else {
        // nlohmann indents from column 0; shift every line after the first to our depth.
        // Line breaks only occur between tokens: inside strings they are escaped.
        const std::string text =
            value.dump(IndentWidth, ' ', false, nlohmann::json::error_handler_t::replace);
        // At depth_ 1, a member that dump indents by 2 ends up at 4 and the closing brace at 2.
        for (char c : text) {
            out_ += c;
            if (c == '\n') out_.append(static_cast<std::size_t>(depth_ * IndentWidth), ' ');
        }
    }
    needComma_ = true;
}

void AppendQuoted(std::string& out, std::string_view value) {
    static constexpr char Hex[] = "0123456789abcdef";
    out += '"';
    std::size_t i = 0;
    while (i < value.size()) {
        // Most texts are plain ASCII: copy such runs in one go.
        std::size_t run = i;
        while (run < value.size()) {
            const auto b = static_cast<unsigned char>(value[run]);
            if (b < 0x20 || b >= 0x80 || b == '"' || b == '\\') break;
            ++run;
        }
        if (run > i) {
            out.append(value.substr(i, run - i));
            i = run;
            if (i == value.size()) break;
        }
        const auto c = static_cast<unsigned char>(value[i]);
        if (c >= 0x80) {
            const std::size_t length = Utf8SequenceLength(value.substr(i));
            // Only one byte is skipped, so decoding resumes at the next one: the surrogate bytes
            // ED A0 80 become three replacement characters.
            if (length == 0) {
                out += "\xEF\xBF\xBD";
                ++i;
            } else {
                out.append(value.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += Hex[c >> 4];
                    out += Hex[c & 0xF];
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
}

std::string Quote(std::string_view value) {
    std::string out;
    AppendQuoted(out, value);
    return out;
}

}  // namespace Kelmir::Engine::Json
