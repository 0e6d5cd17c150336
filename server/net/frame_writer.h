// Writes one outbound socket frame, ["name","record as JSON text"], straight into its final text:
// the record's keys and values go in already escaped for the frame's string, with no JSON tree
// built and no second pass. The text equals OutboundFrame(name, record) for the same record when
// keys are written in sorted order (as the tree would hold them). For the records sent on every
// turn; rarer ones keep building a tree.
// Thread safety: one writer per thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Kelmir::Server {

// Appends JSON text (valid UTF-8, control characters already escaped, as a dump writes it) as the
// inside of a JSON string: only quotes and backslashes need a backslash.
void AppendEscapedJson(std::string& out, std::string_view json);

class FrameWriter {
public:
    explicit FrameWriter(std::string_view name);

    FrameWriter& BeginObject();
    FrameWriter& EndObject();
    FrameWriter& BeginArray();
    FrameWriter& EndArray();
    // The key of the next value in the object being written.
    FrameWriter& Key(std::string_view key);
    FrameWriter& Int(int64_t value);
    // As the tree writes a number with a fraction: the shortest text that reads back the same.
    FrameWriter& Double(double value);
    FrameWriter& Bool(bool value);
    FrameWriter& Null();
    FrameWriter& String(std::string_view value);

    // The frame; the writer is spent.
    std::string Finish();

private:
    void BeforeValue();
    void Quoted(std::string_view value);
    void Raw(std::string_view text) { out.append(text); }

    std::string out;
    // Per open object or array: whether it has an element yet (bit set) — 64 levels deep at most.
    uint64_t hasElement = 0;
    int depth = 0;
    bool afterKey = false;
};

}  // namespace Kelmir::Server
