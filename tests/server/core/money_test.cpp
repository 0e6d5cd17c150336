// Entry fees, game tokens, prizes and refunds: the ledger always equals the balances, and nothing
// goes negative.
#include <gtest/gtest.h>

#include "common/digest.h"
#include "tests/server/core/rest_fixture.h"

namespace Kelmir::Server::Testing {
namespace {

// Drives the game's money through REST posts and through direct calls on the backend and store
// inside OnService, then compares balances. A fee travels in two steps: game/start returns a token
// and quotes the split, and RedeemGameToken takes the money. From there SettleMatch pays a prize
// or RefundEntry returns the fee. The store counts paise and the JSON answers count rupees, so
// 5000 on one side is 50.0 on the other. Both sides read the clock held in now, which Advance
// moves on to make tokens expire.
class MoneyTest : public RestFixture {
protected:
    // Each bucket is compared by itself, so an amount booked to the wrong bucket fails even when
    // the total is right. Wallet and sums are read within one OnService call.
    void ExpectLedgerMatches(int64_t userId) {
        OnService([&] {
            WalletRecord w = store->Wallet(userId);
            EXPECT_EQ(store->LedgerSum(userId, Bucket::Main), w.mainPaise);
            EXPECT_EQ(store->LedgerSum(userId, Bucket::Win), w.winPaise);
            EXPECT_EQ(store->LedgerSum(userId, Bucket::Bonus), w.bonusPaise);
            EXPECT_EQ(store->LedgerSum(userId, Bucket::Cashback), w.cashbackPaise);
            EXPECT_GE(w.mainPaise, 0);
            EXPECT_GE(w.winPaise, 0);
        });
    }
    // Asks the server afresh on every call, so a test can compare the balance before and after a
    // step.
    Json Wallet(const std::string& token) { return Post("wallet/details", Json::object(), token)["data"]; }
};

// Battle 104 costs 50 rupees: 5 come from bonus and 45 from main, leaving win and cashback alone.
// The total stays 1150 after the start and falls to 1100 at the redeem, with bonus going from 100
// to 95.
TEST_F(MoneyTest, StartSplitsTheFeeAndIssuesAGameToken) {
    std::string token = SignIn("9999999999");                        // 1000 deposit, 100 bonus, 50 cashback
    Json start = Post("game/start", {{"battle_id", "104"}}, token);  // 50 rupees, 5 from bonus allowed
    ASSERT_TRUE(start["success"].get<bool>()) << start.dump();
    const Json& data = start["data"];
    EXPECT_DOUBLE_EQ(data["from_bonus"].get<double>(), 5.0);
    EXPECT_DOUBLE_EQ(data["from_main"].get<double>(), 45.0);
    EXPECT_DOUBLE_EQ(data["from_win"].get<double>(), 0.0);
    EXPECT_DOUBLE_EQ(data["from_cashback"].get<double>(), 0.0);
    EXPECT_EQ(data["socket_url"], "ws://127.0.0.1:" + std::to_string(port) + "/game");
    // The JSON types are checked along with the values: room_id and game_id are strings, while
    // room_size and the battle's id are numbers, and a string does not equal a number.
    EXPECT_EQ(data["room_id"], "0");
    EXPECT_EQ(data["room_size"], 2);
    EXPECT_EQ(data["game_id"], "1");
    EXPECT_EQ(data["battle_info"]["id"], 104);
    EXPECT_EQ(data["battle_info"]["win_amounts"][0]["amount"], "85");
    EXPECT_GE(data["token"].get<std::string>().size(), 32u);
    // The start data only quotes the fee; the game socket takes it when it redeems the token.
    EXPECT_DOUBLE_EQ(Wallet(token)["total_balance"].get<double>(), 1150.0);
    const int64_t id = UserId(token);
    // A failed ASSERT inside the lambda leaves only the lambda, so the balance checks below still
    // run.
    OnService(
        [&] { ASSERT_TRUE(backend->RedeemGameToken(data["token"].get<std::string>(), std::to_string(id))); });
    Json wallet = Wallet(token);
    EXPECT_DOUBLE_EQ(wallet["total_balance"].get<double>(), 1100.0);
    EXPECT_DOUBLE_EQ(wallet["bonus_balance"].get<double>(), 95.0);
    ExpectLedgerMatches(id);
}

TEST_F(MoneyTest, FeeAboveTheBalanceIsRefused) {
    std::string token = SignIn("9123456789");
    int64_t id = UserId(token);
    OnService([&] {
        store->UpdateProfile(id, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                             std::string("ACTIVE"));
        // 4000 paise are 40 rupees. With the 5 that bonus may add, 45 can be spent on a fee of 50,
        // so the start is refused although the wallet holds 90.
        store->Credit(id, Bucket::Main, 4000, "DEPOSIT", "", now);
        store->Credit(id, Bucket::Bonus, 5000, "BONUS", "", now);  // only 5 of it counts for this battle
    });
    Json refused = Post("game/start", {{"battle_id", "104"}}, token);
    EXPECT_FALSE(refused["success"].get<bool>());
    EXPECT_EQ(refused["err_code"], "INSUFFICIENT_BALANCE");
    // 40 main plus 50 bonus: the refused start has taken nothing.
    EXPECT_DOUBLE_EQ(Wallet(token)["total_balance"].get<double>(), 90.0);
    EXPECT_EQ(Post("game/start", {{"battle_id", "999"}}, token)["err_code"], "BATTLE_NOT_FOUND");
    ExpectLedgerMatches(id);
}

TEST_F(MoneyTest, GameTokenRedeemRules) {
    std::string alice = SignIn("9999999999");
    std::string bob = SignIn("9999999998");
    std::string aliceId = std::to_string(UserId(alice));
    std::string bobId = std::to_string(UserId(bob));
    // Three tokens from one account, each for its own rule: first is used twice, second is tried
    // by the wrong user, and late is left alone until it has expired.
    std::string first = Post("game/start", {{"battle_id", "102"}}, alice)["data"]["token"];
    std::string second = Post("game/start", {{"battle_id", "102"}}, alice)["data"]["token"];
    std::string late = Post("game/start", {{"battle_id", "102"}}, alice)["data"]["token"];
    OnService([&] {
        EXPECT_FALSE(backend->RedeemGameToken("not-a-token", aliceId)) << "bad";
        EXPECT_FALSE(backend->RedeemGameToken(second, bobId)) << "other user";
        // The user id arrives as text. A parser that stopped at the first character that is no
        // digit would read this one as user 1.
        EXPECT_FALSE(backend->RedeemGameToken(first, "1 OR 1=1")) << "user id that is no number";
        auto ticket = backend->RedeemGameToken(first, aliceId);
        // Guards the dereferences below, since a refused redeem gives an empty ticket.
        ASSERT_TRUE(ticket);
        EXPECT_EQ(ticket->battleId, 102);
        EXPECT_EQ(ticket->roomSize, 2);
        EXPECT_EQ(ticket->entryFeePaise, 1000);
        EXPECT_EQ(ticket->userName, "tester");
        EXPECT_FALSE(backend->RedeemGameToken(first, aliceId)) << "reused";
        EXPECT_TRUE(backend->RedeemGameToken(second, aliceId)) << "refused for bob, still good for alice";
    });
    // Ten minutes on, late has not been tried before, so its age is the only thing that can refuse
    // it.
    Advance(10 * 60 * 1000);
    OnService([&] { EXPECT_FALSE(backend->RedeemGameToken(late, aliceId)) << "expired"; });
}

TEST_F(MoneyTest, PrizeIsCreditedOnceAndHistoryAppears) {
    std::string alice = SignIn("9999999999");
    std::string bob = SignIn("9999999998");
    int64_t aliceId = UserId(alice);
    int64_t bobId = UserId(bob);
    std::string aliceToken = Post("game/start", {{"battle_id", "104"}}, alice)["data"]["token"];
    std::string bobToken = Post("game/start", {{"battle_id", "104"}}, bob)["data"]["token"];
    OnService([&] {
        ASSERT_TRUE(backend->RedeemGameToken(aliceToken, std::to_string(aliceId)));
        ASSERT_TRUE(backend->RedeemGameToken(bobToken, std::to_string(bobId)));
        // Binding ties an already redeemed token to one room. Rejoining then works for ROOM-9 and
        // fails for ROOM-8, where a second redeem would be refused outright.
        backend->BindTokenToRoom(aliceToken, "ROOM-9");
        backend->BindTokenToRoom(bobToken, "ROOM-9");
        EXPECT_TRUE(backend->RejoinWithGameToken(aliceToken, std::to_string(aliceId), "ROOM-9"));
        EXPECT_FALSE(backend->RejoinWithGameToken(aliceToken, std::to_string(aliceId), "ROOM-8"));
        MatchResult result;
        result.roomId = "ROOM-9";
        result.battleId = 104;
        result.startedAtMs = now - 60000;
        result.endedAtMs = now;
        // A seat names its token by SHA-256 digest, not by the token itself. The 8500 paise come
        // back as 85 rupees in the wallet and the history.
        result.seats = {{0, aliceId, 1, 8500, 0, Digest::Sha256Hex(aliceToken)},
                        {2, bobId, 2, 0, 0, Digest::Sha256Hex(bobToken)}};
        // The two long strings use different letters so that a swap of server_seed and
        // server_seed_hash would show in the history row.
        result.dice = {
            std::string(64, 'e'), std::string(64, 'c'), {{0, "seedA"}, {2, ""}}, {{1, 0, 6}, {2, 0, 3}}};
        backend->SettleMatch(result);
        backend->SettleMatch(result);  // a repeated report pays nothing more
        EXPECT_FALSE(backend->RejoinWithGameToken(aliceToken, std::to_string(aliceId), "ROOM-9"))
            << "room is over";
    });
    Json wallet = Wallet(alice);
    // Paying the repeated report as well would make this 170.
    EXPECT_DOUBLE_EQ(wallet["win_balance"].get<double>(), 85.0);
    EXPECT_DOUBLE_EQ(wallet["total_balance"].get<double>(), 1150.0 - 50.0 + 85.0);
    EXPECT_EQ(wallet["can_withdrawal"], false) << "winnings, but no PAN verified yet";
    EXPECT_DOUBLE_EQ(Wallet(bob)["total_balance"].get<double>(), 1100.0);
    ExpectLedgerMatches(aliceId);
    ExpectLedgerMatches(bobId);

    // Bob asks, yet the row also shows Alice's seat and prize: history describes the whole match,
    // not just the caller's part.
    Json history = Post("game/history", {{"page", 0}}, bob)["data"];
    ASSERT_EQ(history["history"].size(), 1u);
    EXPECT_EQ(history["has_more"], false);
    const Json& row = history["history"][0];
    EXPECT_EQ(row["room_code"], "ROOM-9");
    EXPECT_EQ(row["battle_id"], 104);
    // Winner ids are strings here, while user_id below is a number.
    EXPECT_EQ(row["winner_ids"], Json::array({std::to_string(aliceId)}));
    EXPECT_EQ(row["users_info"][0]["user_id"], aliceId);
    EXPECT_DOUBLE_EQ(row["users_info"][0]["win_amount"].get<double>(), 85.0);
    EXPECT_EQ(row["battle_info"]["entry_fee"], 50.0);
    // The match's dice record, for the detail page to check again.
    EXPECT_EQ(row["server_seed_hash"], std::string(64, 'c'));
    EXPECT_EQ(row["server_seed"], std::string(64, 'e'));
    // Seat 2 gave an empty seed, which is reported with source "none" instead of "player".
    EXPECT_EQ(row["client_seeds"], Json::parse(R"([{"player_id":0,"client_seed":"seedA","source":"player"},
                                                   {"player_id":2,"client_seed":"","source":"none"}])"));
    EXPECT_EQ(row["dice_dealt"], false);
    EXPECT_EQ(row["dice_rolls"], Json::parse(R"([{"roll_number":1,"player_id":0,"dice":6},
                                                 {"roll_number":2,"player_id":0,"dice":3}])"));
    // Counts matches won, not rupees, and the repeated report has not raised it to 2.
    EXPECT_EQ(Post("profile/details", Json::object(), alice)["data"]["total_won"], 1);
}

TEST_F(MoneyTest, RefundsGiveTheFeeBack) {
    std::string alice = SignIn("9999999999");
    int64_t aliceId = UserId(alice);
    Json start = Post("game/start", {{"battle_id", "104"}}, alice);
    std::string token = start["data"]["token"];
    OnService([&] {
        auto ticket = backend->RedeemGameToken(token, std::to_string(aliceId));
        ASSERT_TRUE(ticket);
        // Both calls carry the same ticket. Paying each of them would bring the total to 1200
        // instead of 1150.
        backend->RefundEntry(aliceId, *ticket, "MATCH_MAKING_TIMEOUT");
        backend->RefundEntry(aliceId, *ticket, "MATCH_MAKING_TIMEOUT");  // once only
    });
    EXPECT_DOUBLE_EQ(Wallet(alice)["total_balance"].get<double>(), 1150.0);
    // A token nobody used costs nothing and is closed once it expires.
    ASSERT_TRUE(Post("game/start", {{"battle_id", "104"}}, alice)["success"].get<bool>());
    EXPECT_DOUBLE_EQ(Wallet(alice)["total_balance"].get<double>(), 1150.0);
    Advance(10 * 60 * 1000);
    // Just one token is closed: the redeemed and refunded one is as old but is not counted.
    OnService([&] { EXPECT_EQ(store->CloseExpiredTokens(now), 1); });
    EXPECT_DOUBLE_EQ(Wallet(alice)["total_balance"].get<double>(), 1150.0);
    ExpectLedgerMatches(aliceId);
}

// A seat the service played is said so in the history, under the name the match showed; and the
// battle list says computers may fill a battle's empty seats (never a one-seat battle's).
TEST_F(MoneyTest, ComputerSeatsAreMarkedInHistoryAndBattles) {
    std::string alice = SignIn("9999999999");
    int64_t aliceId = UserId(alice);
    const Json start = Post("game/start", {{"battle_id", "104"}}, alice)["data"];
    // The start data says it as the list does, for a detail opened from a banner.
    EXPECT_EQ(start["battle_info"]["computer_players"], start["battle_info"]["room_size"].get<int>() > 1);
    const std::string token = start["token"];
    OnService([&] {
        ASSERT_TRUE(backend->RedeemGameToken(token, std::to_string(aliceId)));
        MatchResult result;
        result.roomId = "ROOM-7";
        result.battleId = 104;
        result.startedAtMs = now - 60000;
        result.endedAtMs = now;
        // The second seat is the computer's: user id 0, no token digest, and a name of its own
        // that the history must repeat.
        result.seats = {{0, aliceId, 1, 8500, 0, Digest::Sha256Hex(token), "tester"},
                        {2, 0, 2, 0, 0, "", "Kabir"}};
        backend->SettleMatch(result);
    });
    const Json row = Post("game/history", {{"page", 0}}, alice)["data"]["history"][0];
    // Without both seats present, the loop below could pass without ever meeting the computer's.
    ASSERT_EQ(row["users_info"].size(), 2u);
    for (const Json& user : row["users_info"]) {
        // Comparing is_bot for both seats also catches a person marked as a computer.
        const bool bot = user["user_id"] == 0;
        EXPECT_EQ(user["is_bot"], bot) << user.dump();
        if (bot) EXPECT_EQ(user["username"], "Kabir");
    }
    const Json battles = Post("game/battles", {{"game_id", 1}}, alice)["data"]["battles"];
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(battles.empty());
    for (const Json& battle : battles)
        EXPECT_EQ(battle["computer_players"], battle["room_size"].get<int>() > 1) << battle.dump();
}

}  // namespace
}  // namespace Kelmir::Server::Testing
