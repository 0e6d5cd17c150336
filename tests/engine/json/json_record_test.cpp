// JSON records: the reading rules, both writing policies, malformed input, inheritance and
// template records, over small records shaped like the game and REST ones.
#include "engine/json/json_record.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>

namespace Sample {

using Kelmir::Engine::Json::Text;

// The order matters to the tests: values count from zero, so STARTED is read from 2 and written as
// 2.
enum class RoomState { WAITING, STARTING, STARTED, COMPLETED };
JSON_ENUM(RoomState, WAITING, STARTING, STARTED, COMPLETED)

enum class GameStatus { ILDE, PLAYER_TURN, PAWN_INPUT, PAWN_MOVE, GAMEOVER };
// These spellings are the ones matched when reading by name, so "ILDE" is found and "IDLE" is not.
// Letter case is ignored.
JSON_ENUM(GameStatus, ILDE, PLAYER_TURN, PAWN_INPUT, PAWN_MOVE, GAMEOVER)

struct Pawn {
    // Field order is relied on in two places: the round-trip test fills a Pawn by position, and
    // the written keys follow the order in JSON_FIELDS.
    int playerId = 0;
    int pawnId = 0;
    int currentIndex = 0;
    int targetIndex = 0;
    // The macro leaves the struct an aggregate, which the designated and positional initialisers
    // in the tests need.
    JSON_FIELDS(Pawn, playerId, pawnId, currentIndex, targetIndex)
};

struct Player {
    // A Text and not a number, so an id sent as 17 or as "17" ends up as the same value.
    Text userId;
    int playerId = 0;
    std::vector<Pawn> pawns;
    float winAmount = 0;
    JSON_FIELDS(Player, userId, playerId, pawns, winAmount)
};

struct GameRoom {
    Text roomId;
    int updateId = 0;
    std::vector<float> winAmounts;
    RoomState roomState = RoomState::WAITING;
    GameStatus gameStatus = GameStatus::ILDE;
    std::vector<Player> players;
    // Stays null when the key is missing, and null is written back as null and not as an empty
    // string.
    Text gameId;

    // Worked out on each call from winAmounts, and left out of JSON_FIELDS so it is neither read
    // nor written. The 0.0f start keeps the sum in float; an int 0 would cut off the fraction at
    // each step. An empty list gives 0.
    float prizePool() const { return std::accumulate(winAmounts.begin(), winAmounts.end(), 0.0f); }

    JSON_FIELDS(GameRoom, roomId, updateId, winAmounts, roomState, gameStatus, players, gameId)
};

// One field of every supported kind, with defaults that differ from zero so "kept" is visible.
struct Everything {
    // Text can hold null as well as an empty string. The std::string below cannot, so a JSON null
    // turns it into "".
    Text text = "default";
    std::string plain = "plain";
    int count = 7;
    // Takes values such as 3000000000 that the int field above refuses.
    std::int64_t sTime = 0;
    float amount = 1.5f;
    double latitude = 0;
    bool flag = false;
    RoomState state = RoomState::WAITING;
    std::vector<int> diceStack;
    // The -1 shows which places the input did not reach: reading [9] leaves 9 and -1.
    std::array<int, 2> pair{-1, -1};
    std::map<std::string, int> counts;
    // Nothing is held for a missing key, for null and for a value that is not an object.
    std::optional<Pawn> killed;
    std::optional<std::string> note;
    // Narrow and unsigned, so that -1 is out of range for it and must be refused, not wrapped
    // round.
    unsigned short small = 0;
    // Holds any JSON as parsed, without the conversion rules of the typed fields. It starts as
    // null and is written that way.
    nlohmann::json payload;
    JSON_FIELDS(Everything, text, plain, count, sTime, amount, latitude, flag, state, diceStack, pair, counts,
                killed, note, small, payload)
};

// Sets no write policy, so it is written with the Socket one, where a Text never set comes out as
// null.
struct Init {
    Text user_id;
    Text room_id;
    Text token;
    Text socket_url;
    int room_size = 0;
    JSON_FIELDS(Init, user_id, room_id, token, socket_url, room_size)
};

// A record may have no fields at all and is then written as {}.
struct EmptyJson {
    JSON_FIELDS(EmptyJson)
};

// Sets the Rest policy, under which a null Text is written as "". Records derived from this one
// take the policy over with the fields.
struct BaseRequest {
    Text platform = "android";
    Text udid;
    Text brand;
    Text app_version;
    Text app_type;
    JSON_FIELDS(BaseRequest, platform, udid, brand, app_version, app_type)
    JSON_WRITE_POLICY(Rest)
};

// Has no policy of its own. Inside a request its null city is written as "", so the policy of the
// outermost record applies to the nested ones.
struct LatLong {
    double latitude = 0;
    double longitude = 0;
    Text city;
    JSON_FIELDS(LatLong, latitude, longitude, city)
};

struct ValidateLoginRequest : BaseRequest {
    Text mobile;
    bool is_test = false;
    int attempts = 0;
    LatLong location;
    // Naming the base makes its fields part of this record: they are written before mobile and are
    // also filled when reading.
    JSON_FIELDS_DERIVED(ValidateLoginRequest, BaseRequest, mobile, is_test, attempts, location)
};

template <class T>
struct RootResponse {
    bool success = false;
    Text msg;
    Text err_code;
    // The braces value-initialise data, so an envelope that arrives without it still holds a
    // usable default, such as a room with no players.
    T data{};
    JSON_FIELDS(RootResponse, success, msg, err_code, data)
};

template <class T>
struct OngoingGame {
    bool ongoing = false;
    Text message;
    // When this is nested in RootResponse both levels have a data key, and each is read at its own
    // depth.
    T data{};
    JSON_FIELDS(OngoingGame, ongoing, message, data)
};

struct StartBattleGameData {
    Text room_id;
    Text socket_url;
    JSON_FIELDS(StartBattleGameData, room_id, socket_url)
};

}  // namespace Sample

namespace Kelmir::Engine::Json {
namespace {

using namespace Sample;

// Parses one case and passes on the record. The function returns a value, so a fatal ASSERT is not
// possible; a failed parse is reported with its message and a default record returned, which lets
// the case's check still run.
Everything ReadEverything(const std::string& json) {
    std::string error;
    auto record = Everything::FromJson(json, &error);
    EXPECT_TRUE(record.has_value()) << json << ": " << error;
    return record.value_or(Everything{});
}

struct ReadCase {
    const char* name;
    const char* json;
    // Takes the record as const. The generic lambdas in the table deduce their auto& from this
    // type.
    std::function<void(const Everything&)> check;
};

// One rule runs through the table: a value that does not fit its field is skipped and the field
// keeps its default, while the parse as a whole succeeds. ReadEverything fails a case whose parse
// does not.
TEST(JsonRecordRead, FollowsTheReadingRules) {
    const ReadCase cases[] = {
        // Keys: exact, case-folded, exact wins whatever the order, unknown ignored, missing kept.
        {"exact key", R"({"count":3})", [](auto& r) { EXPECT_EQ(r.count, 3); }},
        {"case-folded key", R"({"COUNT":3,"StAtE":2})",
         [](auto& r) {
             EXPECT_EQ(r.count, 3);
             // Values count from zero, so 2 is the third member.
             EXPECT_EQ(r.state, RoomState::STARTED);
         }},
        {"exact key wins (after)", R"({"Count":1,"count":2})", [](auto& r) { EXPECT_EQ(r.count, 2); }},
        {"exact key wins (before)", R"({"count":2,"COUNT":1})", [](auto& r) { EXPECT_EQ(r.count, 2); }},
        {"unknown and missing keys", R"({"nobody":1,"Nested":{"x":[1]}})",
         [](auto& r) {
             EXPECT_EQ(r.count, 7);
             EXPECT_EQ(r.text, "default");
             EXPECT_FLOAT_EQ(r.amount, 1.5f);
         }},
        // Numbers fill texts as their decimal text; null gives no value.
        {"integer into text", R"({"text":5,"plain":-3})",
         [](auto& r) {
             EXPECT_EQ(r.text, "5");
             EXPECT_EQ(r.plain, "-3");
         }},
        {"float into text", R"({"text":2.5,"note":0.1})",
         [](auto& r) {
             EXPECT_EQ(r.text, "2.5");
             // The double 0.1 has no exact binary form, so this needs the short decimal text and
             // not a long expansion.
             EXPECT_EQ(r.note, "0.1");
         }},
        {"null into text", R"({"text":null,"plain":null,"note":null})",
         [](auto& r) {
             // The same null ends differently by type: a null Text, an empty std::string and an
             // optional with no value.
             EXPECT_TRUE(r.text.IsNull());
             EXPECT_EQ(r.plain, "");
             EXPECT_FALSE(r.note.has_value());
         }},
        {"bool or object into text refused", R"({"text":true,"plain":{"a":1}})",
         [](auto& r) {
             // A bool is not turned into "true", nor an object into its JSON text: both fields
             // keep their defaults.
             EXPECT_EQ(r.text, "default");
             EXPECT_EQ(r.plain, "plain");
         }},
        // Numeric strings fill numbers; whole floats fill integers; nothing is truncated.
        {"numeric strings", R"({"count":"12","amount":"2.5","sTime":"638000000000000000","latitude":"-1e2"})",
         [](auto& r) {
             EXPECT_EQ(r.count, 12);
             EXPECT_FLOAT_EQ(r.amount, 2.5f);
             EXPECT_EQ(r.sTime, 638000000000000000);
             // Exponents are accepted in numeric strings: -1e2 is -100.
             EXPECT_DOUBLE_EQ(r.latitude, -100.0);
         }},
        {"whole float into int", R"({"count":12.0,"sTime":"3.0"})",
         [](auto& r) {
             // A fraction of zero loses nothing, so 12.0 is taken as 12, and the string "3.0"
             // likewise as 3.
             EXPECT_EQ(r.count, 12);
             EXPECT_EQ(r.sTime, 3);
         }},
        {"fractional into int refused", R"({"count":2.5,"sTime":"2.5"})",
         [](auto& r) {
             // Taking 2 here would lose the half, so both fields keep what they had.
             EXPECT_EQ(r.count, 7);
             EXPECT_EQ(r.sTime, 0);
         }},
        {"out of range refused", R"({"count":3000000000,"small":-1,"amount":1e300,"sTime":1e30})",
         [](auto& r) {
             // Each value lies past its field's range: 3000000000 is over 2147483647, -1 is below
             // zero for an unsigned type, 1e300 is over the float limit of about 3.4e38, and 1e30
             // is over the 64-bit limit of about 9.2e18.
             EXPECT_EQ(r.count, 7);
             EXPECT_EQ(r.small, 0);
             EXPECT_FLOAT_EQ(r.amount, 1.5f);
             EXPECT_EQ(r.sTime, 0);
         }},
        {"int64 takes what int refuses", R"({"sTime":3000000000})",
         [](auto& r) { EXPECT_EQ(r.sTime, 3000000000); }},
        {"non-numeric strings refused", R"({"count":"12abc","amount":"","latitude":"nan","small":" 1"})",
         [](auto& r) {
             // The whole string must be a number: trailing letters, an empty string, "nan" and a
             // leading space each make it refused.
             EXPECT_EQ(r.count, 7);
             EXPECT_FLOAT_EQ(r.amount, 1.5f);
             EXPECT_DOUBLE_EQ(r.latitude, 0);
             EXPECT_EQ(r.small, 0);
         }},
        {"number too big for any integer", R"({"count":123456789012345678901234567890,"text":1e25})",
         [](auto& r) {
             // This literal is past 64 bits, yet the document still parses and only the field is
             // skipped.
             EXPECT_EQ(r.count, 7);
             EXPECT_EQ(r.text, "1e+25");
         }},
        // Bools.
        {"bool from true", R"({"flag":true})", [](auto& r) { EXPECT_TRUE(r.flag); }},
        {"bool from 1", R"({"flag":1})", [](auto& r) { EXPECT_TRUE(r.flag); }},
        {"bool from string", R"({"flag":"True"})", [](auto& r) { EXPECT_TRUE(r.flag); }},
        {"bool from 2 refused", R"({"flag":2})", [](auto& r) { EXPECT_FALSE(r.flag); }},
        {"bool from yes refused", R"({"flag":"yes"})", [](auto& r) { EXPECT_FALSE(r.flag); }},
        // Enumerations by number, numeric string and member name.
        {"enum by number", R"({"state":3})", [](auto& r) { EXPECT_EQ(r.state, RoomState::COMPLETED); }},
        {"enum by name", R"({"state":"STARTING"})", [](auto& r) { EXPECT_EQ(r.state, RoomState::STARTING); }},
        {"enum by name in other case", R"({"state":"started"})",
         [](auto& r) { EXPECT_EQ(r.state, RoomState::STARTED); }},
        {"enum by numeric string", R"({"state":"2"})",
         [](auto& r) { EXPECT_EQ(r.state, RoomState::STARTED); }},
        {"enum by unknown name refused", R"({"state":"PAUSED"})",
         [](auto& r) { EXPECT_EQ(r.state, RoomState::WAITING); }},
        // Containers.
        {"list with odd elements", R"({"diceStack":[6,"3",null,2.5]})",
         [](auto& r) {
             // A refused list element keeps its place as 0, so later elements do not move up: null
             // and 2.5 become the third and fourth entries.
             EXPECT_EQ(r.diceStack, (std::vector<int>{6, 3, 0, 0}));
         }},
        {"fixed array too long", R"({"pair":[1,2,3]})",
         [](auto& r) {
             // Elements past the fixed size are dropped and the rest are kept.
             EXPECT_EQ(r.pair, (std::array<int, 2>{1, 2}));
         }},
        {"fixed array too short", R"({"pair":[9]})",
         [](auto& r) {
             EXPECT_EQ(r.pair, (std::array<int, 2>{9, -1}));
         }},
        {"map", R"({"counts":{"1":10,"4":"40","x":[]}})",
         [](auto& r) {
             // A refused map entry is left out altogether, unlike a list element: "x" gets no key.
             EXPECT_EQ(r.counts, (std::map<std::string, int>{{"1", 10}, {"4", 40}}));
         }},
        {"container of the wrong type kept", R"({"diceStack":{"a":1},"pair":"12","counts":[1]})",
         [](auto& r) {
             EXPECT_TRUE(r.diceStack.empty());
             EXPECT_EQ(r.pair, (std::array<int, 2>{-1, -1}));
             EXPECT_TRUE(r.counts.empty());
         }},
        {"optional record present", R"({"killed":{"pawnId":2,"currentIndex":14,"targetIndex":-1}})",
         [](auto& r) {
             // Guards the dereferences below. Within the lambda it ends only this check, and the
             // loop goes on to the next case.
             ASSERT_TRUE(r.killed.has_value());
             EXPECT_EQ(r.killed->pawnId, 2);
             EXPECT_EQ(r.killed->targetIndex, -1);
         }},
        {"optional record null", R"({"killed":null})", [](auto& r) { EXPECT_FALSE(r.killed.has_value()); }},
        {"optional record of the wrong type", R"({"killed":"x"})",
         [](auto& r) { EXPECT_FALSE(r.killed.has_value()); }},
        {"raw payload passed through", R"({"payload":{"any":[1,"two",null]}})",
         [](auto& r) { EXPECT_EQ(r.payload, nlohmann::json::parse(R"({"any":[1,"two",null]})")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary record lives until the end of this statement, so the reference given to
        // the check stays valid while it runs.
        c.check(ReadEverything(c.json));
    }
}

// These inputs fail as a whole, giving no record and a message, in contrast to the unfit values
// above that only lose their field.
TEST(JsonRecordRead, MalformedInputIsAReportedFailure) {
    // The outer object counts as one level, so 63 arrays make 64 levels and are accepted, while
    // the 64 arrays below make 65 and are refused.
    const std::string deepOk = "{\"payload\":" + std::string(63, '[') + std::string(63, ']') + "}";
    const std::string tooDeep = "{\"payload\":" + std::string(64, '[') + std::string(64, ']') + "}";
    // About a million opening brackets (1 << 20 is 1048576). A reader that recursed for each one
    // could exhaust the stack, so the depth limit has to stop it early.
    const std::string bombOfBrackets(1 << 20, '[');
    struct Case {
        const char* name;
        std::string text;
    };
    // Some rows are valid JSON and fail only because the top level is not an object, including the
    // string whose content looks like one. 1e400 is too large even for a double and fails the
    // parse, whereas 1e300 above only fails to fit a float.
    const Case failures[] = {
        {"empty", ""},
        {"not JSON", "hello"},
        {"truncated", R"({"count":1,"text":"ab)"},
        {"trailing garbage", R"({"count":1} x)"},
        {"array at top level", "[1,2]"},
        {"null at top level", "null"},
        {"string at top level", R"("{\"count\":1}")"},
        {"number at top level", "42"},
        {"too deep", tooDeep},
        {"a megabyte of brackets", bombOfBrackets},
        {"invalid UTF-8", "{\"text\":\"a\xFF\"}"},
        {"lone surrogate escape", R"({"text":"\ud800"})"},
        {"number overflow", R"({"amount":1e400})"},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(Everything::FromJson(c.text, &error).has_value());
        // A failure must come with a reason, though the wording is left open.
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(Everything::FromJson(c.text).has_value());  // no error slot: still no throw
    }
    // The accepted side of the depth limit: without it, a limit set too low would pass the test.
    EXPECT_TRUE(Everything::FromJson(deepOk).has_value());
    EXPECT_TRUE(Everything::FromJson(R"({"text":"\u20b9 \"q\" \\ x\u00e9"})").has_value());
}

TEST(JsonRecordRead, NestedRecordsAndComputedValues) {
    // Mixes the loose forms at several depths: a numeric room id, a count in quotes, an enum by
    // name and a player whose key is in capitals.
    const auto room = GameRoom::FromJson(R"({
        "roomId": 991, "updateId": "4", "winAmounts": [80, 20.5], "roomState": "STARTED",
        "prizePool": 12345,
        "players": [
            {"userId": "17", "playerId": 0, "pawns": [{"playerId": 0, "pawnId": 1, "currentIndex": 5}], "winAmount": 80},
            {"USERID": 18, "playerId": 2, "pawns": []}
        ]})");
    ASSERT_TRUE(room.has_value());
    EXPECT_EQ(room->roomId, "991");
    EXPECT_EQ(room->updateId, 4);
    EXPECT_EQ(room->roomState, RoomState::STARTED);
    // The input has no gameStatus, so the member's default stands.
    EXPECT_EQ(room->gameStatus, GameStatus::ILDE);
    EXPECT_FLOAT_EQ(room->prizePool(), 100.5f);  // computed from winAmounts, never from the key
    ASSERT_EQ(room->players.size(), 2u);
    // at() throws if the list is empty, which GoogleTest reports as a failure, where operator[]
    // would be undefined behaviour.
    EXPECT_EQ(room->players[0].pawns.at(0).currentIndex, 5);
    EXPECT_EQ(room->players[1].userId, "18");
    EXPECT_TRUE(room->gameId.IsNull());
    // The key that was in the input is not carried over to the output.
    EXPECT_EQ(room->ToJson().find("prizePool"), std::string::npos);

    const auto empty = GameRoom::FromJson("{}");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->winAmounts.empty());
    EXPECT_FLOAT_EQ(empty->prizePool(), 0.0f);
}

TEST(JsonRecordRead, FillsInPlaceFromAParsedValue) {
    // Filled with values other than the defaults, so a read that first reset the record would
    // show.
    Pawn pawn{.playerId = 2, .pawnId = 3, .currentIndex = 40, .targetIndex = 41};
    EXPECT_TRUE(pawn.ReadJson(nlohmann::json::parse(R"({"currentIndex":-1})")));
    // Not in the JSON, so the value already in the record is kept: 2, not the default 0.
    EXPECT_EQ(pawn.playerId, 2);
    EXPECT_EQ(pawn.currentIndex, -1);
    // An array is refused with false, and the check below shows that the record was not changed by
    // it.
    EXPECT_FALSE(pawn.ReadJson(nlohmann::json::array()));
    EXPECT_EQ(pawn.targetIndex, 41);
    // The factory form refuses anything but an object, while an empty object is enough for a
    // record of defaults.
    EXPECT_FALSE(Pawn::FromJsonValue(nlohmann::json("x")).has_value());
    EXPECT_TRUE(Pawn::FromJsonValue(nlohmann::json::object()).has_value());
}

TEST(JsonRecordWrite, SocketPolicyKeepsOrderAndWritesNulls) {
    Init init;
    init.user_id = "17";
    init.room_id = "0";
    init.room_size = 4;
    // token and socket_url were never set and still appear, as null, in the order listed in
    // JSON_FIELDS.
    EXPECT_EQ(init.ToJson(),
              R"({"user_id":"17","room_id":"0","token":null,"socket_url":null,"room_size":4})");
    EXPECT_EQ(EmptyJson{}.ToJson(), "{}");

    GameRoom room;
    room.roomId = "";  // an empty text is a value, not null
    room.roomState = RoomState::STARTED;
    room.gameStatus = GameStatus::PAWN_MOVE;
    // 0.1f must be written as 0.1. Widened to a double first, it would show as 0.10000000149 or
    // so.
    room.winAmounts = {80.0f, 0.1f};
    // Fields not named here take their defaults, which is why currentIndex and targetIndex are
    // written as 0.
    room.players.push_back({.userId = "5", .playerId = 2, .pawns = {Pawn{.playerId = 2, .pawnId = 1}}});
    EXPECT_EQ(room.ToJson(),
              R"({"roomId":"","updateId":0,"winAmounts":[80.0,0.1],"roomState":2,"gameStatus":3,)"
              R"("players":[{"userId":"5","playerId":2,"pawns":[{"playerId":2,"pawnId":1,"currentIndex":0,)"
              R"("targetIndex":0}],"winAmount":0.0}],"gameId":null})");

    Everything all;
    // Reset clears the "default" text to null, which is different from assigning "".
    all.text.Reset();
    all.plain = "say \"hi\"";
    // Covers how each kind is written: whole floats keep a .0, enums are numbers, and an empty
    // optional is null while empty lists and maps are [] and {}.
    EXPECT_EQ(
        all.ToJson(),
        R"({"text":null,"plain":"say \"hi\"","count":7,"sTime":0,"amount":1.5,"latitude":0.0,"flag":false,)"
        R"("state":0,"diceStack":[],"pair":[-1,-1],"counts":{},"killed":null,"note":null,"small":0,)"
        R"("payload":null})");
}

TEST(JsonRecordWrite, RestPolicyPutsBaseFieldsFirstAndWritesEmptyTexts) {
    ValidateLoginRequest request;
    request.udid = "dev-1";
    request.mobile = "9876543210";
    request.location.latitude = 12.5;
    // platform is written though the test never sets it, as its default counts as a value. The
    // texts left null come out as "", also in the nested location.
    EXPECT_EQ(request.ToJson(),
              R"({"platform":"android","udid":"dev-1","brand":"","app_version":"","app_type":"",)"
              R"("mobile":"9876543210","is_test":false,"attempts":0,)"
              R"("location":{"latitude":12.5,"longitude":0.0,"city":""}})");
    // The policy can still be chosen per call.
    EXPECT_NE(request.ToJson(Policy::Socket).find(R"("brand":null)"), std::string::npos);
    // Nothing in the derived record itself sets this; it comes from BaseRequest.
    EXPECT_EQ(DefaultPolicy<ValidateLoginRequest>(), Policy::Rest);
    EXPECT_EQ(DefaultPolicy<Init>(), Policy::Socket);
}

TEST(JsonRecordRead, DerivedRecordsReadBaseFields) {
    const auto request =
        ValidateLoginRequest::FromJson(R"({"Platform":"ios","mobile":"1","location":{"city":"Pune"}})");
    ASSERT_TRUE(request.has_value());
    // Case folding of keys applies to base fields as well: "Platform" fills platform.
    EXPECT_EQ(request->platform, "ios");
    EXPECT_EQ(request->mobile, "1");
    EXPECT_EQ(request->location.city, "Pune");
    // Null after reading even under the Rest policy, which changes only how a null is written.
    EXPECT_TRUE(request->udid.IsNull());
}

TEST(JsonRecordRead, TemplateRecords) {
    // Three records deep, with an unknown key after the data. The inner room_id is a number and
    // still fills a Text.
    const auto battle = RootResponse<OngoingGame<StartBattleGameData>>::FromJson(
        R"({"success":true,"msg":"ok","data":{"ongoing":true,"data":{"room_id":44,"socket_url":"ws://h"}},"extra":1})");
    ASSERT_TRUE(battle.has_value());
    EXPECT_TRUE(battle->success);
    EXPECT_TRUE(battle->err_code.IsNull());
    EXPECT_TRUE(battle->data.ongoing);
    EXPECT_EQ(battle->data.data.room_id, "44");

    // data can also be a list, so the envelope does not require its payload to be a record.
    const auto list = RootResponse<std::vector<Pawn>>::FromJson(R"({"data":[{"pawnId":1},{"pawnId":2}]})");
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->data.size(), 2u);
    EXPECT_EQ(list->data[1].pawnId, 2);

    // A payload left open is kept as parsed.
    const auto open =
        RootResponse<nlohmann::json>::FromJson(R"({"success":true,"data":{"k":[1,{"z":null}]}})");
    ASSERT_TRUE(open.has_value());
    EXPECT_EQ(open->data["k"][1], nlohmann::json::parse(R"({"z":null})"));
    // Nulls inside the open payload are written back as they came, next to the null texts of the
    // envelope itself.
    EXPECT_EQ(open->ToJson(), R"({"success":true,"msg":null,"err_code":null,"data":{"k":[1,{"z":null}]}})");

    // An envelope without data, as failures come back.
    const auto failed =
        RootResponse<GameRoom>::FromJson(R"({"success":false,"err_code":"UNAUTHORIZED_ACCESS"})");
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->err_code, "UNAUTHORIZED_ACCESS");
    // The caller can read data without checking for its presence first, since it is a default
    // room.
    EXPECT_TRUE(failed->data.players.empty());
}

TEST(JsonRecord, WrittenRecordsReadBackUnchanged) {
    GameRoom room;
    // Holds a non-ASCII letter and a line break, so escaping has to work in both directions.
    room.roomId = "r\u00e9\n1";
    room.updateId = 9;
    // A value with no exact binary form, a very small one and one close to the float limit: each
    // must be written with enough digits to read back as the same float.
    room.winAmounts = {0.1f, 1e-7f, 3.4e38f};
    room.roomState = RoomState::COMPLETED;
    for (int seat = 0; seat < 4; ++seat) {
        Player player{.userId = std::to_string(100 + seat), .playerId = seat, .winAmount = 0.3f * seat};
        // Filled by position: player, pawn, current index, target index. Seat 3 with id 2 gets a
        // target of 3 * 13 + 2 = 41, so the targets all differ and a mixed-up pawn would show.
        for (int id = 0; id < 4; ++id) player.pawns.push_back({seat, id, -1, seat * 13 + id});
        room.players.push_back(player);
    }
    const std::string compact = room.ToJson();
    const auto back = GameRoom::FromJson(compact);
    ASSERT_TRUE(back.has_value());
    // Comparing the written texts covers every listed field in one check.
    EXPECT_EQ(back->ToJson(), compact);
    // Pretty text is the same document.
    EXPECT_EQ(nlohmann::json::parse(room.ToJsonPretty()), nlohmann::json::parse(compact));
    // Pretty text is indented by two spaces for each level.
    EXPECT_NE(room.ToJsonPretty().find("\n  \"updateId\": 9,"), std::string::npos);
}

TEST(JsonEnum, NamesAndValues) {
    EXPECT_EQ(EnumName(GameStatus::ILDE), "ILDE");
    // A value outside the listed members has an empty name and does not fail.
    EXPECT_EQ(EnumName(static_cast<GameStatus>(42)), "");
    EXPECT_EQ(EnumFromName<GameStatus>("pawn_move"), GameStatus::PAWN_MOVE);
    EXPECT_EQ(EnumFromName<GameStatus>("IDLE"), std::nullopt);
    // Enums are written by number even though they can be read by name: GAMEOVER is the fifth
    // member, so 4.
    EXPECT_EQ(Write(GameStatus::GAMEOVER), "4");
}

TEST(JsonText, NullIsNotEmpty) {
    Text none;
    Text empty = "";
    EXPECT_TRUE(none.IsNull());
    EXPECT_FALSE(empty.IsNull());
    // Comparison keeps the two apart, also against a plain literal: a null Text is not equal to
    // "".
    EXPECT_NE(none, empty);
    EXPECT_NE(none, "");
    EXPECT_EQ(empty, "");
    EXPECT_TRUE(none.IsNullOrEmpty());
    // The conversion to std::string loses the difference, so check IsNull before converting where
    // it matters.
    const std::string asString = none;  // reads as ""
    EXPECT_EQ(asString, "");
    Text id = std::string("42");
    EXPECT_EQ("#" + id, "#42");
    // Assigning nullopt has the same effect as Reset, and the old "42" is gone.
    id = std::nullopt;
    EXPECT_TRUE(id.IsNull());
}

}  // namespace
}  // namespace Kelmir::Engine::Json
