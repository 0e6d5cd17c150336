// Tournaments over real REST on loopback with the fixture's clock: the join terms and their
// refusals (which take nothing), the per-user limit held again when a quoted entry is played,
// paging, the ranking with ties and its prize split, the close with its extension, and a payout
// that pays once however often it is run.
#include <gtest/gtest.h>

#include "common/digest.h"
#include "server/api/tournament_service.h"
#include "server/store/tournament_store.h"
#include "tests/server/core/rest_fixture.h"

namespace Kelmir::Server::Testing {
namespace {

// Plays small tournaments through two doors: REST requests as the app sends them, and direct calls
// on the service, store and backend for what a socket or timer would do. SetUp builds one cup that
// the tests share as a starting point. Joining gives a quote with a token, redeeming that token
// takes the fee, and a finished score goes on the board. Time moves only when a test calls
// Advance, and the close and payout happen in Tick, so a test advances the clock first and ticks
// afterwards. Work on the store is wrapped in OnService, and results come back through captured
// variables.
constexpr int64_t Minute = 60 * 1000;

class TournamentTest : public RestFixture {
protected:
    void SetUp() override {
        RestFixture::SetUp();
        alice = SignIn("9999999999");
        bob = SignIn("9999999998");
        aliceId = UserId(alice);
        bobId = UserId(bob);
        OnService([&] {
            // The service gets the fixture's store and reads the fixture's clock on each call, so
            // the cup made here is visible to REST requests, and moving the clock moves the
            // tournament's time as well.
            service = std::make_unique<TournamentService>(*store, [this] { return now.load(); });
            TournamentTemplateRecord p;
            p.id = 50;
            p.name = "Test Cup";
            p.entryFeePaise = 1000;
            p.prizePoolPaise = 16100;
            p.totalEntries = 3;
            p.maxEntriesPerUser = 2;
            p.totalWinners = 3;
            p.durationMs = 30 * Minute;
            p.extraTimeMs = 2 * Minute;
            // The second and third numbers are the first and last rank a prize covers, the fourth
            // is its amount in paise. 10100 + 6000 + 0 makes the pool of 16100, and rank 3 is a
            // winning rank that pays zero.
            p.prizes = {{0, 1, 1, 10100}, {0, 2, 2, 6000}, {0, 3, 3, 0}};
            ASSERT_TRUE(service->Tournaments().PutTemplate(p));
            auto id = service->Tournaments().Create(50, now, TournamentService::NewDiceStack());
            ASSERT_TRUE(id);
            cup = *id;
        });
    }

    // Returns the whole answer, since the callers read both the quote and the refusal from it. The
    // id travels as text here, while the leaderboard requests send it as a number.
    Json Join(const std::string& token, int id) {
        return Post("tournaments/join", {{"tournament_id", std::to_string(id)}}, token);
    }
    // Plays the entry the join terms quoted: the game socket redeems its token.
    bool Enter(const Json& terms, int64_t userId) {
        bool ok = false;
        OnService([&] {
            // The token is redeemed under the given user's id, and an empty result means the entry
            // was refused.
            ok = backend->RedeemGameToken(terms["data"]["token"].get<std::string>(), std::to_string(userId))
                     .has_value();
        });
        return ok;
    }
    // Sums the whole wallet, so the checks hold whichever balance the fee was drawn from.
    int64_t Balance(int64_t userId) {
        int64_t total = 0;
        OnService([&] { total = store->Wallet(userId).TotalPaise(); });
        return total;
    }
    // Puts a finished score straight on the cup without a join or a match. It is stamped with the
    // current clock, so the order of calls and the Advance between them decide who finished first.
    void Finish(int64_t userId, int score) {
        OnService([&] { ASSERT_TRUE(service->Tournaments().SeedFinishedEntry(cup, userId, score, now)); });
    }

    std::unique_ptr<TournamentService> service;
    std::string alice, bob;
    int64_t aliceId = 0, bobId = 0;
    int cup = 0;
    // Filled inside a lambda by the refusal test, which needs the battle id again for a later
    // request.
    int battleOfOpen = 0;
};

TEST_F(TournamentTest, TheListShowsTheLiveTournamentWithItsRulesAndAPageOutOfRangeIsEmpty) {
    Json list = Post("tournaments/list", {{"page", 0}}, alice);
    ASSERT_TRUE(list["success"].get<bool>()) << list.dump();
    // Points into the list above, which therefore has to outlive it. The cup is looked up by id,
    // so its position in the list does not matter.
    const Json* found = nullptr;
    for (const auto& t : list["data"]["tournaments"])
        if (t["id"] == cup) found = &t;
    ASSERT_TRUE(found) << list.dump();
    const Json& t = *found;
    EXPECT_EQ(t["status"], "LIVE");
    // The clock has not moved since SetUp, so now is still the start, and the end is the
    // template's 30 minutes later.
    EXPECT_EQ(t["end_time"], now.load() + 30 * Minute);
    // Both ends as instants too, so that the app can show them in the device's zone.
    EXPECT_EQ(t["start_time"], now.load());
    EXPECT_EQ(t["available_entries"], 3);
    // Template amounts are rupees as text, 1000 paise giving "10", while first_prize below is a
    // number.
    EXPECT_EQ(t["template"]["entry_fee"], "10");
    EXPECT_EQ(t["template"]["prize_pool"], "161");
    EXPECT_EQ(t["template"]["prizes"][0]["amount"], "101");
    EXPECT_EQ(t["first_prize"], 101.0);
    // The date ends with a five-character time, a space and a final word.
    const std::string end = t["end_date"];
    // Keeps the index below from wrapping around on a short string. A colon sixth from the end
    // leaves five characters after it: two digits of minutes, a space and a two-letter word, as in
    // "05:30 PM".
    ASSERT_GT(end.size(), 9u);
    EXPECT_EQ(end[end.size() - 6], ':') << end;

    Json home = Post("menu/home", Json::object(), alice);
    ASSERT_FALSE(home["data"]["promoted_tournament"].empty()) << "the live tournament is promoted";
    EXPECT_EQ(home["data"]["promoted_tournament"][0]["status"], "LIVE");

    // A page past the end is a normal, empty answer and not an error. The second value passes the
    // 32-bit range once it is multiplied by a page size of 22 or more.
    for (int page : {57, 100000000}) {
        Json far = Post("tournaments/list", {{"page", page}}, alice);
        EXPECT_TRUE(far["success"].get<bool>());
        EXPECT_TRUE(far["data"]["tournaments"].empty()) << page;
    }
    Json board = Post("tournaments/leaderboard", {{"tournament_id", cup}, {"page", 9}}, alice);
    EXPECT_TRUE(board["success"].get<bool>());
    EXPECT_TRUE(board["data"]["users"].empty());
    EXPECT_FALSE(board["data"]["has_more"].get<bool>());
}

TEST_F(TournamentTest, EntriesPastThePerUserLimitAreRefusedEvenWhenQuotedEarlierAndTakeNothing) {
    const int64_t start = Balance(aliceId);
    // Three quotes before any entry is played: quotes cost nothing.
    Json first = Join(alice, cup), second = Join(alice, cup), third = Join(alice, cup);
    for (const Json* terms : {&first, &second, &third}) {
        ASSERT_TRUE((*terms)["data"]["can_play"].get<bool>()) << terms->dump();
        // The four sources add up to the fee of 1000 paise in rupees. How the fee is divided among
        // them is left open.
        EXPECT_EQ((*terms)["data"]["from_main"].get<double>() + (*terms)["data"]["from_bonus"].get<double>() +
                      (*terms)["data"]["from_win"].get<double>() +
                      (*terms)["data"]["from_cashback"].get<double>(),
                  10.0);
    }
    EXPECT_EQ(Balance(aliceId), start);
    ASSERT_TRUE(Enter(first, aliceId));
    ASSERT_TRUE(Enter(second, aliceId));
    EXPECT_EQ(Balance(aliceId), start - 2000);
    // The cup still has one of its three entries free, so this refusal comes from the limit of two
    // per user and not from a full tournament. The quote itself was playable when it was made.
    EXPECT_FALSE(Enter(third, aliceId)) << "a third entry past the limit of two";
    EXPECT_EQ(Balance(aliceId), start - 2000) << "the refused entry took no fee";

    Json refused = Join(alice, cup);
    // A refused join is still a successful request: the reason is in the data, can_play is false,
    // and the empty token leaves nothing to redeem.
    ASSERT_TRUE(refused["success"].get<bool>());
    EXPECT_FALSE(refused["data"]["can_play"].get<bool>());
    EXPECT_EQ(refused["data"]["message"], "You have played all 2 entries of this tournament");
    EXPECT_EQ(refused["data"]["token"], "");
    EXPECT_EQ(refused["data"]["tournament_info"]["played_entries"], 2);
    EXPECT_EQ(refused["data"]["tournament_info"]["available_entries"], 1);
}

TEST_F(TournamentTest, FullCompletedPoorAndUnknownTournamentsAreRefusedWithoutTakingAnything) {
    ASSERT_TRUE(Enter(Join(alice, cup), aliceId));
    ASSERT_TRUE(Enter(Join(alice, cup), aliceId));
    ASSERT_TRUE(Enter(Join(bob, cup), bobId));
    // Taken after bob's paid entry, so the comparison at the end of the test covers just the
    // refusals and the unplayed quote. Alice's two entries and his one fill the cup, while he is
    // still below his own limit of two.
    const int64_t bobBefore = Balance(bobId);
    Json full = Join(bob, cup);
    EXPECT_FALSE(full["data"]["can_play"].get<bool>());
    EXPECT_EQ(full["data"]["message"], "This tournament is full");

    // A player without the fee.
    std::string poor = SignIn("9876543210");
    int64_t poorId = UserId(poor);
    OnService([&] { store->Db().Execute("UPDATE users SET status = 'ACTIVE' WHERE id = ?1", {poorId}); });
    OnService([&] {
        // A copy of the cup's template with ten places, so that neither a full tournament nor the
        // per-user limit can be the reason for the next refusals.
        TournamentTemplateRecord p = *service->Tournaments().FindTemplate(50);
        p.id = 51;
        p.totalEntries = 10;
        ASSERT_TRUE(service->Tournaments().PutTemplate(p));
    });
    int open = 0;
    OnService([&] { open = *service->Tournaments().Create(51, now, TournamentService::NewDiceStack()); });
    Json broke = Join(poor, open);
    EXPECT_FALSE(broke["data"]["can_play"].get<bool>());
    EXPECT_EQ(broke["data"]["message"], "Insufficient balance, please add money to play");

    Json unknown = Join(alice, 987654);
    // An unknown id fails the request itself with an error code, unlike the refusals above, which
    // succeed and carry can_play false.
    EXPECT_FALSE(unknown["success"].get<bool>());
    EXPECT_EQ(unknown["err_code"], "TOURNAMENT_NOT_FOUND");
    Json bad = Post("tournaments/join", {{"tournament_id", "1 OR 1=1"}}, alice);
    EXPECT_FALSE(bad["success"].get<bool>());

    // The end passes; a quote made before it cannot be played after it.
    Json early = Join(bob, open);
    ASSERT_TRUE(early["data"]["can_play"].get<bool>());
    // One minute past the 30-minute end. Nobody has an entry in play in this tournament, so the
    // tick completes it without extra time.
    Advance(31 * Minute);
    OnService([&] { service->Tick(); });
    Json ended = Join(bob, open);
    EXPECT_FALSE(ended["data"]["can_play"].get<bool>());
    EXPECT_EQ(ended["data"]["tournament_info"]["status"], "COMPLETED");
    EXPECT_FALSE(Enter(early, bobId));
    EXPECT_EQ(Balance(bobId), bobBefore);
    // A tournament's entry battle is never started as a battle.
    OnService([&] {
        auto t = service->Tournaments().Find(open);
        ASSERT_TRUE(t);
        battleOfOpen = t->battleId;
    });
    Json asBattle = Post("game/start", {{"battle_id", battleOfOpen}}, bob);
    EXPECT_FALSE(asBattle["success"].get<bool>());
}

TEST_F(TournamentTest, TiesShareTheRankAndSplitThePrizesOfTheRanksTheyCover) {
    OnService([&] {
        TournamentTemplateRecord p = *service->Tournaments().FindTemplate(50);
        // Four results follow, two for each player, which is one more than the three places SetUp
        // allows.
        p.totalEntries = 10;
        p.maxEntriesPerUser = 5;
        ASSERT_TRUE(service->Tournaments().PutTemplate(p));
    });
    Finish(aliceId, 50);
    Advance(1000);
    Finish(bobId, 80);
    Advance(1000);
    Finish(aliceId, 80);
    Advance(1000);
    Finish(bobId, 20);
    Json board = Post("tournaments/leaderboard", {{"tournament_id", cup}, {"page", 0}}, alice);
    ASSERT_TRUE(board["success"].get<bool>()) << board.dump();
    const Json& users = board["data"]["users"];
    ASSERT_EQ(users.size(), 4u);
    struct Row {
        int64_t user;
        int score, rank, entry;
    };
    // Two entries on 80 share rank 1, and the next score gets rank 3, not 2. Within the tie the
    // earlier finish is listed first, which is bob's. The last column counts each player's own
    // entries, so alice's 80 is her second.
    const Row want[] = {{bobId, 80, 1, 1}, {aliceId, 80, 1, 2}, {aliceId, 50, 3, 1}, {bobId, 20, 4, 2}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(users[i]["user_id"], want[i].user) << i;
        EXPECT_EQ(users[i]["score"], want[i].score) << i;
        EXPECT_EQ(users[i]["rank"], want[i].rank) << i;
        EXPECT_EQ(users[i]["entry_no"], want[i].entry) << i;
        EXPECT_EQ(users[i]["status"], "PENDING") << i;
    }
    ASSERT_EQ(board["data"]["user"].size(), 2u) << "alice's own entries, best first";
    EXPECT_EQ(board["data"]["user"][0]["score"], 80);

    const int64_t aliceBefore = Balance(aliceId), bobBefore = Balance(bobId);
    Advance(31 * Minute);
    // Rounds run again and again: every prize is paid once.
    for (int i = 0; i < 4; ++i) OnService([&] { service->Tick(); });
    // Ranks 1 and 2 (101 + 60 rupees) are shared: 80.50 each; rank 3 pays nothing.
    EXPECT_EQ(Balance(bobId) - bobBefore, 8050);
    // Alice's 50 is on rank 3 with its zero prize, so her whole gain comes from the tie: (10100 +
    // 6000) / 2 = 8050 paise.
    EXPECT_EQ(Balance(aliceId) - aliceBefore, 8050);
    Json final = Post("tournaments/leaderboard", {{"tournament_id", cup}, {"page", 0}}, alice);
    EXPECT_EQ(final["data"]["users"][0]["status"], "COMPLETED");
    EXPECT_EQ(final["data"]["users"][0]["amount"], "80.50");
    int ledgerRows = 0;
    OnService([&] {
        ledgerRows = static_cast<int>(
            store->Db().QueryOne("SELECT COUNT(*) FROM ledger WHERE ref LIKE 'tournament:%'")->Int(0));
    });
    // One row for each half of the shared prize. Neither the zero prize nor the repeated ticks add
    // a row.
    EXPECT_EQ(ledgerRows, 2);
    Json history = Post("tournaments/history", {{"page", 0}}, alice);
    ASSERT_EQ(history["data"]["history"].size(), 1u) << history.dump();
    EXPECT_EQ(history["data"]["history"][0]["amount"], 80.5);
    // History has one row per tournament, not per entry: alice's ranks 1 and 3 appear as her best
    // rank, with both entries counted.
    EXPECT_EQ(history["data"]["history"][0]["rank"], 1);
    EXPECT_EQ(history["data"]["history"][0]["played_entries"], 2);
}

TEST_F(TournamentTest, AnEntryStillPlayedAtTheEndMovesItAndItsScoreCounts) {
    Json terms = Join(alice, cup);
    ASSERT_TRUE(Enter(terms, aliceId));
    // Lands exactly on the end while alice's redeemed entry has no result yet, which is what makes
    // the tick extend the cup instead of closing it.
    Advance(30 * Minute);
    OnService([&] { service->Tick(); });
    Json list = Post("tournaments/list", {{"page", 0}}, bob);
    // A copy that stays null if the cup is not listed, which the assertion after the loop detects.
    Json t;
    for (const auto& row : list["data"]["tournaments"])
        if (row["id"] == cup) t = row;
    ASSERT_FALSE(t.is_null());
    EXPECT_EQ(t["status"], "LIVE");
    EXPECT_TRUE(t["time_extended"].get<bool>());
    EXPECT_EQ(t["end_time"], now.load() + 2 * Minute);
    // The extra time is for entries already in play: the cup is still LIVE, yet a new join is
    // refused.
    EXPECT_EQ(Join(bob, cup)["data"]["message"], "Entries for this tournament have closed");

    // The match ends inside the extra time: its score goes on the board and wins.
    OnService([&] {
        auto tournament = service->Tournaments().Find(cup);
        // The room is bound by the token's SHA-256 digest, and the seat below carries the same
        // digest, which ties the result to alice's entry.
        store->BindTokenToRoom(Digest::Sha256Hex(terms["data"]["token"].get<std::string>()), "room-x");
        MatchResult result;
        result.roomId = "room-x";
        result.battleId = tournament->battleId;
        result.gameId = 4;
        result.tournament = true;
        result.seats.push_back(
            {0, aliceId, 1, 0, 77, Digest::Sha256Hex(terms["data"]["token"].get<std::string>())});
        backend->SettleMatch(result);
        // The score is on the board as soon as the match settles, before the tournament closes.
        auto top = backend->TopScore(cup);
        ASSERT_TRUE(top);
        EXPECT_EQ(top->score, 77);
        EXPECT_EQ(top->username, "tester");
    });
    const int64_t before = Balance(aliceId);
    // Three minutes pass the two of extra time. With no entry left in play the tick closes the
    // cup, and its single entry takes the first prize of 10100.
    Advance(3 * Minute);
    OnService([&] { service->Tick(); });
    EXPECT_EQ(Balance(aliceId) - before, 10100);
}

}  // namespace
}  // namespace Kelmir::Server::Testing
