// The game socket's records: defaults that differ from zero, computed values, pawn identity, the
// socket writing policy and tolerant reading of a server snapshot.
#include <gtest/gtest.h>

#include "client/match/available.h"
#include "client/match/chat.h"
#include "client/match/client_seed_message.h"
#include "client/match/client_seed_result.h"
#include "client/match/game_room.h"
#include "client/match/init.h"
#include "client/match/pawn_move.h"
#include "client/match/ping_pong.h"
#include "client/match/player_turn.h"

namespace {

using namespace Kelmir::Ludo::Data;

// One document mixes the wire forms: user 12 and game 1 arrive as numbers yet compare as the texts
// "12" and "1", and player state 1 reads as DISCONNECTED. The second player omits lives and state
// and is still read. The prizes 30 and 12.5 add up to 42.5, whatever the 999 in the document says.
TEST(MatchRecords, RoomSnapshotReadsNestedUsersPlayersAndPawns) {
    // gameId and userId as numbers, roomState by name: the reader takes both forms.
    auto room = GameRoom::FromJson(R"({
        "roomId":"R42","updateId":5,"entryFee":"10","winAmounts":[30,12.5],"roomState":"STARTED",
        "users":[{"userId":"11","username":"asha"},{"userId":12,"username":"ravi"}],
        "players":[{"userId":"11","playerId":0,"lives":3,"state":1,
                    "pawns":[{"playerId":0,"pawnId":0,"currentIndex":-1,"targetIndex":-1,"score":0}]},
                   {"userId":"12","playerId":2,"pawns":[]}],
        "roomSize":2,"gameId":1,"diceStack":[6,2],"prizePool":999,"unknownKey":true})");
    ASSERT_TRUE(room);
    EXPECT_EQ(room->roomId, "R42");
    EXPECT_EQ(room->roomState, RoomState::STARTED);
    EXPECT_EQ(room->gameId, "1");
    ASSERT_EQ(room->users.size(), 2u);
    EXPECT_EQ(room->users[1].userId, "12");
    ASSERT_EQ(room->players.size(), 2u);
    EXPECT_EQ(room->players[0].state, PlayerState::DISCONNECTED);
    EXPECT_EQ(room->players[0].pawns.at(0).currentIndex, -1);
    EXPECT_EQ(room->players[1].playerId, 2);
    EXPECT_EQ(room->diceStack, (std::vector<int>{6, 2}));
    // Computed from the prizes; a "prizePool" key on the wire is ignored.
    EXPECT_FLOAT_EQ(room->prizePool(), 42.5f);
    EXPECT_TRUE(room->battleId.IsNull());
}

// Reading succeeds on a partial document: a key that is absent leaves the field at its default, so
// a caller cannot tell it from a key sent with that same value.
TEST(MatchRecords, MissingKeysKeepTheirDefaults) {
    auto room = GameRoom::FromJson(R"({"roomId":"R1"})");
    ASSERT_TRUE(room);
    EXPECT_TRUE(room->winAmounts.empty());
    // With no prizes the sum is 0, so a room without winAmounts needs no special case.
    EXPECT_EQ(room->prizePool(), 0.0f);
    EXPECT_EQ(room->roomState, RoomState::WAITING);

    auto turn = PlayerTurn::FromJson(R"({"currentPlayerId":2,"startTime":1000,"endTime":16000})");
    ASSERT_TRUE(turn);
    EXPECT_EQ(turn->gameStatus, GameStatus::PLAYER_TURN);
    // The length of the turn is derived from its two times, in their own unit: 16000 - 1000 =
    // 15000.
    EXPECT_EQ(turn->turnTime(), 15000);

    auto plain =
        PawnMove::FromJson(R"({"currentPlayerId":1,"pawn":{"playerId":1,"pawnId":3,"targetIndex":9}})");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->killed.has_value());
    EXPECT_EQ(plain->pawn.targetIndex, 9);
    // A null and an absent key both leave the optional empty, so has_value() alone tells whether a
    // pawn was captured.
    auto explicitNull = PawnMove::FromJson(R"({"killed":null})");
    ASSERT_TRUE(explicitNull);
    EXPECT_FALSE(explicitNull->killed.has_value());
    auto capture =
        PawnMove::FromJson(R"({"killed":{"playerId":2,"pawnId":0,"currentIndex":14,"targetIndex":-1}})");
    // Both levels are asserted because the next check dereferences the record and then its
    // optional.
    ASSERT_TRUE(capture && capture->killed);
    EXPECT_EQ(capture->killed->currentIndex, 14);
}

// The names must match letter for letter, ILDE included, since that is the text read from the
// wire. Numbers map to the same values, here 0 to ILDE and 3 to COMPLETED.
TEST(MatchRecords, EnumerationsReadByValueOrByTheProtocolsNames) {
    EXPECT_EQ(PlayerTurn::FromJson(R"({"gameStatus":0})")->gameStatus, GameStatus::ILDE);
    EXPECT_EQ(PlayerTurn::FromJson(R"({"gameStatus":"ILDE"})")->gameStatus, GameStatus::ILDE);
    EXPECT_EQ(PlayerTurn::FromJson(R"({"gameStatus":"GAMEOVER"})")->gameStatus, GameStatus::GAMEOVER);
    EXPECT_EQ(GameRoom::FromJson(R"({"roomState":3})")->roomState, RoomState::COMPLETED);
}

// Equals compares playerId and pawnId and ignores position and score. Pawn b has moved to 40 and
// scored 7, yet it still equals a; changing either the seat or the number makes a different pawn.
TEST(MatchRecords, PawnsAreIdentifiedBySeatAndNumberOnly) {
    Pawn a(2, 3);
    EXPECT_EQ(a.currentIndex, 0);
    EXPECT_EQ(a.targetIndex, 0);
    Pawn b(2, 3);
    b.currentIndex = 40;
    b.score = 7;
    EXPECT_TRUE(a.Equals(b));
    EXPECT_FALSE(a.Equals(Pawn(2, 1)));
    EXPECT_FALSE(a.Equals(Pawn(0, 3)));
}

// Whole strings are compared, so the key order and the nulls are part of the expected output. An
// unset text is written as null and an unset number as 0, and no key is left out.
TEST(MatchRecords, OutboundRecordsWriteEveryFieldInOrderWithNullTexts) {
    Kelmir::Ludo::Data::Init init;
    init.user_id = "7";
    EXPECT_EQ(
        init.ToJson(),
        R"({"user_id":"7","room_id":null,"token":null,"socket_url":null,"room_size":0,"client_seed":null})");
    EXPECT_EQ(Chat(4, 0, 2).ToJson(), R"({"index":4,"playerId":0,"toPlayerId":2})");
    // The value is far beyond 32 bits and has to come out in full digits, not in exponent form.
    EXPECT_EQ(PingPong(638400000000000000).ToJson(), R"({"sTime":638400000000000000})");
    EXPECT_EQ(Available(5, "R42").ToJson(), R"({"updateId":5,"roomId":"R42"})");
    EXPECT_EQ(ClientSeedMessage("a1b2").ToJson(), R"({"clientSeed":"a1b2"})");
    // The seed's answer and the commitment's keys read as the service writes them.
    auto answer = ClientSeedResult::FromJson(R"({"accepted":false,"error":"SEED_TOO_LATE","message":"m"})");
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->accepted);
    EXPECT_EQ(answer->error, "SEED_TOO_LATE");
    auto committed = GameRoom::FromJson(R"({"serverSeedHash":"ab","clientSeedReceived":true})");
    ASSERT_TRUE(committed);
    EXPECT_EQ(committed->serverSeedHash, "ab");
    EXPECT_TRUE(committed->clientSeedReceived);
    GameRoom room;
    room.roomState = RoomState::STARTING;
    // The state goes out as its number although the reader also takes names, and the computed
    // prizePool is left out of the output.
    EXPECT_NE(room.ToJson().find(R"("roomState":1,)"), std::string::npos);
    EXPECT_EQ(room.ToJson().find("prizePool"), std::string::npos);
}

}  // namespace
