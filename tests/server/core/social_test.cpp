// The app leaderboard by period, referral rewards settled once by the first paid match after a
// qualifying deposit (refused on a shared device or account, capped per referrer),
// and notifications made by real events with the home page's unread count.
#include <gtest/gtest.h>

#include "tests/server/core/rest_fixture.h"

namespace Kelmir::Server::Testing {
namespace {

// Plays out matches, deposits and referrals between a few accounts and checks what the
// leaderboard, the referral page, the wallet and the notifications then say. Player, Deposit and
// Play change state partly through the store and the game backend on the service thread, and the
// results are mostly read back through the REST calls the app would use. The clock stands still
// unless a test calls Advance, so a match is placed in time by the end time given to Play. Money
// goes in as paise and comes out of the API in rupees.
constexpr int64_t HourMs = 60LL * 60 * 1000;
constexpr int64_t DayMs = 24 * HourMs;

class SocialTest : public RestFixture {
protected:
    // An active account with money, its session token.
    std::string Player(const std::string& mobile, const std::string& username) {
        // SignIn sends no referral code and the profile is written straight to the store, so a
        // Player is nobody's referral. Accounts that are to be referred use SignIn and Edit
        // instead.
        std::string token = SignIn(mobile);
        int64_t id = UserId(token);
        OnService([&] {
            store->UpdateProfile(id, username, username, std::nullopt, std::nullopt, std::string("ACTIVE"));
            // 100000 paise are 1000 rupees. This credit adds a ledger row but is not reported to
            // Referrals(), and the notification test relies on the unread count still being 0
            // after it.
            store->Credit(id, Bucket::Main, 100000, "DEPOSIT", "seed", now);
        });
        return token;
    }
    // A settled two-seat match of `battle` that ended at `endedAtMs`; the first player wins.
    void Play(const std::string& room, int battle, const std::string& winner, const std::string& loser,
              int64_t prizePaise, int64_t endedAtMs) {
        std::string w = Post("game/start", {{"battle_id", std::to_string(battle)}}, winner)["data"]["token"];
        std::string l = Post("game/start", {{"battle_id", std::to_string(battle)}}, loser)["data"]["token"];
        // The ids are fetched before OnService, because a request sent from inside it would wait
        // for the very thread that is running the work.
        int64_t wId = UserId(winner), lId = UserId(loser);
        OnService([&] {
            auto wTicket = backend->RedeemGameToken(w, std::to_string(wId));
            auto lTicket = backend->RedeemGameToken(l, std::to_string(lId));
            // This ASSERT leaves only the lambda. The match then stays unsettled and the test
            // carries on to its own checks.
            ASSERT_TRUE(wTicket && lTicket);
            // Both tokens are redeemed first and then tied to the same room that the result names,
            // before the match is settled.
            backend->BindTokenToRoom(w, room);
            backend->BindTokenToRoom(l, room);
            MatchResult result;
            result.roomId = room;
            result.battleId = battle;
            // Each match lasts one minute and may end in the past, which lets a test fill older
            // leaderboard periods without moving the clock.
            result.startedAtMs = endedAtMs - 60000;
            result.endedAtMs = endedAtMs;
            // The entry of each seat comes from its redeemed ticket, so a caller chooses a paid or
            // a free match by the battle alone: the referral test uses 102 as paid and 101 as
            // free. Only the winner's row carries a prize.
            result.seats = {{0, wId, 1, prizePaise, 0, wTicket->entry}, {2, lId, 2, 0, 0, lTicket->entry}};
            backend->SettleMatch(result);
        });
    }
    // A deposit credited the way the deposit path does it: the credit and its report in one
    // transaction.
    void Deposit(int64_t userId, int64_t paise, const std::string& orderId, bool commit = true) {
        OnService([&] {
            // Leaving the scope without Commit undoes the credit and its report together. That is
            // what commit=false asks for, and it also happens when one of the ASSERTs below
            // returns early.
            Transaction tx(store->Db());
            ASSERT_TRUE(store->Credit(userId, Bucket::Main, paise, "DEPOSIT", orderId, now));
            ASSERT_TRUE(rest->Referrals().OnDepositCredited(userId, paise, orderId, now));
            if (commit) {
                ASSERT_TRUE(tx.Commit());
            }
        });
    }
    // Sends the profile form as multipart with the session token and hands back the envelope
    // unchecked, since some callers expect a refusal. An answer that is not JSON becomes an empty
    // object.
    Json Edit(const std::string& token, const std::vector<std::pair<std::string, std::string>>& fields) {
        MultipartBody form = BuildMultipart(fields);
        auto response = LoopbackPost(port, "/api/v1/profile/edit", form.body,
                                     {{"Authorization", token}, {"Content-Type", form.contentType}});
        Json envelope = Json::parse(response.body, nullptr, false);
        return envelope.is_object() ? envelope : Json::object();
    }
    int64_t LedgerRows(int64_t userId) {
        int64_t rows = 0;
        OnService([&] {
            // COUNT(*) gives one row even for a user without entries, so the result is
            // dereferenced without a check.
            rows = store->Db().QueryOne("SELECT COUNT(*) FROM ledger WHERE user_id = ?1", {userId})->Int(0);
        });
        return rows;
    }
};

TEST_F(SocialTest, LeaderboardRanksWinningsByPeriod) {
    // The clock stands on a Wednesday, 03:43 in India; the week began on Monday at midnight there.
    std::string alice = Player("9100000001", "alice");
    std::string bob = Player("9100000002", "bob");
    std::string carol = Player("9100000003", "carol");
    // In Indian time R1 falls on 6 October, outside the month. R2 falls on Monday at 03:43, not
    // four hours into the week, and would still be Sunday in UTC, so it checks that the week
    // follows Indian time. R3 ended at 02:43 today.
    Play("R1", 104, alice, bob, 8500, now - 40 * DayMs);
    Play("R2", 104, bob, carol, 8500, now - 2 * DayMs);
    Play("R3", 102, carol, alice, 1700, now - HourMs);

    struct Case {
        std::string type;
        std::vector<std::pair<std::string, std::string>> board;  // username, amount in rank order
        int aliceRank;
    };
    // The amounts are prizes in rupees, so 8500 paise read as "85", and a lost match takes nothing
    // off: alice lost R3 and bob lost R1, yet both keep 85. An aliceRank of 0 means she won
    // nothing in that period.
    const Case cases[] = {
        // Equal totals: who reached it first ranks higher.
        {"ALL", {{"alice", "85"}, {"bob", "85"}, {"carol", "17"}}, 1},
        {"THIS MONTH", {{"bob", "85"}, {"carol", "17"}}, 0},
        {"THIS WEEK", {{"bob", "85"}, {"carol", "17"}}, 0},
        {"today", {{"carol", "17"}}, 0},
    };
    for (const auto& c : cases) {
        Json answer = Post("menu/leaderboard", {{"type", c.type}}, alice);
        ASSERT_TRUE(answer["success"].get<bool>()) << c.type << answer.dump();
        const Json& board = answer["data"]["leaderboard"];
        ASSERT_EQ(board.size(), c.board.size()) << c.type;
        for (size_t i = 0; i < board.size(); ++i) {
            EXPECT_EQ(board[i]["rank"], i + 1) << c.type;
            EXPECT_EQ(board[i]["username"], c.board[i].first) << c.type;
            EXPECT_EQ(board[i]["amount"], c.board[i].second) << c.type;
        }
        const Json& own = answer["data"]["user_rank"];
        EXPECT_EQ(own["rank"], c.aliceRank) << c.type;
        EXPECT_EQ(own["username"], "alice") << "the own row is sent unranked too";
    }
    Json unknown = Post("menu/leaderboard", {{"type", "LAST CENTURY"}}, alice);
    EXPECT_FALSE(unknown["success"].get<bool>());
    EXPECT_EQ(unknown["err_code"], "BAD_REQUEST");
    // A number where a string belongs is refused in the same way as an unknown period.
    EXPECT_EQ(Post("menu/leaderboard", {{"type", 7}}, alice)["err_code"], "BAD_REQUEST");
}

// Follows one referral from the code to the reward. Dev enters alice's code, then deposits and
// plays in steps that each lack one condition, and alice's ledger must stay still until R3 meets
// them all. A second friend, Late, does the same after the window has closed and earns her
// nothing.
TEST_F(SocialTest, ReferralRewardWaitsForTheFirstPaidMatchAfterAQualifyingDeposit) {
    std::string alice = Player("9100000001", "alice");
    std::string bob = Player("9100000002", "bob");
    int64_t aliceId = UserId(alice);
    std::string code = Post("profile/details", Json::object(), alice)["data"]["referral_code"];
    std::string lower = code;
    // The friend enters this lower-case form further down and it is accepted, so the case of a
    // code does not matter.
    for (char& c : lower) c = static_cast<char>(std::tolower(c));

    std::string dev = SignIn("9100000005");
    std::string devCode = Post("profile/details", Json::object(), dev)["data"]["referral_code"];
    // Two refused edits come first and the third, with the same username, succeeds, so a refusal
    // neither takes the name nor blocks a later code.
    EXPECT_EQ(Edit(dev, {{"username", "dev5"}, {"fullname", "Dev"}, {"referral_code", devCode}})["msg"],
              "You cannot use your own referral code");
    EXPECT_EQ(
        Edit(dev, {{"username", "dev5"}, {"fullname", "Dev"}, {"referral_code", "KL999999"}})["err_code"],
        "INVALID_REFERRAL");
    ASSERT_TRUE(
        Edit(dev, {{"username", "dev5"}, {"fullname", "Dev Five"}, {"referral_code", lower}})["success"]
            .get<bool>());
    int64_t devId = UserId(dev);

    Json pending = Post("profile/my-referrals", Json::object(), alice)["data"];
    ASSERT_EQ(pending["users"].size(), 1u);
    // The page names a friend by fullname, not by username.
    EXPECT_EQ(pending["users"][0]["name"], "Dev Five");
    EXPECT_EQ(pending["users"][0]["first_deposited"], false);
    EXPECT_EQ(pending["users"][0]["expired"], false);
    EXPECT_EQ(pending["users"][0]["status"], "PENDING");
    EXPECT_DOUBLE_EQ(pending["total_earning"].get<double>(), 0.0);

    // Alice already has rows from Player, so the checks compare with this count and not with zero.
    // She neither plays nor deposits until the reward, so any new row comes from the referral.
    const int64_t aliceRows = LedgerRows(aliceId);
    Deposit(devId, 5000, "order-1");                     // below the minimum
    Deposit(devId, 20000, "order-2", /*commit=*/false);  // rolled back: it never was
    Play("R1", 102, dev, bob, 1700, now);
    EXPECT_EQ(LedgerRows(aliceId), aliceRows) << "a paid match without a qualifying deposit";
    Deposit(devId, 20000, "order-3");
    EXPECT_EQ(LedgerRows(aliceId), aliceRows) << "a deposit alone earns nothing yet";
    Play("R2", 101, dev, bob, 0, now);
    EXPECT_EQ(LedgerRows(aliceId), aliceRows) << "a free match is not a paid one";
    // Dev loses this match on purpose: the reward asks for a paid match played, not for a win.
    Play("R3", 102, bob, dev, 1700, now);
    Play("R4", 102, dev, bob, 1700, now);  // a later match earns nothing more
    EXPECT_EQ(LedgerRows(aliceId), aliceRows + 1) << "one ledger row for the one reward";
    OnService([&] {
        // The reward of 5000 paise goes to the bonus bucket, and the wallet balance must agree
        // with the sum of its ledger rows.
        EXPECT_EQ(store->Wallet(aliceId).bonusPaise, 5000);
        EXPECT_EQ(store->LedgerSum(aliceId, Bucket::Bonus), 5000);
        // The ref holds the friend's id and the room, which shows that R3 paid the reward and not
        // the later R4.
        auto ref = store->Db().QueryOne(
            "SELECT ref FROM ledger WHERE user_id = ?1 AND reason = 'REFERRAL_REWARD'", {aliceId});
        ASSERT_TRUE(ref);
        EXPECT_EQ(ref->Text(0), "referral:" + std::to_string(devId) + " room:R3")
            << "the match that earned it";
    });

    Json rewarded = Post("profile/my-referrals", Json::object(), alice)["data"];
    EXPECT_EQ(rewarded["users"][0]["first_deposited"], true);
    // amount_earned is a string in rupees, while total_earning below is a number.
    EXPECT_EQ(rewarded["users"][0]["amount_earned"], "50");
    EXPECT_EQ(rewarded["users"][0]["status"], "REWARDED");
    EXPECT_FALSE(rewarded["users"][0]["updated_at"].get<std::string>().empty());
    EXPECT_DOUBLE_EQ(rewarded["total_earning"].get<double>(), 50.0);
    EXPECT_DOUBLE_EQ(
        Post("profile/details", Json::object(), alice)["data"]["referral_earnings"].get<double>(), 50.0);
    Json aliceNotes = Post("menu/notifications", Json::object(), alice)["data"]["notifications"];
    ASSERT_FALSE(aliceNotes.empty());
    EXPECT_EQ(aliceNotes[0]["title"], "Referral reward");
    EXPECT_EQ(aliceNotes[0]["action"], "WALLET");
    // The list belongs to the referrer, so dev, who referred nobody, gets an empty one.
    EXPECT_TRUE(Post("profile/my-referrals", Json::object(), dev)["data"]["users"].empty());

    // A referral that signs up and deposits after the window has closed earns nothing.
    std::string late = SignIn("9100000006");
    ASSERT_TRUE(Edit(late, {{"username", "late6"}, {"fullname", "Late"}, {"referral_code", code}})["success"]
                    .get<bool>());
    Advance(31 * DayMs);
    // A month on, all sign in afresh: a session unused for 30 days has ended.
    late = SignIn("9100000006");
    alice = SignIn("9100000001");
    bob = SignIn("9100000002");
    // The same deposit and battle earned a reward for dev, so only the 31 days that have passed
    // make the difference here.
    Deposit(UserId(late), 20000, "order-5");
    Play("R5", 102, late, bob, 1700, now);
    Json users = Post("profile/my-referrals", Json::object(), alice)["data"]["users"];
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0]["name"], "Late") << "newest first";
    EXPECT_EQ(users[0]["expired"], true);
    EXPECT_EQ(users[0]["first_deposited"], false);
    EXPECT_EQ(users[1]["expired"], false) << "a rewarded referral never expires";
    OnService([&] { EXPECT_EQ(store->Wallet(aliceId).bonusPaise, 5000); });
}

// The farm: new numbers signed up with one referrer's code, each depositing and playing once.
TEST_F(SocialTest, FarmedReferralsAreRefusedOnASharedDeviceOrAccountAndCapped) {
    std::string alice = Player("9100000001", "alice");
    std::string bob = Player("9100000002", "bob");
    const int64_t aliceId = UserId(alice);
    const std::string code = Post("profile/details", Json::object(), alice)["data"]["referral_code"];
    // Alice signs in on her own phone once more: the device is now on her record.
    ASSERT_TRUE(Post("auth/login", {{"mobile", "9100000001"}})["success"].get<bool>());
    // SignIn sends no udid, so this sign-in is done step by step to put the device on record. The
    // new token replaces the one from Player.
    alice = Post("auth/verify-otp", {{"mobile", "9100000001"},
                                     {"otp", OutboxCode("9100000001")},
                                     {"udid", "alice-phone"},
                                     {"state", "Karnataka"}})["data"]["auth_token"];
    ASSERT_TRUE(
        Post("verifications/update-upi-info", {{"upi", "alice@okbank"}}, alice)["success"].get<bool>());

    int serial = 0;
    // A friend on a device of its own (or Alice's), with or without Alice's UPI ID on file; deposits
    // the minimum and plays one paid match. Whether Alice earned for it.
    auto farm = [&](const std::string& udid, const std::string& upi) {
        // The zero keeps the number at ten digits: serial 3 gives 9200000003, room F3 and username
        // fF3. The padding holds for serials up to 99, and serial moves on only in the next line,
        // so both use the same value.
        const std::string mobile = "92000000" + std::string(serial < 10 ? "0" : "") + std::to_string(serial);
        const std::string room = "F" + std::to_string(serial++);
        EXPECT_TRUE(Post("auth/login", {{"mobile", mobile}})["success"].get<bool>());
        std::string friendToken = Post("auth/verify-otp", {{"mobile", mobile},
                                                           {"otp", OutboxCode(mobile)},
                                                           {"udid", udid},
                                                           {"state", "Karnataka"}})["data"]["auth_token"];
        EXPECT_TRUE(
            Edit(friendToken,
                 {{"username", "f" + room}, {"fullname", "Friend"}, {"referral_code", code}})["success"]
                .get<bool>());
        if (!upi.empty())
            EXPECT_TRUE(
                Post("verifications/update-upi-info", {{"upi", upi}}, friendToken)["success"].get<bool>());
        // Taken just before the deposit, so the comparison below sees only what this friend's
        // deposit and match brought alice.
        const int64_t before = LedgerRows(aliceId);
        Deposit(UserId(friendToken), 10000, "order-" + room);
        Play(room, 102, friendToken, bob, 1700, now);
        return LedgerRows(aliceId) > before;
    };
    EXPECT_FALSE(farm("alice-phone", "")) << "a second number on the referrer's own device";
    // The device is a new one, so only the UPI ID can cause the refusal. It differs from alice's
    // in case alone, which shows that case is ignored.
    EXPECT_FALSE(farm("phone-1", "ALICE@okbank")) << "the referrer's UPI ID on file";
    Json users = Post("profile/my-referrals", Json::object(), alice)["data"]["users"];
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0]["status"], "REFUSED");
    EXPECT_EQ(users[0]["expired"], true) << "the page shows a refused reward as one that will not come";

    // Devices and accounts of their own: the caps of 5 a day and 20 in 30 days hold.
    int paid = 0;
    // Eight friends each meet the conditions and the last three earn nothing. The two refused ones
    // above took no place in the daily cap, or fewer than five would be paid here.
    for (int i = 0; i < 8; ++i) paid += farm("phone-a" + std::to_string(i), "") ? 1 : 0;
    EXPECT_EQ(paid, 5) << "five in a day";
    Advance(DayMs + 1);
    alice = SignIn("9100000001");
    bob = SignIn("9100000002");
    EXPECT_EQ(farm("phone-b0", ""), true) << "a new day";
    OnService([&] {
        // Five rewards from the first day and one from the next make 6 * 5000 = 30000 paise.
        EXPECT_EQ(store->Wallet(aliceId).bonusPaise, 6 * 5000);
        EXPECT_EQ(store->LedgerSum(aliceId, Bucket::Bonus), store->Wallet(aliceId).bonusPaise);
    });
}

// One win and one deposit give alice two notifications, and bob, who lost, gets none. The counts
// are checked before the list is fetched, because fetching it is what marks the entries as read.
TEST_F(SocialTest, NotificationsComeFromEventsAndClearTheHomeCount) {
    std::string alice = Player("9100000001", "alice");
    std::string bob = Player("9100000002", "bob");
    auto unread = [&](const std::string& token) {
        return Post("menu/home", Json::object(), token)["data"]["unread_notifications"].get<int>();
    };
    EXPECT_EQ(unread(alice), 0);
    Play("R1", 104, alice, bob, 8500, now);
    Deposit(UserId(alice), 25000, "order-7");
    EXPECT_EQ(unread(alice), 2);
    EXPECT_EQ(unread(bob), 0) << "bob won nothing";

    Json list = Post("menu/notifications", Json::object(), alice)["data"]["notifications"];
    ASSERT_EQ(list.size(), 2u);
    EXPECT_GT(list[0]["id"].get<int>(), list[1]["id"].get<int>()) << "newest first";
    EXPECT_EQ(list[0]["title"], "Money added");
    // The literal is split because a hex escape takes in every hex digit after it: written in one
    // piece, the 2 of 250 would become part of \xB9. The title below is split for the same reason.
    EXPECT_EQ(list[0]["description"],
              "\xE2\x82\xB9"
              "250 has been added to your wallet.");
    EXPECT_EQ(list[0]["action"], "WALLET");
    EXPECT_EQ(list[1]["title"],
              "You won \xE2\x82\xB9"
              "85");
    EXPECT_EQ(list[1]["action"], "GAMEHISTORY");
    EXPECT_EQ(list[1]["user_id"], UserId(alice));
    EXPECT_EQ(unread(alice), 0) << "what the list sent is no longer unread";
    EXPECT_TRUE(Post("menu/notifications", Json::object(), bob)["data"]["notifications"].empty())
        << "nobody reads another's notifications";

    // The count starts again after the list was read, so this deposit gives 1 and not 3.
    Deposit(UserId(alice), 10000, "order-8");
    EXPECT_EQ(unread(alice), 1);
}

}  // namespace
}  // namespace Kelmir::Server::Testing
