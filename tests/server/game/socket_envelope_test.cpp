// The frame shapes both sockets accept and write.
#include "server/net/socket_envelope.h"

#include "server/net/frame_writer.h"

#include <gtest/gtest.h>

namespace Kelmir::Server {
namespace {

TEST(SocketEnvelope, AcceptsOnlyNameAndObject) {
    EXPECT_TRUE(ParseInboundFrame(R"(["RollDice",{}])"));
    for (const char* bad :
         {"", "nonsense", "[]", R"(["RollDice"])", R"(["RollDice","{}"])", R"(["RollDice",{},1])",
          R"(["",{}])", R"([1,{}])", R"({"RollDice":{}})", R"(["RollDice",null])", "[\"a\",{"})
        EXPECT_FALSE(ParseInboundFrame(bad)) << bad;
}

TEST(SocketEnvelope, OutboundCarriesRecordAsText) {
    const std::string frame = OutboundFrame("Chat", {{"index", 3}});
    auto outer = nlohmann::json::parse(frame);
    ASSERT_TRUE(outer.is_array());
    ASSERT_EQ(outer.size(), 2u);
    EXPECT_EQ(outer[0], "Chat");
    ASSERT_TRUE(outer[1].is_string());
    EXPECT_EQ(nlohmann::json::parse(outer[1].get<std::string>())["index"], 3);
}

// The frame as a tree writes it: the record's text as the second string of a [name, text] array.
std::string TreeFrame(const std::string& name, const nlohmann::json& record) {
    const auto replace = nlohmann::json::error_handler_t::replace;
    return nlohmann::json::array({name, record.dump(-1, ' ', false, replace)}).dump(-1, ' ', false, replace);
}

// Writes a tree through FrameWriter, keys in the tree's order, as the rooms write their records.
void Write(FrameWriter& out, const nlohmann::json& value) {
    if (value.is_object()) {
        out.BeginObject();
        for (auto it = value.begin(); it != value.end(); ++it) {
            out.Key(it.key());
            Write(out, it.value());
        }
        out.EndObject();
    } else if (value.is_array()) {
        out.BeginArray();
        for (const auto& item : value) Write(out, item);
        out.EndArray();
    } else if (value.is_string()) {
        out.String(value.get_ref<const std::string&>());
    } else if (value.is_boolean()) {
        out.Bool(value.get<bool>());
    } else if (value.is_number_float()) {
        out.Double(value.get<double>());
    } else if (value.is_number()) {
        out.Int(value.get<int64_t>());
    } else {
        out.Null();
    }
}

// Writing the frame in place, or the record's text without the [name, text] tree, gives the very
// text the tree gave, names with quotes, backslashes, line breaks, other scripts and a stray
// invalid byte included.
TEST(SocketEnvelope, FramesWrittenInPlaceEqualTheTreesText) {
    const nlohmann::json records[] = {
        nlohmann::json::object(),
        {{"index", 3}, {"playerId", -1}, {"toPlayerId", 0}},
        {{"currentPlayerId", 2},
         {"diceStack", {6, 1, 3}},
         {"killed", nullptr},
         {"pawn", {{"currentIndex", 14}, {"pawnId", 0}, {"score", 27}}},
         {"pawns", nlohmann::json::array()},
         {"winAmount", 0.0},
         {"prizes", {18.0, 12.5, 0.75, -0.0, 1e-7, 123456789.125}},
         {"success", true},
         {"failed", false},
         {"big", INT64_MIN}},
        {{"message", "Asha \"the \\ best\" left\nthe game\t\x01"},
         {"userId", "\xe0\xa4\x85\xe0\xa4\xae\xe0\xa4\xbf\xe0\xa4\xa4 \xf0\x9f\x8e\xb2"},
         {"broken", std::string("bad \xff byte")},
         {"nested", {{"a", {{"b", {{"c", "deep"}}}}}, {"list", {{{"x", 1}}, {{"y", "z"}}}}}}}};
    for (const auto& record : records) {
        SCOPED_TRACE(record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        EXPECT_EQ(OutboundFrame("PlayerTurn", record), TreeFrame("PlayerTurn", record));
        FrameWriter out("PlayerTurn");
        Write(out, record);
        EXPECT_EQ(out.Finish(), TreeFrame("PlayerTurn", record));
    }
}

TEST(SocketEnvelope, FieldReadersCoerceAndRefuse) {
    const auto record = nlohmann::json::parse(
        R"({"a":5,"b":"7","c":"x","d":2.5,"e":"12","f":[1],"g":9.0,"h":18446744073709551615,"i":1e300})");
    EXPECT_EQ(ReadInt(record, "a"), 5);
    EXPECT_EQ(ReadInt(record, "b"), 7);
    EXPECT_EQ(ReadInt(record, "g"), 9);
    EXPECT_FALSE(ReadInt(record, "c"));
    EXPECT_FALSE(ReadInt(record, "d"));
    EXPECT_FALSE(ReadInt(record, "f"));
    EXPECT_FALSE(ReadInt(record, "missing"));
    EXPECT_FALSE(ReadInt(record, "h")) << "above the int64 range";
    EXPECT_FALSE(ReadInt(record, "i"));
    EXPECT_FALSE(ReadText(record, "h"));
    EXPECT_EQ(ReadText(record, "a"), "5");
    EXPECT_EQ(ReadText(record, "e"), "12");
    EXPECT_FALSE(ReadText(record, "f"));
}

}  // namespace
}  // namespace Kelmir::Server
