// The transaction history of "wallet/transactions" against the seeded 500-row past: paging by
// cursor, every type and period filter, unknown filters, the rows a deposit and its invoice
// make; and "settings/notification-status". Real loopback HTTP on an in-memory store.
#include <gtest/gtest.h>

#include <set>

#include "server/api/dev_seed.h"
#include "server/store/tournament_store.h"
#include "tests/server/core/rest_fixture.h"

namespace Kelmir::Server::Testing {
namespace {

// Checks what a player sees of the ledger through "wallet/transactions", and the switch for
// notifications. SetUp seeds the history relative to the fixture's clock and signs in the player
// whose token most requests use. Page asks for a single page and All follows the cursor to the
// end, so the tests can pin exact row counts, order and texts. Where a test needs special rows it
// writes them to the store first and reads them back over HTTP, newest first.
class TransactionsTest : public RestFixture {
protected:
    void SetUp() override {
        RestFixture::SetUp();
        OnService([&] { SeedTransactionHistory(*store, now.load()); });
        token = SignIn("9999999999");
    }
    // The page argument is a cursor: 0 starts at the newest row, and another value continues below
    // that transaction id. An empty date type means no period filter.
    Json Page(int64_t page, const std::string& type = "ALL", const std::string& dateType = "") {
        return Post("wallet/transactions", {{"page", page}, {"type", type}, {"date_type", dateType}}, token);
    }
    // Every row the list shows for one filter, paging as the client does.
    std::vector<Json> All(const std::string& type, const std::string& dateType) {
        std::vector<Json> rows;
        int64_t cursor = 0;
        // Stops a paging loop that would never end. The longest list, 503 rows at 20 a page, needs
        // 26 rounds, well below the 100 allowed.
        for (int guard = 0; guard < 100; ++guard) {
            Json answer = Page(cursor, type, dateType);
            // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
            EXPECT_TRUE(answer["success"].get<bool>()) << answer.dump();
            for (const auto& row : answer["data"]["transactions"]) rows.push_back(row);
            // The last id shown becomes the next cursor, so pages join without a gap or a repeat.
            cursor = answer["data"]["last_id"];
            if (!answer["data"]["has_more"].get<bool>()) break;
        }
        return rows;
    }
    std::string token;
};

TEST_F(TransactionsTest, PagesTheSeededHistoryNewestFirstByCursor) {
    Json first = Page(0);
    ASSERT_TRUE(first["success"].get<bool>()) << first.dump();
    ASSERT_EQ(first["data"]["transactions"].size(), 20u);
    EXPECT_TRUE(first["data"]["has_more"].get<bool>());
    const int64_t lastId = first["data"]["last_id"];
    EXPECT_EQ(lastId, first["data"]["transactions"].back()["transaction_id"].get<int64_t>());
    Json second = Page(lastId);
    EXPECT_LT(second["data"]["transactions"][0]["transaction_id"].get<int64_t>(), lastId)
        << "the cursor is the last id shown, not a page number";

    auto rows = All("ALL", "");
    // 500 seeded rows and the three of the account's own start (deposit, bonus, cashback).
    EXPECT_EQ(rows.size(), 503u);
    std::set<int64_t> ids;
    for (size_t i = 0; i < rows.size(); ++i) {
        ids.insert(rows[i]["transaction_id"].get<int64_t>());
        // Strictly falling ids are checked over the joined list, so the step from one page to the
        // next is covered too.
        if (i) EXPECT_LT(rows[i]["transaction_id"], rows[i - 1]["transaction_id"]);
    }
    EXPECT_EQ(ids.size(), rows.size()) << "no row twice across pages";
}

TEST_F(TransactionsTest, TypeAndPeriodFiltersCombine) {
    // The seed runs one row every six hours, newest six hours ago, in cycles of ten.
    struct Case {
        const char* type;
        const char* dateType;
        // Each cycle of ten seeded rows has one deposit, six entry fees, two winnings and one
        // bonus; the account's own three rows add one deposit and two that count as BONUS, giving
        // 51 and 52. Seven days hold 7 * 4 = 28 seeded rows plus those three, so 31; thirty days
        // give 120 + 3 and ninety 360 + 3. Filters are accepted in lower case as well.
        size_t rows;
    } cases[] = {
        {"ALL", "", 503},
        {"DEPOSIT", "", 51},
        {"WITHDRAWAL", "", 0},
        {"ENTRY_FEE", "", 300},
        {"WINNINGS", "", 100},
        {"BONUS", "", 52},
        {"ALL", "LAST_7_DAYS", 31},
        {"ALL", "LAST_30_DAYS", 123},
        {"ALL", "LAST_90_DAYS", 363},
        {"deposit", "all", 51},
        {"WINNINGS", "LAST_7_DAYS", 6},
    };
    for (const auto& c : cases) {
        auto rows = All(c.type, c.dateType);
        EXPECT_EQ(rows.size(), c.rows) << c.type << " " << c.dateType;
        for (const auto& row : rows) {
            // ALL mixes the types, and the lower-case filter would not equal the upper-case
            // item_type of its rows, so both are left out of this comparison.
            if (std::string(c.type) != "ALL" && std::string(c.type) != "deposit")
                EXPECT_EQ(row["item_type"], c.type);
        }
    }
}

TEST_F(TransactionsTest, RowsCarryTheLedgerMovementAndItsDetail) {
    Json row = Page(0, "ENTRY_FEE")["data"]["transactions"][0];
    // The three bytes are the rupee sign in UTF-8. The literal is split after them because a hex
    // escape takes in any hex digits that follow, so the 3 and 6 would become part of the last
    // byte.
    EXPECT_EQ(row["amount"],
              "-\xE2\x82\xB9"
              "36");
    EXPECT_EQ(row["trans_type"], "DEBIT");
    EXPECT_EQ(row["status"], "SUCCESS");
    EXPECT_FALSE(row["show_support_btn"].get<bool>());
    // Keyed by title, so the order of the detail items does not matter.
    std::map<std::string, std::string> detail;
    for (const auto& item : row["items"]) detail[item["title"]] = item["value"];
    EXPECT_EQ(detail["Transaction ID"], "#" + std::to_string(row["transaction_id"].get<int64_t>()));
    EXPECT_EQ(detail["Balance"], "Winnings balance");
    EXPECT_EQ(detail["Amount"], row["amount"]);
    Json win = Page(0, "WINNINGS")["data"]["transactions"][0];
    EXPECT_EQ(win["amount"],
              "+\xE2\x82\xB9"
              "18");
    EXPECT_FALSE(win["show_support_btn"].get<bool>());
}

// A tournament's entry fee is taken through the tournament's own battle, and its prize names the
// tournament: both rows name the tournament, never a battle number the lobby does not list.
TEST_F(TransactionsTest, TournamentRowsNameTheTournament) {
    const int64_t userId = UserId(token);
    int cup = 0;
    OnService([&] {
        TournamentStore tournaments(*store);
        TournamentTemplateRecord night;
        night.id = 60;
        night.name = "Night Cup";
        night.entryFeePaise = 500;
        ASSERT_TRUE(tournaments.PutTemplate(night));
        cup = *tournaments.Create(60, now, {});
        // The fee's reference names a battle and not the tournament, so the tournament's own
        // battle id is read back to build it. The list has to find the way from that battle to the
        // cup's name.
        const std::string entryBattle = std::to_string(tournaments.Find(cup)->battleId);
        Transaction tx(store->Db());
        ASSERT_TRUE(
            store->Debit(userId, Bucket::Main, 500, "ENTRY_FEE", "battle:" + entryBattle + " entry:ab", now));
        ASSERT_TRUE(store->Credit(userId, Bucket::Win, 900, "WINNINGS",
                                  "tournament:" + std::to_string(cup) + " entry:1", now));
        // An ordinary battle for contrast: it belongs to no tournament and keeps its number in the
        // text.
        ASSERT_TRUE(store->Debit(userId, Bucket::Main, 1000, "ENTRY_FEE", "battle:102 entry:cd", now));
        ASSERT_TRUE(tx.Commit());
    });
    const Json rows = Page(0)["data"]["transactions"];
    ASSERT_GE(rows.size(), 3u);
    // The expected name is the template's name and the tournament's id, not the template's id 60.
    const std::string cupText = "Night Cup #" + std::to_string(cup);
    const std::string dot = " \xC2\xB7 ";
    // The rows come back in reverse order of writing. All three carry the same time, so the last
    // one written, the ordinary battle, is first.
    EXPECT_EQ(rows[0]["item_description"], "Battle #102" + dot + "From deposit balance");
    EXPECT_EQ(rows[1]["item_description"], cupText + dot + "To winnings balance");
    EXPECT_EQ(rows[2]["item_description"], cupText + dot + "From deposit balance");
    EXPECT_EQ(rows[2]["trans_name"], "Entry fee");
    std::map<std::string, std::string> detail;
    for (const auto& item : rows[2]["items"]) detail[item["title"]] = item["value"];
    EXPECT_EQ(detail["Reference"], cupText);
}

TEST_F(TransactionsTest, UnknownFiltersAndPagesAnswerAnEmptyLastPage) {
    struct Case {
        Json body;
        const char* msg;
    } cases[] = {
        {{{"page", 0}, {"type", "LOTTERY"}}, "Unknown transaction type: LOTTERY"},
        {{{"page", 0}, {"type", "ALL"}, {"date_type", "' OR 1=1 --"}}, "Unknown time filter"},
        {{{"page", -3}, {"type", "ALL"}}, "Unknown page"},
    };
    for (const auto& c : cases) {
        Json answer = Post("wallet/transactions", c.body, token);
        EXPECT_FALSE(answer["success"].get<bool>()) << c.body.dump();
        // Looks for the text inside the message, so the message may say more than the part given
        // here.
        EXPECT_NE(answer["msg"].get<std::string>().find(c.msg), std::string::npos) << answer.dump();
        EXPECT_TRUE(answer["data"]["transactions"].empty());
        // Even a refused request keeps the shape of a page, with no rows and has_more false, so a
        // client that pages on has_more stops here.
        EXPECT_FALSE(answer["data"]["has_more"].get<bool>());
    }
    // A page that is not a number is refused as a malformed request, unlike -3 above, which is a
    // number but not a valid cursor.
    EXPECT_EQ(Post("wallet/transactions", {{"page", "x"}}, token)["err_code"], "BAD_REQUEST");
    EXPECT_TRUE(Page(1)["data"]["transactions"].empty()) << "a cursor below every id";
    // Another player sees none of it.
    std::string other = SignIn("9999999998");
    // The other player has just the three rows that a new account starts with.
    EXPECT_EQ(
        Post("wallet/transactions", {{"page", 0}, {"type", "ALL"}}, other)["data"]["transactions"].size(),
        3u);
}

TEST_F(TransactionsTest, ADepositLinksAnInvoiceOnlyItsKeyOpens) {
    Json order = Post("payment/add-money", {{"amount", 250}, {"promo", ""}}, token);
    std::string url = order["data"]["checkout_url"];
    // Keeps only the path, since the request goes to the loopback port and not to the public
    // address in the URL.
    std::string path = url.substr(url.find("/checkout/"));
    ASSERT_EQ(LoopbackPost(port, path + "/pay", "order_id=" + order["data"]["order_id"].get<std::string>(),
                           {{"Content-Type", "application/x-www-form-urlencoded"}})
                  .status,
              200);
    // The deposit just paid is the newest, so it comes before the seeded ones.
    Json row = Page(0, "DEPOSIT")["data"]["transactions"][0];
    EXPECT_EQ(row["amount"],
              "+\xE2\x82\xB9"
              "250");
    std::string link = row["invoice_link"];
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    ASSERT_EQ(link.rfind(config.publicUrl + "/invoice/", 0), 0u) << link;
    std::string invoicePath = link.substr(config.publicUrl.size());
    auto invoice = LoopbackGet(port, invoicePath);
    EXPECT_EQ(invoice.status, 200);
    EXPECT_NE(invoice.body.find("\xE2\x82\xB9"
                                "250"),
              std::string::npos);
    std::string forged = invoicePath;
    // Changes one character near the end and always to a different one: an 'a' becomes 'b',
    // anything else becomes 'a'. The altered link must lead to no invoice.
    forged[forged.size() - 6] = forged[forged.size() - 6] == 'a' ? 'b' : 'a';
    EXPECT_EQ(LoopbackGet(port, forged).status, 404);
    EXPECT_EQ(LoopbackGet(port, "/invoice/1/../../etc.html").status, 404);
    // Seeded deposits had no checkout, so they have no invoice.
    EXPECT_EQ(Page(0, "DEPOSIT")["data"]["transactions"][1]["invoice_link"], "");
}

TEST_F(TransactionsTest, NotificationStatusIsStoredForThePlayer) {
    const int64_t id = UserId(token);
    auto stored = [&] {
        // Starts at -1, a value that is neither on nor off, and is then read from the table
        // itself, so the checks do not depend on what the endpoint answers.
        int64_t on = -1;
        OnService([&] {
            on = store->Db().QueryOne("SELECT notifications_on FROM users WHERE id = ?1", {id})->Int(0);
        });
        return on;
    };
    EXPECT_EQ(stored(), 1);
    EXPECT_TRUE(Post("settings/notification-status", {{"status", false}}, token)["success"].get<bool>());
    EXPECT_EQ(stored(), 0);
    EXPECT_TRUE(Post("settings/notification-status", {{"status", true}}, token)["success"].get<bool>());
    EXPECT_EQ(stored(), 1);
    // The setting was switched on again just before, so a refused "off" that was stored after all
    // would show as a change from 1.
    EXPECT_EQ(Post("settings/notification-status", {{"status", "off"}}, token)["err_code"], "BAD_REQUEST");
    EXPECT_EQ(stored(), 1);
}

}  // namespace
}  // namespace Kelmir::Server::Testing
