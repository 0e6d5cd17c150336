// Streams JSON text straight into a string, compact or indented, for the record writers.
// Thread safety: one writer per thread; it owns no shared state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Kelmir::Engine::Json {

// How a record's fields are written.
//  Socket: every field in declaration order, a text without a value as null.
//  Rest:   every field in declaration order, a text without a value as "".
// Both write enumerations as their integer values and an empty std::optional as null.
enum class Policy { Socket, Rest };

enum class Format { Compact, Pretty };

class Writer {
public:
    Writer(std::string& out, Policy policy, Format format = Format::Compact);

    Policy GetPolicy() const { return policy_; }

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The key of the next value inside an object.
    void Key(std::string_view name);

    void Null();
    void Bool(bool value);
    void Int(std::int64_t value);
    void UInt(std::uint64_t value);
    // Shortest text that reads back as the same float; NaN and infinities are written as null.
    void Float(float value);
    void Double(double value);
    // Invalid UTF-8 is replaced by U+FFFD so the output is always valid JSON.
    void String(std::string_view value);
    void Raw(const nlohmann::json& value);

private:
    void BeforeValue();
    void NewLine();

    std::string& out_;
    Policy policy_;
    bool pretty_;
    bool needComma_ = false;
    bool afterKey_ = false;
    int depth_ = 0;
};

// Appends `value` as a quoted JSON string literal.
void AppendQuoted(std::string& out, std::string_view value);
// A JSON string literal for `value` (for hand-built envelopes such as ["Name",{...}]).
std::string Quote(std::string_view value);

}  // namespace Kelmir::Engine::Json
