// Frame text written in place: structural quotes of the record appear as \" in the frame.
#include "server/net/frame_writer.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

namespace Kelmir::Server {

// Only quotes and backslashes need care, because JSON text already has its control characters
// escaped. For example {"a":1} becomes {\"a\":1}.
void AppendEscapedJson(std::string& out, std::string_view json) {
    out.reserve(out.size() + json.size() + json.size() / 4);
    for (char c : json) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
}

namespace {

// True when the text can be copied unescaped. Bytes from 0x7f up take the slow path, where invalid
// UTF-8 is replaced.
bool Plain(std::string_view text) {
    for (unsigned char c : text)
        if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') return false;
    return true;
}

}  // namespace

FrameWriter::FrameWriter(std::string_view name) {
    out.reserve(512);
    // The finished frame is ["name","record"], the record being JSON inside a string.
    out.push_back('[');
    // The name is ours, but goes through the same escaping as any text.
    const std::string quoted = nlohmann::json(std::string(name)).dump();
    out.append(quoted);
    out.append(",\"");
}

// Writes the comma between siblings. Bit depth-1 of hasElement says whether the open container
// already has an element, so nesting may go 64 deep at most. A value right after its key takes no
// comma.
void FrameWriter::BeforeValue() {
    if (afterKey) {
        afterKey = false;
        return;
    }
    if (depth == 0) return;
    const uint64_t bit = uint64_t{1} << (depth - 1);
    if (hasElement & bit) out.push_back(',');
    hasElement |= bit;
}

FrameWriter& FrameWriter::BeginObject() {
    BeforeValue();
    out.push_back('{');
    ++depth;
    // Clears what an earlier sibling at this depth left behind, or the first element would get a
    // comma.
    hasElement &= ~(uint64_t{1} << (depth - 1));
    return *this;
}

FrameWriter& FrameWriter::EndObject() {
    out.push_back('}');
    --depth;
    return *this;
}

FrameWriter& FrameWriter::BeginArray() {
    BeforeValue();
    out.push_back('[');
    ++depth;
    hasElement &= ~(uint64_t{1} << (depth - 1));
    return *this;
}

FrameWriter& FrameWriter::EndArray() {
    out.push_back(']');
    --depth;
    return *this;
}

FrameWriter& FrameWriter::Key(std::string_view key) {
    BeforeValue();
    Quoted(key);
    out.push_back(':');
    afterKey = true;
    return *this;
}

FrameWriter& FrameWriter::Int(int64_t value) {
    BeforeValue();
    // The longest int64_t takes 20 characters, so the conversion cannot fail.
    char text[24];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end);
    return *this;
}

FrameWriter& FrameWriter::Double(double value) {
    BeforeValue();
    // JSON has no notation for NaN or infinity.
    if (!std::isfinite(value)) {
        Raw("null");
        return *this;
    }
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    std::string_view written(text, static_cast<size_t>(end - text));
    out.append(written);
    // Keeps whole numbers recognisable as floating point: 3 is written as 3.0, while 1e+20 stays
    // as it is.
    if (written.find_first_of(".eE") == std::string_view::npos) out.append(".0");
    return *this;
}

FrameWriter& FrameWriter::Bool(bool value) {
    BeforeValue();
    Raw(value ? "true" : "false");
    return *this;
}

FrameWriter& FrameWriter::Null() {
    BeforeValue();
    Raw("null");
    return *this;
}

FrameWriter& FrameWriter::String(std::string_view value) {
    BeforeValue();
    Quoted(value);
    return *this;
}

void FrameWriter::Quoted(std::string_view value) {
    if (Plain(value)) {
        out.append("\\\"");
        out.append(value);
        out.append("\\\"");
        return;
    }
    // Names and messages may hold anything: the tree's own escaping (a stray invalid byte
    // replaced), then escaped once more for the frame.
    AppendEscapedJson(
        out,
        nlohmann::json(std::string(value)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Call once, after every container is closed: the buffer is moved out and the writer is spent.
std::string FrameWriter::Finish() {
    out.append("\"]");
    return std::move(out);
}

}  // namespace Kelmir::Server
