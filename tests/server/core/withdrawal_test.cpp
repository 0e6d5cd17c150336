// Taking winnings out over real loopback HTTP: the PAN and payout-account checks (nothing
// malformed is stored), the development review, the right to withdraw, the amount rules, the tax
// of docs/TAX.md's worked examples, twenty withdrawals at once, a request repeated under its id,
// and a payout settled once.
#include <gtest/gtest.h>

#include <map>

#include <atomic>
#include <thread>
#include <vector>

#include "server/api/tax_year_service.h"
#include "tests/server/core/rest_fixture.h"

namespace Kelmir::Server::Testing {
namespace {

// The store's methods count in paise while the endpoints take and return rupees, so Give(p,
// Bucket::Win, 500 * R, ...) is matched by Withdraw(p, 500). Mixing the two puts a figure out by a
// hundred.
constexpr int64_t R = 100;  // paise in a rupee

// The tests act as a client through Post and as the back office through Review and Settle, and
// reach into the store through OnService for what no endpoint offers, such as crediting a wallet
// or reading the ledger. A withdrawal needs these steps in order: a name, a PAN sent and reviewed,
// a payout account sent and reviewed, then winnings.
class WithdrawalTest : public RestFixture {
protected:
    // The id names the account in store calls and reviews, the token authorises its requests. A
    // token can end while the id stays, so a test that moves the clock far ahead replaces only the
    // token.
    struct Player {
        std::string token;
        int64_t id = 0;
    };
    // A new account with a name on its profile and nothing in its wallet.
    Player NewPlayer(const std::string& mobile, const std::string& name = "Asha Rao") {
        // Signing in yields only a token, so the id is filled in by asking for the user behind it.
        // The name must be written before a PAN is sent, since an account with an empty name is
        // answered NAME_REQUIRED.
        Player p{SignIn(mobile), 0};
        p.id = UserId(p.token);
        OnService(
            [&] { store->UpdateProfile(p.id, std::nullopt, name, std::nullopt, std::nullopt, "ACTIVE"); });
        return p;
    }
    // Credits the wallet directly, with no payment or game behind it. The reason matters for tax:
    // the tests pass DEPOSIT with Bucket::Main and WINNINGS with Bucket::Win. ASSERT_TRUE leaves
    // only the lambda, so a failed credit is reported but the test runs on.
    void Give(const Player& p, Bucket bucket, int64_t paise, const char* reason) {
        OnService([&] { ASSERT_TRUE(store->Credit(p.id, bucket, paise, reason, "test", now)); });
    }
    // The headers are a parameter so that a test can send the same review with a wrong content
    // type or an Origin and see it refused. The default is the form the endpoint accepts.
    LoopbackResponse Review(const Player& p, const std::string& kind, bool verified,
                            const HeaderList& headers = {{"Content-Type", "application/json"}}) {
        Json body{{"user_id", p.id}, {"kind", kind}, {"verified", verified}};
        return LoopbackPost(port, "/dev/payout-accounts/review", body.dump(), headers);
    }
    // With paid false the withdrawal is refunded to the winnings. It sends no payout reference;
    // the test that needs one builds its own body.
    LoopbackResponse Settle(int64_t withdrawalId, bool paid) {
        Json body{{"withdrawal_id", withdrawalId}, {"paid", paid}};
        return LoopbackPost(port, "/dev/withdrawals/settle", body.dump(),
                            {{"Content-Type", "application/json"}});
    }
    // PAN verified and a verified UPI ID: ready to withdraw.
    Player ReadyPlayer(const std::string& mobile, const std::string& pan) {
        // Each review comes after the submission it decides. The checks are EXPECT because ASSERT
        // macros cannot be used in a function that returns a value. Two ready players in one test
        // need different PANs, since a PAN can be verified on one account at most.
        Player p = NewPlayer(mobile);
        EXPECT_TRUE(Post("verifications/pan-validate", {{"pan_no", pan}}, p.token)["success"]);
        EXPECT_EQ(Review(p, "PAN", true).status, 200);
        EXPECT_TRUE(Post("verifications/update-upi-info", {{"upi", "asha.rao@okbank"}}, p.token)["success"]);
        EXPECT_EQ(Review(p, "UPI", true).status, 200);
        return p;
    }
    // The amount is Json rather than a number so that text, booleans and null can be sent as well.
    // No request_id goes with it, so each call counts as a new withdrawal.
    Json Withdraw(const Player& p, const Json& amount, const std::string& to = "UPI") {
        return Post("payment/withdraw-money", {{"amount", amount}, {"to", to}}, p.token);
    }
    Json Summary(const Player& p, const Json& amount) {
        return Post("payment/withdraw-summary", {{"amount", amount}, {"to", "UPI"}}, p.token);
    }
    Json Wallet(const Player& p) { return Post("wallet/details", Json::object(), p.token)["data"]; }
    // Reads the stored balance instead of the wallet endpoint's figure. It starts at -1, which no
    // correct balance equals, so a read that never happened cannot pass for an empty wallet.
    int64_t WinPaise(const Player& p) {
        int64_t paise = -1;
        OnService([&] { paise = store->Wallet(p.id).winPaise; });
        return paise;
    }
    // Returns the first column of the first row, with id bound to ?1. The row is used unchecked,
    // so the SQL must yield one: COUNT(*) does so even when nothing matches, a plain column only
    // when the record exists. The id is whatever the query expects, a user's or a withdrawal's.
    int64_t Count(const std::string& sql, int64_t id) {
        int64_t n = -1;
        OnService([&] { n = store->Db().QueryOne(sql, {id})->Int(0); });
        return n;
    }
    // Ties three records together: the wallet's winnings, the sum of its ledger entries, and the
    // withdrawals that did not fail. Withdrawals count in full, before tax, so what is left plus
    // what went out must equal what was given. COALESCE turns the sum over no withdrawals into 0
    // instead of null.
    void ExpectBooksBalance(const Player& p, int64_t winningsGiven) {
        OnService([&] {
            const int64_t win = store->Wallet(p.id).winPaise;
            EXPECT_GE(win, 0);
            EXPECT_EQ(store->LedgerSum(p.id, Bucket::Win), win);
            auto out = store->Db().QueryOne(
                "SELECT COALESCE(SUM(amount_paise), 0) FROM withdrawals WHERE user_id = ?1 AND status <> "
                "'FAILED'",
                {p.id});
            EXPECT_EQ(win + out->Int(0), winningsGiven);
        });
    }
    // Converting to double throws if the field is text or null, so this also checks that the
    // answer carries a number. Whole rupees are exact in a double, which makes plain equality
    // sound here.
    static double Money(const Json& value) { return value.get<double>(); }
};

TEST_F(WithdrawalTest, APanIsCheckedInFormThenVerifiedOnlyByItsReview) {
    Player asha = NewPlayer("9000000001");
    // The accepted form is five letters, four digits and a letter. The cases break it by length (9
    // and 11 characters), by a digit in the last or fifth place, by digits and letters swapped, by
    // punctuation, and by a letter outside ASCII.
    for (const char* bad : {"", "ABCDE1234", "ABCDE12345", "ABCD11234F", "ABCDE1234FF", "12345ABCDF",
                            "ABCDE-234F", "ABCDE1234F'--", "ÄBCDE1234F"}) {
        Json answer = Post("verifications/pan-validate", {{"pan_no", bad}}, asha.token);
        EXPECT_EQ(answer["success"], false) << bad;
        EXPECT_EQ(answer["err_code"], "INVALID_PAN") << bad;
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM kyc_records WHERE user_id = ?1", asha.id), 0) << "nothing stored";
    EXPECT_EQ(Post("profile/details", Json::object(), asha.token)["data"]["kyc"]["pan_status"], "PENDING");

    // Blanks around it and lower case are the same PAN; the right form only sends it for review.
    Json sent = Post("verifications/pan-validate", {{"pan_no", "  abcde1234f "}}, asha.token);
    ASSERT_EQ(sent["success"], true) << sent.dump();
    EXPECT_EQ(sent["data"]["pan_no"], "ABCDE1234F");
    EXPECT_EQ(sent["data"]["pan_name"], "Asha Rao") << "the name on record";
    EXPECT_EQ(sent["data"]["pan_status"], "PENDING");
    EXPECT_EQ(sent["data"]["show_pan_ui"], true);
    EXPECT_EQ(sent["msg"],
              "Your PAN has been sent for verification. We will let you know once it is verified.");
    EXPECT_EQ(Post("verifications/pan-validate", {{"pan_no", "ABCDE1234F"}}, asha.token)["success"], true)
        << "sent again while in review: the same answer";
    // The winnings are given before the review, so that the unverified PAN is what stands in the
    // way and not an empty wallet.
    Give(asha, Bucket::Win, 500 * R, "WINNINGS");
    EXPECT_EQ(Wallet(asha)["withdrawal_error"],
              "Your PAN is being verified. You can withdraw your winnings once it is verified.");
    EXPECT_EQ(Withdraw(asha, 100)["err_code"], "KYC_REQUIRED");

    // The review decides: the development stand-in for the back office, as for payout accounts.
    ASSERT_EQ(Review(asha, "PAN", true).status, 200);
    EXPECT_EQ(Review(asha, "PAN", true).status, 409) << "reviewed once";
    EXPECT_EQ(Post("profile/details", Json::object(), asha.token)["data"]["kyc"]["pan_status"], "VERIFIED");
    EXPECT_EQ(Wallet(asha)["can_withdrawal"], true);
    EXPECT_EQ(Post("menu/notifications", Json::object(), asha.token)["data"]["notifications"][0]["title"],
              "PAN verified");
    EXPECT_EQ(Post("verifications/pan-validate", {{"pan_no", "PQRSX6789Z"}}, asha.token)["err_code"],
              "PAN_ALREADY_VERIFIED");

    // A rejected PAN may be sent again.
    Player ravi = NewPlayer("9000000002", "Ravi Kumar");
    ASSERT_EQ(Post("verifications/pan-validate", {{"pan_no", "RAVIK1234R"}}, ravi.token)["success"], true);
    ASSERT_EQ(Review(ravi, "PAN", false).status, 200);
    EXPECT_EQ(Post("profile/details", Json::object(), ravi.token)["data"]["kyc"]["pan_status"], "REJECTED");
    EXPECT_EQ(
        Post("verifications/pan-validate", {{"pan_no", "RAVIK1234R"}}, ravi.token)["data"]["pan_status"],
        "PENDING");

    Player nameless = NewPlayer("9000000003", "");
    EXPECT_EQ(Post("verifications/pan-validate", {{"pan_no", "PQRSX6789Z"}}, nameless.token)["err_code"],
              "NAME_REQUIRED");
    EXPECT_EQ(Post("wallet/bank-details", Json::object(), asha.token)["data"]["kyc"]["pan_no"], "XXXXXX234F")
        << "masked away from its own page";
}

// Someone claims another person's PAN first: the owner is not turned away, both wait for review,
// and the review can give the PAN to its owner.
TEST_F(WithdrawalTest, APanClaimedFirstByAnotherAccountGoesToReviewNotToARefusal) {
    Player squatter = NewPlayer("9000000013", "Some One");
    Player owner = NewPlayer("9000000014", "Meera Shah");
    ASSERT_EQ(Post("verifications/pan-validate", {{"pan_no", "MEERA1234S"}}, squatter.token)["success"],
              true);
    Json claimed = Post("verifications/pan-validate", {{"pan_no", "MEERA1234S"}}, owner.token);
    ASSERT_EQ(claimed["success"], true) << claimed.dump();
    EXPECT_EQ(claimed["data"]["pan_status"], "PENDING");
    // Count reads a column here instead of a number of rows: held_by on the owner's record must be
    // the user id of the account that sent the PAN first.
    EXPECT_EQ(Count("SELECT held_by FROM kyc_records WHERE user_id = ?1", owner.id), squatter.id)
        << "the review sees who sent it first";

    // Whoever the first review wrongly verified, the owner's stays in review, and the PAN is
    // verified on one account at most.
    ASSERT_EQ(Review(squatter, "PAN", true).status, 200);
    EXPECT_EQ(Review(owner, "PAN", true).status, 409);
    EXPECT_EQ(Post("profile/details", Json::object(), owner.token)["data"]["kyc"]["pan_status"], "PENDING");
    // A verified PAN can still be rejected by a later review, though repeating a verification is
    // answered 409. Only after this does the owner's review succeed: while the other account holds
    // the PAN as verified, the owner's gets 409 and stays PENDING.
    ASSERT_EQ(Review(squatter, "PAN", false).status, 200) << "the back office takes it back";
    ASSERT_EQ(Review(owner, "PAN", true).status, 200);
    EXPECT_EQ(Post("profile/details", Json::object(), owner.token)["data"]["kyc"]["pan_status"], "VERIFIED");
    EXPECT_EQ(Post("profile/details", Json::object(), squatter.token)["data"]["kyc"]["pan_status"],
              "REJECTED");
    EXPECT_EQ(
        Post("verifications/pan-validate", {{"pan_no", "MEERA1234S"}}, squatter.token)["data"]["pan_status"],
        "PENDING")
        << "sent again, it waits for a review that will find the owner's";
}

TEST_F(WithdrawalTest, PayoutAccountsAreCheckedAndReviewed) {
    Player p = NewPlayer("9000000004");
    // Each row spoils one field and keeps the other two valid, so the error code shows which check
    // refused it. Account numbers of 8 and 19 digits and one with a letter fail. The IFSC cases
    // have a 1 in the fifth place, a digit among the first four letters, ten characters, and a
    // trailing quote.
    struct Bad {
        const char* holder;
        const char* account;
        const char* ifsc;
        const char* code;
    } badBanks[] = {
        {"", "123456789012", "SBIN0001234", "INVALID_HOLDER_NAME"},
        {"Asha <b>", "123456789012", "SBIN0001234", "INVALID_HOLDER_NAME"},
        {"Asha Rao", "12345678", "SBIN0001234", "INVALID_ACCOUNT_NUMBER"},
        {"Asha Rao", "1234567890123456789", "SBIN0001234", "INVALID_ACCOUNT_NUMBER"},
        {"Asha Rao", "12345678901a", "SBIN0001234", "INVALID_ACCOUNT_NUMBER"},
        {"Asha Rao", "123456789012", "SBIN1001234", "INVALID_IFSC"},
        {"Asha Rao", "123456789012", "SBI00001234", "INVALID_IFSC"},
        {"Asha Rao", "123456789012", "SBIN000123", "INVALID_IFSC"},
        {"Asha Rao", "123456789012", "SBIN0001234'", "INVALID_IFSC"},
    };
    for (const auto& b : badBanks) {
        Json answer =
            Post("verifications/update-bank-info",
                 {{"holder_name", b.holder}, {"account_no", b.account}, {"ifsc_code", b.ifsc}}, p.token);
        EXPECT_EQ(answer["err_code"], b.code) << b.holder << " " << b.account << " " << b.ifsc;
    }
    // The cases cover a missing @, an empty or one-character part on either side of it, a blank in
    // the name, and a hyphen in the handle. A dot in the name is allowed, as asha.rao@okbank below
    // shows.
    for (const char* bad :
         {"", "asha", "a@bank", "asha@", "asha@b", "asha rao@bank", "asha@ok-bank", "@okbank"})
        EXPECT_EQ(Post("verifications/update-upi-info", {{"upi", bad}}, p.token)["err_code"], "INVALID_UPI")
            << bad;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM payout_accounts WHERE user_id = ?1", p.id), 0) << "nothing stored";
    // PENDING is also the status when no account was ever added. What tells the two apart is the
    // account number, empty here and masked once an account is under review.
    Json none = Post("wallet/bank-details", Json::object(), p.token)["data"];
    EXPECT_EQ(none["bank_status"], "PENDING");
    EXPECT_EQ(none["upi_status"], "PENDING");
    EXPECT_EQ(none["account_no"], "");

    // Blanks around the holder's name are dropped and the IFSC is raised to upper case before
    // storing. The answer masks all but the last four digits, so twelve digits come back as eight
    // X and 9012.
    Json bank =
        Post("verifications/update-bank-info",
             {{"holder_name", " Asha Rao "}, {"account_no", "123456789012"}, {"ifsc_code", "sbin0001234"}},
             p.token);
    ASSERT_EQ(bank["success"], true) << bank.dump();
    EXPECT_EQ(bank["msg"], "Bank Details added successfully.");
    EXPECT_EQ(bank["data"]["account_no"], "XXXXXXXX9012");
    EXPECT_EQ(bank["data"]["ifsc_code"], "SBIN0001234");
    EXPECT_EQ(bank["data"]["holder_name"], "Asha Rao");
    EXPECT_EQ(bank["data"]["bank_status"], "PENDING") << "under review";
    EXPECT_NE(bank["data"]["caption"].get<std::string>().find("being verified"), std::string::npos);
    ASSERT_EQ(Post("verifications/update-upi-info", {{"upi", "asha.rao@okbank"}}, p.token)["success"], true);

    // The review: only from this machine's tools, only a JSON body, never from a page.
    EXPECT_EQ(Review(p, "BANK", true, {{"Content-Type", "application/x-www-form-urlencoded"}}).status, 415);
    // Even the service's own public address as Origin is refused. That the next review of the same
    // account still succeeds shows that neither refused request had decided it.
    EXPECT_EQ(
        Review(p, "BANK", true, {{"Content-Type", "application/json"}, {"Origin", config.publicUrl}}).status,
        403);
    EXPECT_EQ(Review(p, "BANK", true).status, 200);
    EXPECT_EQ(Review(p, "BANK", true).status, 409) << "reviewed once";
    EXPECT_EQ(Review(p, "UPI", false).status, 200);
    Json after = Post("wallet/bank-details", Json::object(), p.token)["data"];
    EXPECT_EQ(after["bank_status"], "VERIFIED");
    EXPECT_EQ(after["status"], "VERIFIED");
    EXPECT_EQ(after["upi_status"], "PENDING") << "a refused UPI ID leaves the way open for another";
    EXPECT_EQ(after["upi"], "");
    Json again =
        Post("verifications/update-bank-info",
             {{"holder_name", "Someone Else"}, {"account_no", "999999999999"}, {"ifsc_code", "HDFC0000001"}},
             p.token);
    EXPECT_EQ(again["err_code"], "ACCOUNT_VERIFIED") << "a verified account is not replaced by a session";
}

// The obstacles are lifted one at a time, in the order they are reported: first the PAN, then the
// payout account, then the least amount. The winnings are there from the start so that they do not
// hide the first two.
TEST_F(WithdrawalTest, TheWalletSaysWhyWithdrawingIsRefused) {
    Player p = NewPlayer("9000000005");
    Give(p, Bucket::Win, 500 * R, "WINNINGS");
    Json wallet = Wallet(p);
    EXPECT_EQ(wallet["can_withdrawal"], false);
    EXPECT_EQ(wallet["withdrawal_error"], "Please verify your PAN to withdraw your winnings.");
    EXPECT_EQ(Withdraw(p, 100)["err_code"], "KYC_REQUIRED");

    ASSERT_EQ(Post("verifications/pan-validate", {{"pan_no", "ABCDE1234F"}}, p.token)["success"], true);
    ASSERT_EQ(Review(p, "PAN", true).status, 200);
    wallet = Wallet(p);
    EXPECT_EQ(wallet["can_withdrawal"], true) << "the withdrawal page is where an account is added";
    EXPECT_EQ(wallet["withdrawal_error"], "");
    // The wallet's can_withdrawal and the withdrawal itself differ on purpose at this point: the
    // flag opens the page, while the request is refused until the chosen account is verified.
    // BANK, never added, and NONE, no kind of account, get the same code.
    EXPECT_EQ(Withdraw(p, 100)["err_code"], "PAYOUT_ACCOUNT_REQUIRED");
    ASSERT_EQ(Post("verifications/update-upi-info", {{"upi", "asha@okbank"}}, p.token)["success"], true);
    EXPECT_EQ(Withdraw(p, 100)["err_code"], "PAYOUT_ACCOUNT_REQUIRED") << "still under review";
    EXPECT_EQ(Withdraw(p, 100, "BANK")["err_code"], "PAYOUT_ACCOUNT_REQUIRED");
    EXPECT_EQ(Withdraw(p, 100, "NONE")["err_code"], "PAYOUT_ACCOUNT_REQUIRED");
    ASSERT_EQ(Review(p, "UPI", true).status, 200);
    ASSERT_EQ(Withdraw(p, 500)["success"], true);
    wallet = Wallet(p);
    EXPECT_EQ(wallet["can_withdrawal"], false);
    // The literal is split because a hex escape takes in every hex digit that follows it: joined
    // up, the 1 would become part of the last escape. The amounts in the transactions test are
    // split for the same reason.
    EXPECT_EQ(wallet["withdrawal_error"],
              "You need at least \xE2\x82\xB9"
              "1 in winnings to withdraw.");
}

TEST_F(WithdrawalTest, AnAmountThatIsNotAllowedTakesNothing) {
    Player p = ReadyPlayer("9000000006", "ABCDE1234F");
    Give(p, Bucket::Win, 300 * R, "WINNINGS");
    // The range is checked before the balance: 25000.01 is INVALID_AMOUNT although the wallet
    // holds only 300. 10.555 has a fraction of a paisa, 0.5 is below the least amount of 1, and
    // 300.01 is one paisa more than the winnings.
    const std::pair<Json, const char*> cases[] = {
        {"abc", "INVALID_AMOUNT"},         {"", "INVALID_AMOUNT"},          {true, "INVALID_AMOUNT"},
        {10.555, "INVALID_AMOUNT"},        {-5, "INVALID_AMOUNT"},          {0, "INVALID_AMOUNT"},
        {0.5, "INVALID_AMOUNT"},           {25000.01, "INVALID_AMOUNT"},    {nullptr, "INVALID_AMOUNT"},
        {300.01, "INSUFFICIENT_WINNINGS"}, {1000, "INSUFFICIENT_WINNINGS"},
    };
    for (const auto& [amount, code] : cases) {
        Json answer = Withdraw(p, amount);
        EXPECT_EQ(answer["success"], false) << amount.dump();
        EXPECT_EQ(answer["err_code"], code) << amount.dump() << ": " << answer["msg"];
    }
    EXPECT_EQ(WinPaise(p), 300 * R);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM withdrawals WHERE user_id = ?1", p.id), 0);
    // The summary takes nothing typed yet as zero and refuses the rest the same way.
    Json zero = Summary(p, 0);
    ASSERT_EQ(zero["success"], true);
    EXPECT_EQ(zero["data"]["requested_amount"], "0");
    EXPECT_EQ(Money(zero["data"]["net_amount"]), 0);
    EXPECT_EQ(Money(zero["data"]["balance"]), 300);
    EXPECT_EQ(Summary(p, 10.555)["err_code"], "INVALID_AMOUNT");
    EXPECT_EQ(Summary(p, 300.5)["err_code"], "INSUFFICIENT_WINNINGS");
    // Bounds are inclusive.
    EXPECT_EQ(Withdraw(p, 1)["success"], true);
    EXPECT_EQ(WinPaise(p), 299 * R);
}

// The expected figures are 30 % of the net winnings, less the tax already deducted this year, and
// never below zero. Net winnings are the year's withdrawals, this one included, less its deposits
// and opening balance. In the first example that is 300 - 1000, below zero, so there is no tax.
TEST_F(WithdrawalTest, TaxFollowsTheWorkedExamples) {
    // Example 1: no net winnings.
    Player one = ReadyPlayer("9000000007", "AAAAA1111A");
    Give(one, Bucket::Main, 1000 * R, "DEPOSIT");
    Give(one, Bucket::Win, 300 * R, "WINNINGS");
    Json s = Summary(one, 300)["data"];
    EXPECT_EQ(Money(s["tax"]), 0);
    EXPECT_EQ(Money(s["taxable_amount"]), 0);
    EXPECT_EQ(Money(s["tax_free_amount"]), 300);
    EXPECT_EQ(Money(s["net_amount"]), 300);
    EXPECT_EQ(Money(Withdraw(one, 300)["data"]["tax"]), 0);

    // Examples 2 and 3: some net winnings, then tax already deducted, then a later deposit.
    Player two = ReadyPlayer("9000000008", "BBBBB2222B");
    Give(two, Bucket::Main, 500 * R, "DEPOSIT");
    Give(two, Bucket::Win, 1500 * R, "WINNINGS");
    // Of the 1,000 asked for, 500 only returns the deposit and is free; the other 500 is taxed at
    // 30 %, which gives 150 and leaves 850 to pay out. The balance of 500 is what would remain of
    // the 1,500 won.
    s = Summary(two, 1000)["data"];
    EXPECT_EQ(s["requested_amount"], "1000");
    EXPECT_EQ(Money(s["tax"]), 150);
    EXPECT_EQ(Money(s["taxable_amount"]), 500);
    EXPECT_EQ(Money(s["tax_free_amount"]), 500);
    EXPECT_EQ(Money(s["net_amount"]), 850);
    EXPECT_EQ(Money(s["balance"]), 500);
    Json done = Withdraw(two, 1000);
    ASSERT_EQ(done["success"], true) << done.dump();
    EXPECT_EQ(Money(done["data"]["tax"]), 150) << "the withdrawal deducts what the summary said";
    EXPECT_NE(done["msg"].get<std::string>().find("850"), std::string::npos) << done["msg"];
    Json wallet = Wallet(two);
    EXPECT_EQ(Money(wallet["deducted_tax"]), 150);
    EXPECT_EQ(Money(wallet["net_winning"]), 500);
    EXPECT_EQ(Money(wallet["total_deposits"]), 500);
    EXPECT_EQ(Money(wallet["deductible_tax"]), 150) << "withdrawing the 500 left would deduct 150";

    // Withdrawals now come to 1,400, so net winnings are 1,400 - 500 = 900. Tax on that is 270,
    // and the 150 already deducted leaves 120 for this one.
    done = Withdraw(two, 400);
    EXPECT_EQ(Money(done["data"]["tax"]), 120);
    EXPECT_EQ(Money(done["data"]["net_amount"]), 280);
    // The later deposit raises the year's deposits to 1,100. Withdrawals of 1,600 then leave 500
    // of net winnings and 150 of tax, less than the 270 already deducted. Nothing more is taken,
    // and nothing is given back either: deducted_tax stays at 270.
    Give(two, Bucket::Main, 600 * R, "DEPOSIT");
    Give(two, Bucket::Win, 200 * R, "WINNINGS");
    done = Withdraw(two, 200);
    EXPECT_EQ(Money(done["data"]["tax"]), 0);
    EXPECT_EQ(Money(done["data"]["net_amount"]), 200);
    EXPECT_EQ(Money(Wallet(two)["deducted_tax"]), 270);
    // Winnings given are 1,500 + 200. Withdrawals of 1,000, 400 and 200 leave 100 in the wallet.
    ExpectBooksBalance(two, 1700 * R);
}

TEST_F(WithdrawalTest, TheOpeningBalanceOfTheYearCounts) {
    // Example 4: 1,200 of deposit and 800 of winnings held when the year began on 1 April.
    now = 1711909800000 - 24LL * 3600 * 1000;  // 31 March 2024, India
    // The clock is set back before the account is made, so that both credits fall in the old year
    // and become the opening balance of 2,000 once the clock passes 1 April.
    Player p = ReadyPlayer("9000000009", "CCCCC3333C");
    Give(p, Bucket::Main, 1200 * R, "DEPOSIT");
    Give(p, Bucket::Win, 800 * R, "WINNINGS");
    now = 1711909800000 + 24LL * 3600 * 1000;  // 2 April 2024
    Give(p, Bucket::Win, 700 * R, "WINNINGS");
    EXPECT_EQ(Money(Wallet(p)["total_deposits"]), 0) << "last year's deposit";
    // 1,500 withdrawn is less than the opening 2,000, so there is no tax. After the next 1,000 the
    // year's withdrawals are 2,500, which is 500 over the opening balance, and 30 % of that is
    // 150.
    EXPECT_EQ(Money(Withdraw(p, 1500)["data"]["tax"]), 0);
    Give(p, Bucket::Win, 1000 * R, "WINNINGS");
    Json done = Withdraw(p, 1000);
    EXPECT_EQ(Money(done["data"]["tax"]), 150);
    EXPECT_EQ(Money(done["data"]["net_amount"]), 850);
}

TEST_F(WithdrawalTest, TheCloseOfTheYearTaxesTheNetWinningsLeftInTheWallet) {
    // 1,000 added and kept, 1,000 won and withdrawn: no tax at the withdrawal, since the year's
    // withdrawals do not pass its deposits, but 1,000 of net winnings are in the wallet at its close.
    constexpr int64_t April2024 = 1711909800000;  // 1 April 2024, India
    Player p = ReadyPlayer("9000000011", "EEEEE5555E");
    Player idle = NewPlayer("9000000012");
    Give(p, Bucket::Main, 1000 * R, "DEPOSIT");
    Give(p, Bucket::Win, 1000 * R, "WINNINGS");
    EXPECT_EQ(Money(Withdraw(p, 1000)["data"]["tax"]), 0);

    const TaxRule rule = config.withdrawals.tax;
    // Runs the service until Tick returns false, so that every account due is handled before the
    // checks. It reads the test's own clock, and calling it before the turn of the year must leave
    // no record.
    auto closeYears = [&] {
        OnService([&] {
            // A new service each time: what decides is the record in the database, not memory.
            TaxYearService years(*store, rule, [this] { return now.load(); });
            while (years.Tick()) {
            }
        });
    };
    closeYears();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM tax_year_ends WHERE user_id = ?1", p.id), 0) << "the year runs on";

    // One minute into the new year is enough for the close. It is run twice to show that the
    // second run finds the year already recorded and takes nothing more.
    now = April2024 + 60 * 1000;
    closeYears();
    closeYears();
    OnService([&] {
        auto rows = store->Db().Query(
            "SELECT bucket, delta_paise, ref FROM ledger WHERE user_id = ?1 AND reason = 'YEAR_END_TAX'",
            {p.id});
        // ASSERT leaves the lambda here, which keeps rows[0] from being read when there is no row.
        ASSERT_EQ(rows.size(), 1u) << "one transaction, once";
        EXPECT_EQ(rows[0].Text(0), "MAIN") << "no winnings were left; the deposit balance pays";
        EXPECT_EQ(rows[0].Int(1), -300 * R) << "30 % of the year's 1,000 of net winnings";
        EXPECT_EQ(rows[0].Text(2), "tax-year:2023-24");
        EXPECT_EQ(store->Wallet(p.id).mainPaise, 700 * R);
        EXPECT_EQ(store->LedgerSum(p.id, Bucket::Main), 700 * R);
        EXPECT_EQ(store->LedgerSum(p.id, Bucket::Win), store->Wallet(p.id).winPaise);
        // The next year opens with what the tax left.
        EXPECT_EQ(PayoutStore(*store).Year(p.id, April2024).openingPaise, 700 * R);
    });
    EXPECT_EQ(Count("SELECT COUNT(*) FROM tax_year_ends WHERE user_id = ?1 AND tax_paise = 0", idle.id), 1)
        << "a player with nothing to tax is closed too, and not looked at again";
    // A tax of zero is recorded as a closed year but puts no entry of 0 in the ledger.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ledger WHERE user_id = ?1", idle.id), 0);

    // What the close took is not taxed again: the next year's winnings are taxed from 700 on.
    p.token = SignIn("9000000011");  // months went by: the old session has ended
    Json notes = Post("menu/notifications", Json::object(), p.token)["data"]["notifications"];
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes[0]["title"], "Tax for the year 2023-24");
    EXPECT_NE(notes[0]["description"].get<std::string>().find("300"), std::string::npos) << notes[0].dump();
    Give(p, Bucket::Win, 1000 * R, "WINNINGS");
    EXPECT_EQ(Money(Withdraw(p, 1000)["data"]["tax"]), 90) << "30 % of 1,000 - 700";
}

// Twenty requests of 100 against winnings of 1,000: exactly ten can be paid. Checking the balance
// and taking the money must therefore be one step, or two requests could both pass on the same
// last 100.
TEST_F(WithdrawalTest, TwentyWithdrawalsAtOnceNeverSpendMoreThanTheWinnings) {
    Player p = ReadyPlayer("9000000010", "DDDDD4444D");
    Give(p, Bucket::Main, 5000 * R, "DEPOSIT");  // no net winnings: no tax in the way
    Give(p, Bucket::Win, 1000 * R, "WINNINGS");
    std::atomic<int> accepted{0}, refused{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 20; ++i)
        threads.emplace_back([&] {
            Json body{{"amount", 100}, {"to", "UPI"}};
            auto response = PostRaw("payment/withdraw-money", body.dump(), {{"Authorization", p.token}});
            // Parsing without exceptions matters on these threads, since one that escaped would
            // end the whole test program. An unreadable body, or any other error code, adds to
            // neither counter and so shows up as a total short of twenty.
            Json answer = Json::parse(response.body, nullptr, false);
            if (answer.is_object() && answer["success"] == true)
                ++accepted;
            else if (answer.is_object() && answer["err_code"] == "INSUFFICIENT_WINNINGS")
                ++refused;
        });
    // All threads must be joined before the counts are read, and before the locals they hold by
    // reference go out of scope.
    for (auto& t : threads) t.join();
    EXPECT_EQ(accepted.load(), 10);
    EXPECT_EQ(refused.load(), 10);
    EXPECT_EQ(WinPaise(p), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ledger WHERE user_id = ?1 AND reason = 'WITHDRAWAL'", p.id), 10);
    ExpectBooksBalance(p, 1000 * R);
}

TEST_F(WithdrawalTest, AFailedPayoutIsRefundedOnceAndItsTaxNoLongerCounts) {
    Player p = ReadyPlayer("9000000011", "EEEEE5555E");
    Give(p, Bucket::Win, 1000 * R, "WINNINGS");
    Json first = Withdraw(p, 400);
    ASSERT_EQ(first["success"], true);
    EXPECT_EQ(Money(first["data"]["tax"]), 120);
    const int64_t id = first["data"]["id"];
    EXPECT_EQ(Settle(id, false).status, 200);
    EXPECT_EQ(Settle(id, false).status, 409) << "a second try changes nothing";
    EXPECT_EQ(Settle(id, true).status, 409);
    EXPECT_EQ(Settle(id + 100, true).status, 404);
    EXPECT_EQ(WinPaise(p), 1000 * R);
    // The refund's ledger entry refers to its withdrawal as "withdrawal:" followed by the id, so
    // the id passed to Count is the withdrawal's and not the user's.
    EXPECT_EQ(
        Count("SELECT COUNT(*) FROM ledger WHERE reason = 'WITHDRAWAL_REFUND' AND ref = 'withdrawal:' || ?1",
              id),
        1);
    EXPECT_EQ(Money(Wallet(p)["deducted_tax"]), 0);
    // With no deposits the tax on 400 is 120 again. Were only the failed one's tax still counted
    // it would be 0, and were only its amount counted, 240. Both counting together would also give
    // 120, which is why deducted_tax is checked to be 0 first.
    Json second = Withdraw(p, 400);
    EXPECT_EQ(Money(second["data"]["tax"]), 120) << "the failed one is as if it never was";
    EXPECT_EQ(Settle(second["data"]["id"], true).status, 200);
    EXPECT_EQ(WinPaise(p), 600 * R);
    ExpectBooksBalance(p, 1000 * R);
}

TEST_F(WithdrawalTest, TheTransactionsTrackEachWithdrawalToItsOutcome) {
    Player p = ReadyPlayer("9000000013", "GGGGG7777G");
    Give(p, Bucket::Win, 100 * R, "WINNINGS");
    const int64_t paid = Withdraw(p, 10)["data"]["id"];
    const int64_t refunded = Withdraw(p, 20)["data"]["id"];
    // Rows with an empty withdrawal_state are left out, as they do not track a withdrawal. The map
    // is keyed by the amount as shown, so the two withdrawals need different amounts or one would
    // overwrite the other.
    auto tracker = [&] {
        std::map<std::string, Json> byAmount;  // the withdrawals' rows, by amount
        const Json answer = Post("wallet/transactions", {{"page", 0}, {"type", "WITHDRAWAL"}}, p.token);
        for (const auto& row : answer["data"]["transactions"])
            if (!row["withdrawal_state"].get<std::string>().empty()) byAmount[row["amount"]] = row;
        return byAmount;
    };
    auto rows = tracker();
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& [amount, row] : rows) {
        EXPECT_EQ(row["withdrawal_state"], "IN_REVIEW") << amount;
        EXPECT_FALSE(row["requested_at"].get<std::string>().empty());
        EXPECT_EQ(row["settled_at"], "");
        EXPECT_EQ(row["payout_reference"], "");
        EXPECT_EQ(row["status"], "PENDING") << "the older field stays";
    }
    // The body is written out here because Settle carries no reference, and the test wants to see
    // UTR0042 come back in the paid row.
    Json body{{"withdrawal_id", paid}, {"paid", true}, {"reference", "UTR0042"}};
    ASSERT_EQ(
        LoopbackPost(port, "/dev/withdrawals/settle", body.dump(), {{"Content-Type", "application/json"}})
            .status,
        200);
    ASSERT_EQ(Settle(refunded, false).status, 200);
    // This repeats the outcome without a reference. The first reference must survive it, as the
    // check on the paid row confirms.
    EXPECT_EQ(Settle(paid, true).status, 409) << "a second outcome changes nothing";
    rows = tracker();
    const Json& one = rows
        ["-\xE2\x82\xB9"
         "10"];
    EXPECT_EQ(one["withdrawal_state"], "PAID");
    EXPECT_EQ(one["payout_reference"], "UTR0042");
    EXPECT_FALSE(one["settled_at"].get<std::string>().empty());
    const Json& two = rows
        ["-\xE2\x82\xB9"
         "20"];
    EXPECT_EQ(two["withdrawal_state"], "REFUNDED");
    EXPECT_EQ(two["payout_reference"], "") << "a refund was never paid";
    EXPECT_FALSE(two["settled_at"].get<std::string>().empty());
}

TEST_F(WithdrawalTest, ARequestRepeatedUnderItsIdTakesTheWinningsOnce) {
    Player p = ReadyPlayer("9000000012", "FFFFF6666F");
    Give(p, Bucket::Main, 5000 * R, "DEPOSIT");  // no net winnings: no tax in the way
    Give(p, Bucket::Win, 1000 * R, "WINNINGS");
    // Like Withdraw, but with a request id, which is Json so that a number can be sent in place of
    // text.
    auto withdraw = [&](const Json& amount, const Json& requestId, const std::string& to = "UPI") {
        return Post("payment/withdraw-money", {{"amount", amount}, {"to", to}, {"request_id", requestId}},
                    p.token);
    };
    auto debits = [&] {
        return Count("SELECT COUNT(*) FROM ledger WHERE user_id = ?1 AND reason = 'WITHDRAWAL'", p.id);
    };
    // This ties the id to 300 by UPI, and later requests under it are measured against that. The
    // one for BANK is refused for its id, not for the missing bank account, so the id is looked at
    // first.
    const Json first = withdraw(300, "a1b2c3d4-first");
    ASSERT_EQ(first["success"], true) << first.dump();
    EXPECT_EQ(withdraw(300, "a1b2c3d4-first"), first) << "answered as the first time";
    EXPECT_EQ(WinPaise(p), 700 * R);
    EXPECT_EQ(debits(), 1);

    // The same id for another withdrawal is a fault of the client: refused, nothing moves.
    for (const auto& [amount, to] : {std::pair{Json(200), "UPI"}, std::pair{Json(300), "BANK"}})
        EXPECT_EQ(withdraw(amount, "a1b2c3d4-first", to)["err_code"], "INVALID_REQUEST_ID") << amount;
    // In turn: a number instead of text, five characters, blanks, 65 characters, and a quote. None
    // of them may reach a debit, which the unchanged count confirms.
    for (const Json& bad : {Json(12345678), Json("short"), Json("has a blank"), Json(std::string(65, 'a')),
                            Json("quote'--12345")})
        EXPECT_EQ(withdraw(100, bad)["err_code"], "INVALID_REQUEST_ID") << bad.dump();
    EXPECT_EQ(debits(), 1);

    // Another id is another withdrawal; without an id every request is one, as before ids.
    EXPECT_EQ(withdraw(200, "a1b2c3d4-second")["success"], true);
    EXPECT_EQ(Withdraw(p, 100)["success"], true);
    EXPECT_EQ(Withdraw(p, 100)["success"], true);
    // One debit for each of the two ids and one for each request without an id make four. 1,000 -
    // 300 - 200 - 100 - 100 leaves 300, just what the next step asks for.
    EXPECT_EQ(debits(), 4);
    EXPECT_EQ(WinPaise(p), 300 * R);

    // Ten copies of one request at once: one debit, every copy told the same.
    std::vector<std::string> answers(10);
    std::vector<std::thread> threads;
    for (auto& out : answers)
        threads.emplace_back([&] {
            Json body{{"amount", 300}, {"to", "UPI"}, {"request_id", "a1b2c3d4-third"}};
            out = PostRaw("payment/withdraw-money", body.dump(), {{"Authorization", p.token}}).body;
        });
    for (auto& t : threads) t.join();
    // Whole bodies are compared, so each copy must carry the same withdrawal id and figures. As
    // the 300 left covers a single withdrawal, a copy treated as new would answer
    // INSUFFICIENT_WINNINGS and differ.
    for (const auto& body : answers) EXPECT_EQ(body, answers.front());
    EXPECT_EQ(Json::parse(answers.front())["success"], true) << answers.front();
    EXPECT_EQ(debits(), 5);
    EXPECT_EQ(WinPaise(p), 0);

    // With the winnings gone, the first request still reads as it did.
    EXPECT_EQ(withdraw(300, "a1b2c3d4-first"), first);
    // The five debits of 300, 200, 100, 100 and 300 add up to the 1,000 won, with nothing left;
    // the replays added no withdrawal.
    ExpectBooksBalance(p, 1000 * R);
}

}  // namespace
}  // namespace Kelmir::Server::Testing
