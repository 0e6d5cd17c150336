// The frame shapes both sockets accept and write.
#include "server/core/socket_envelope.h"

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
