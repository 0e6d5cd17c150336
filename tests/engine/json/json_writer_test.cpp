// The text writer: escaping, invalid UTF-8, number forms and indentation.
#include "engine/json/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace Kelmir::Engine::Json {
namespace {

TEST(JsonWriter, QuotesAndEscapesTexts) {
    struct Case {
        std::string input;
        std::string expected;
    };
    // Each byte that is not part of a valid UTF-8 sequence becomes its own U+FFFD (EF BF BD), so
    // the three bytes ED A0 80 give three replacements and the cut E2 82 gives two. The NUL case
    // passes length 5 because a plain C string would end after "nul".
    const Case cases[] = {
        {"plain", R"("plain")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"line\nbreak\ttab", R"("line\nbreak\ttab")"},
        {std::string("nul\0x", 5), R"("nul\u0000x")"},
        {"\x1f", R"("\u001f")"},
        {"\xE2\x82\xB9 100", "\"\xE2\x82\xB9 100\""},                  // rupee sign kept as UTF-8
        {"bad\xFFtail", "\"bad\xEF\xBF\xBDtail\""},                    // stray byte replaced
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // overlong '/' refused
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // lone surrogate
        {"cut\xE2\x82", "\"cut\xEF\xBF\xBD\xEF\xBF\xBD\""},            // truncated sequence
    };
    for (const auto& c : cases) {
        const std::string quoted = Quote(c.input);
        EXPECT_EQ(quoted, c.expected) << c.input;
        // Whatever went in, the output is JSON that a strict parser accepts.
        EXPECT_FALSE(nlohmann::json::parse(quoted, nullptr, false).is_discarded()) << quoted;
    }
}

// The expected array fixes how each number type is spelled. Float must print from the float value:
// 0.1f widened to double would come out near 0.10000000149. A whole value keeps its fraction, as
// in 100.0, and NaN and infinity become null because JSON has no spelling for them. The integer
// limits must appear in full, since passing through a double would round the unsigned maximum.
TEST(JsonWriter, NumbersReadBackExactly) {
    std::string out;
    Writer writer(out, Policy::Socket);
    writer.BeginArray();
    writer.Float(0.1f);
    writer.Float(100.0f);
    writer.Double(2.5);
    writer.Float(std::numeric_limits<float>::quiet_NaN());
    writer.Double(std::numeric_limits<double>::infinity());
    writer.Int(std::numeric_limits<std::int64_t>::min());
    writer.UInt(std::numeric_limits<std::uint64_t>::max());
    writer.EndArray();
    EXPECT_EQ(out, "[0.1,100.0,2.5,null,null,-9223372036854775808,18446744073709551615]");
}

// Raw has to indent its payload from the current depth, not from column zero: inside the outer
// object, "x" lands at four spaces and its element at six. Empty containers stay closed on one
// line.
TEST(JsonWriter, PrettyIndentsNestedValuesAndRawPayloads) {
    std::string out;
    Writer writer(out, Policy::Socket, Format::Pretty);
    writer.BeginObject();
    writer.Key("a");
    writer.BeginArray();
    writer.Int(1);
    writer.BeginObject();
    writer.EndObject();
    writer.EndArray();
    writer.Key("raw");
    writer.Raw(nlohmann::json::parse(R"({"x":[1]})"));
    writer.Key("empty");
    writer.BeginArray();
    writer.EndArray();
    writer.EndObject();
    EXPECT_EQ(out,
              "{\n"
              "  \"a\": [\n"
              "    1,\n"
              "    {}\n"
              "  ],\n"
              "  \"raw\": {\n"
              "    \"x\": [\n"
              "      1\n"
              "    ]\n"
              "  },\n"
              "  \"empty\": []\n"
              "}");
}

}  // namespace
}  // namespace Kelmir::Engine::Json
