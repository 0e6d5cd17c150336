// Adding money: the amount rules of "payment/add-money", the stand-in checkout's pay and cancel
// (each settles once, a deposit is one ledger row), unknown and foreign orders, expiry, the daily
// limit, and the page's escaping. Real loopback HTTP against the service on an in-memory store.
#include <gtest/gtest.h>

#include "common/digest.h"
#include "server/api/secrets.h"
#include "server/store/session_region.h"
#include "tests/server/core/rest_fixture.h"

namespace Kelmir::Server::Testing {
namespace {

// Drives the add-money endpoint and the checkout pages over real HTTP, then checks the outcome in
// the store as well as in the replies. The usual path is AddMoney to open an order, PathOf to turn
// its answer into a checkout path, Form to post pay or cancel there, and Status, MainPaise and
// DepositRows to see what changed. Amounts go out in rupees while the store counts paise, so the
// seeded 1000 rupees read as 100000. Fixture constructors set the config and so run ahead of
// SetUp. The clock moves only through Advance, which the expiry and daily limit tests rely on.
class PaymentTest : public RestFixture {
protected:
    // The seeded player: 1000 rupees of deposit.
    void SetUp() override {
        // The base SetUp must come first, since signing in already needs the running service and
        // its seeded user.
        RestFixture::SetUp();
        token = SignIn("9999999999");
        userId = UserId(token);
    }
    // A null amount leaves the key out of the body altogether, which is how the missing amount is
    // tested. An empty who means the seeded player, so this helper cannot send a call without a
    // token.
    Json AddMoney(const Json& amount, const std::string& who = {}) {
        Json body = Json::object();
        if (!amount.is_null()) body["amount"] = amount;
        body["promo"] = "";
        return Post("payment/add-money", body, who.empty() ? token : who);
    }
    // The checkout address's path ("/checkout/cs_...").
    static std::string PathOf(const Json& order) {
        // Pass only an accepted order: a refusal has no checkout address to cut. The host is
        // dropped because the loopback helpers take the port and a path.
        std::string url = order["data"]["checkout_url"];
        return url.substr(url.find("/checkout/"));
    }
    // The order id goes into the form body unescaped, which holds for ids such as ORDER_12 and for
    // the empty string; an id with & or % in it would need encoding first.
    LoopbackResponse Form(const std::string& path, const std::string& orderId) {
        return LoopbackPost(port, path, "order_id=" + orderId,
                            {{"Content-Type", "application/x-www-form-urlencoded"}});
    }
    Json Status(const std::string& path) {
        auto response = LoopbackGet(port, path + "/status");
        // Parsing with exceptions off turns a body that is not JSON into a discarded value, so a
        // broken reply does not throw from here.
        return Json::parse(response.body, nullptr, false);
    }
    // The balance is read inside OnService and carried out in a local, the way these tests reach
    // the store while the service is up.
    int64_t MainPaise() {
        int64_t paise = 0;
        OnService([&] { paise = store->Wallet(userId).mainPaise; });
        return paise;
    }
    int64_t Count(const std::string& sql, int64_t id) {
        // Starting at -1 keeps a query that never ran from passing as a count of zero. The result
        // of QueryOne is used unchecked because a COUNT without GROUP BY gives a row even when
        // nothing matches, so pass only such queries.
        int64_t n = -1;
        OnService([&] { n = store->Db().QueryOne(sql, {id})->Int(0); });
        return n;
    }
    int64_t Orders() { return Count("SELECT COUNT(*) FROM payment_orders WHERE user_id = ?1", userId); }
    // The ledger refers to an order by its bare number, so order 12 is looked up as 'order:12' and
    // not by its public id ORDER_12.
    int64_t DepositRows(int64_t orderId) {
        return Count("SELECT COUNT(*) FROM ledger WHERE reason = 'DEPOSIT' AND ref = 'order:' || ?1",
                     orderId);
    }

    std::string token;
    int64_t userId = 0;
};

TEST_F(PaymentTest, AmountRulesOpenAnOrderOnlyForAValidAmount) {
    // The amount is a Json value so that one table can hold numbers, strings, a boolean, an array
    // and a missing amount. 100.1 has no exact binary form and must still be stored as 10010
    // paise, while 100.001 is refused and not rounded.
    struct Case {
        Json amount;
        int64_t paise;       // 0: refused
        const char* reason;  // part of the refusal's msg
    } cases[] = {
        {500, 50000, ""},
        {250.5, 25050, ""},
        {100, 10000, ""},
        {100.1, 10010, ""},
        {"300.50", 30050, ""},
        {10000, 1000000, ""},
        {nullptr, 0, "Enter the amount"},
        {"abc", 0, "as a number"},
        {"1,000", 0, "as a number"},
        {true, 0, "as a number"},
        {Json::array({500}), 0, "as a number"},
        {-5, 0, "more than zero"},
        {0, 0, "more than zero"},
        {"0.00", 0, "more than zero"},
        {99.99, 0,
         "minimum amount to add is \xE2\x82\xB9"
         "100"},
        {100.001, 0, "at most two decimals"},
        {10000.01, 0,
         "at most \xE2\x82\xB9"
         "10000"},
        {1e300, 0, "too large"},
    };
    // Counts the accepted cases so far, to be compared with the order rows after each case.
    int64_t opened = 0;
    for (const auto& c : cases) {
        Json answer = AddMoney(c.amount);
        if (c.paise > 0) {
            ASSERT_TRUE(answer["success"].get<bool>()) << c.amount.dump() << ": " << answer.dump();
            ++opened;
            const Json& data = answer["data"];
            EXPECT_EQ(data["order_id"], "ORDER_" + std::to_string(data["id"].get<int64_t>()));
            // rfind with position 0 tests only the start of the string, so this checks that the
            // address begins with the configured public address.
            EXPECT_EQ(data["checkout_url"].get<std::string>().rfind(config.publicUrl + "/checkout/cs_", 0),
                      0u);
            int64_t paise = 0;
            // The amount is read from the order row because that is what a payment will credit;
            // 250.5 rupees must be stored there as 25050.
            OnService([&] {
                paise = store->Db()
                            .QueryOne("SELECT amount_paise FROM payment_orders WHERE id = ?1",
                                      {data["id"].get<int64_t>()})
                            ->Int(0);
            });
            EXPECT_EQ(paise, c.paise) << c.amount.dump();
        } else {
            EXPECT_FALSE(answer["success"].get<bool>()) << c.amount.dump();
            EXPECT_EQ(answer["err_code"], "INVALID_AMOUNT") << c.amount.dump();
            EXPECT_NE(answer["msg"].get<std::string>().find(c.reason), std::string::npos)
                << c.amount.dump() << ": " << answer["msg"];
        }
        // Checked after every case, so a refusal that still leaves a row, or an accepted amount
        // that opens two, fails at the amount that caused it.
        EXPECT_EQ(Orders(), opened) << c.amount.dump();
    }
    EXPECT_EQ(MainPaise(), 100000) << "opening orders moves no money";
}

TEST_F(PaymentTest, PayingCreditsOnceWithOneLedgerRow) {
    Json order = AddMoney(500);
    const std::string path = PathOf(order);
    const std::string orderId = order["data"]["order_id"];
    const int64_t id = order["data"]["id"];

    auto page = LoopbackGet(port, path);
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
    // The literal is split because a hex escape takes in every hex digit after it, and would
    // otherwise swallow the 500.
    EXPECT_NE(page.body.find("\xE2\x82\xB9"
                             "500"),
              std::string::npos);
    EXPECT_NE(page.body.find("action=\"" + path + "/pay\""), std::string::npos) << "works as a plain form";
    EXPECT_EQ(Status(path)["data"]["txStatus"], "PENDING");

    auto paid = Form(path + "/pay", orderId);
    EXPECT_EQ(paid.status, 200);
    EXPECT_NE(paid.body.find("Payment successful"), std::string::npos);
    // 100000 paise from the seed plus 50000 from this order.
    EXPECT_EQ(MainPaise(), 150000);
    EXPECT_EQ(DepositRows(id), 1);
    // The notification is keyed by the public id, 'deposit:ORDER_12', unlike the ledger row's
    // 'order:12'. It is a lambda so that the same count can be taken again after the repeated
    // posts.
    const auto notices = [&] {
        return Count("SELECT COUNT(*) FROM notifications WHERE event_ref = 'deposit:ORDER_' || ?1", id);
    };
    EXPECT_EQ(notices(), 1) << "the deposit's notification comes with it";

    // A second pay, a cancel afterwards and a reload change nothing.
    auto again = Form(path + "/pay", orderId);
    EXPECT_EQ(again.status, 409);
    EXPECT_NE(again.body.find("already paid"), std::string::npos);
    EXPECT_EQ(Form(path + "/cancel", orderId).status, 409);
    EXPECT_EQ(MainPaise(), 150000);
    EXPECT_EQ(DepositRows(id), 1);
    EXPECT_EQ(notices(), 1);

    Json status = Status(path);
    EXPECT_EQ(status["data"]["status"], "PAID");
    EXPECT_EQ(status["data"]["txStatus"], "SUCCESS");
    Json wallet = Post("wallet/details", Json::object(), token)["data"];
    EXPECT_DOUBLE_EQ(wallet["main_balance"].get<double>(), 1500.0);
    // The seeded 1000 rupees count as a deposit too, so the total is 1500 and not 500.
    EXPECT_DOUBLE_EQ(wallet["total_deposits"].get<double>(), 1000.0 + 500.0);
    // The wallet balance and the sum of the ledger's main bucket must agree to the paisa, so a
    // credit that skipped the ledger would show here.
    OnService([&] { EXPECT_EQ(store->LedgerSum(userId, Bucket::Main), store->Wallet(userId).mainPaise); });
}

TEST_F(PaymentTest, CancellingLeavesTheBalanceAndTheOrderCannotBePaidAfterwards) {
    Json order = AddMoney(250.5);
    const std::string path = PathOf(order);
    const std::string orderId = order["data"]["order_id"];
    auto cancelled = Form(path + "/cancel", orderId);
    EXPECT_EQ(cancelled.status, 200);
    EXPECT_NE(cancelled.body.find("Payment cancelled"), std::string::npos);
    // Cancelling is final: a later pay gets the conflict answer, and the checks below show that it
    // left neither money nor a ledger row.
    EXPECT_EQ(Form(path + "/pay", orderId).status, 409);
    EXPECT_EQ(MainPaise(), 100000);
    EXPECT_EQ(DepositRows(order["data"]["id"]), 0);
    EXPECT_EQ(Status(path)["data"]["txStatus"], "CANCELLED");
}

TEST_F(PaymentTest, UnknownOrForeignOrdersShowAnErrorAndCreditNothing) {
    std::string bob = SignIn("9999999998");
    Json mine = AddMoney(500);
    // Bob's order is open and valid in itself, so the refusal below can only come from its id not
    // matching the checkout it is posted to.
    Json theirs = AddMoney(700, bob);
    const std::string path = PathOf(mine);

    // Bob's order id posted to this checkout, and nothing at all.
    auto foreign = Form(path + "/pay", theirs["data"]["order_id"]);
    EXPECT_EQ(foreign.status, 400);
    EXPECT_NE(foreign.body.find("does not belong"), std::string::npos);
    EXPECT_EQ(Form(path + "/pay", "").status, 400);

    const std::string unknown = "/checkout/cs_" + std::string(32, 'a');
    for (const std::string& target :
         {unknown, unknown + "/pay", std::string("/checkout/1"), std::string("/checkout/ORDER_1/pay"),
          std::string("/checkout/../health")}) {
        // Targets with /pay are posted with a real order id, the others fetched. The body is
        // checked along with the 404 so that it is the checkout's own page that answers, also for
        // the path with dots in it, which must not end up at /health.
        auto page = target.find("/pay") != std::string::npos ? Form(target, mine["data"]["order_id"])
                                                             : LoopbackGet(port, target);
        EXPECT_EQ(page.status, 404) << target;
        EXPECT_NE(page.body.find("not valid"), std::string::npos) << target << ": " << page.body;
    }
    EXPECT_EQ(LoopbackGet(port, unknown + "/status").status, 404);
    EXPECT_EQ(MainPaise(), 100000);
    EXPECT_EQ(Status(path)["data"]["status"], "PENDING");
}

TEST_F(PaymentTest, AnOrderLeftOpenExpires) {
    Json order = AddMoney(500);
    const std::string path = PathOf(order);
    // Exactly thirty minutes is already enough for an order to expire. No sweep is called before
    // the status is read, so asking for the status has to notice the expiry by itself.
    Advance(30 * 60 * 1000);
    Json status = Status(path);
    EXPECT_EQ(status["data"]["status"], "EXPIRED");
    EXPECT_EQ(status["data"]["txStatus"], "FAILED");
    auto late = Form(path + "/pay", order["data"]["order_id"]);
    EXPECT_EQ(late.status, 409);
    EXPECT_NE(late.body.find("expired"), std::string::npos);
    EXPECT_EQ(MainPaise(), 100000);

    // The periodic sweep marks orders nobody looks at any more.
    AddMoney(300);
    Advance(31 * 60 * 1000);
    int swept = 0;
    OnService([&] { swept = rest->Payments().ExpireOrders(); });
    // The first order had expired before the sweep and is not counted again, so only the one for
    // 300 is left to mark.
    EXPECT_EQ(swept, 1);
}

TEST_F(PaymentTest, TheCheckoutPageEscapesWhatItShows) {
    OnService([&] {
        // The name is written straight to the store, past the rules of the profile form, so the
        // page has to cope with it unaided. It holds all five characters that matter in HTML text
        // and attributes.
        store->UpdateProfile(userId, std::nullopt, std::string("<script>alert('x')</script> & \"co\""),
                             std::nullopt, std::nullopt, std::nullopt);
    });
    auto page = LoopbackGet(port, PathOf(AddMoney(500)));
    EXPECT_EQ(page.body.find("<script>alert"), std::string::npos);
    EXPECT_NE(page.body.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;co&quot;"),
              std::string::npos);
}

// Lowers the daily limit to 100000 paise, or 1000 rupees, so that two or three orders are enough
// to reach it.
class PaymentLimitTest : public PaymentTest {
protected:
    PaymentLimitTest() { config.payments.dailyLimitPaise = 1000 * 100; }
};

TEST_F(PaymentLimitTest, TheDailyLimitCountsPaidAndOpenOrdersOfTheLastDay) {
    Json first = AddMoney(600);
    ASSERT_TRUE(first["success"].get<bool>());
    // The open order of 600 already counts, which leaves 400, so 500 is refused although nothing
    // has been paid yet.
    Json over = AddMoney(500);
    EXPECT_EQ(over["err_code"], "DAILY_LIMIT");
    EXPECT_NE(over["msg"].get<std::string>().find("\xE2\x82\xB9"
                                                  "400 is left"),
              std::string::npos)
        << over;
    // A cancelled order frees its share; a paid one keeps it.
    Form(PathOf(first) + "/cancel", first["data"]["order_id"]);
    // Fits only because the cancelled 600 no longer counts. Once the 900 is paid, another 200
    // would make 1100 and is refused.
    Json second = AddMoney(900);
    ASSERT_TRUE(second["success"].get<bool>());
    Form(PathOf(second) + "/pay", second["data"]["order_id"]);
    EXPECT_EQ(AddMoney(200)["err_code"], "DAILY_LIMIT");
    // One millisecond past the day, so the paid 900 has left the window. The next order takes the
    // whole 1000, which shows that the limit itself is still allowed.
    Advance(24 * 60 * 60 * 1000 + 1);
    EXPECT_TRUE(AddMoney(1000)["success"].get<bool>());
}

// Builds on RestFixture and not on PaymentTest, whose SetUp signs in; here the session is written
// straight to the store with a region of the test's choosing.
class PaymentOffTest : public RestFixture {
protected:
    PaymentOffTest() {
        config.dev = false;
        config.restrictedStates = {"Assam"};
    }
    // A session signed in where paid games are open.
    std::string Session(int64_t user) {
        std::string token = Secrets::RandomHex(32);
        OnService([&] {
            // The store gets only the token's SHA-256 digest, and the region record must use the
            // same digest to belong to this session. The plain token goes back to the caller for
            // the Authorization header.
            store->CreateSession(user, Digest::Sha256Hex(token), now);
            Regions().SignedIn(user, Digest::Sha256Hex(token), {"Karnataka"}, now);
        });
        return token;
    }
    // A new object on each call is enough because what it records is kept in the database. The
    // predicate has to name the same state as restrictedStates in the constructor.
    SessionRegion Regions() {
        return SessionRegion(store->Db(), [](const std::string& state) { return state == "Assam"; });
    }
};

TEST_F(PaymentOffTest, WithoutAGatewayOrInARestrictedStateNoOrderOpens) {
    int64_t user = 0;
    OnService([&] { user = store->FindUserByMobile("9999999999")->id; });
    const std::string token = Session(user);
    // The session is in Karnataka at this point, so the refusal comes from having no checkout and
    // not from the state.
    Json refused = Post("payment/add-money", {{"amount", 500}}, token);
    EXPECT_EQ(refused["err_code"], "PAYMENT_UNAVAILABLE");
    EXPECT_EQ(LoopbackGet(port, "/checkout/cs_" + std::string(32, 'a')).status, 404);

    OnService([&] { Regions().Reported(user, Digest::Sha256Hex(token), {"Assam"}, now); });
    config.payments.standInCheckout = true;
    // The service is built again with the checkout switched on, over the same store, so the
    // session and its reported state still hold. With payments available, the state is the only
    // reason left to refuse.
    rest = std::make_unique<RestService>(*store, config, [this] { return now.load(); });
    EXPECT_EQ(Post("payment/add-money", {{"amount", 500}}, token)["err_code"], "DEPOSIT_NOT_ALLOWED");
    EXPECT_EQ(Post("payment/add-money", {{"amount", 500}})["err_code"], "UNAUTHORIZED_ACCESS");
}

}  // namespace
}  // namespace Kelmir::Server::Testing
