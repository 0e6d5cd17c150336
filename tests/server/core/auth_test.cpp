// Sign-in with one-time codes over real HTTP, and session token checks.
#include <gtest/gtest.h>

#include "common/digest.h"
#include "tests/server/core/rest_fixture.h"
#include "tests/support/core/log_recorder.h"

namespace Kelmir::Server::Testing {
namespace {

// Drives sign-in through the HTTP API. A number is posted to auth/login, its code is read from the
// development outbox, auth/verify-otp turns the code into a session token, and later calls present
// that token. Advance moves the service's clock, so expiry, lockout and rate limits are tested at
// their exact boundaries without waiting. Where an HTTP answer cannot show an effect, OnService
// looks into the store or the backend directly. The fixtures near the end switch development mode
// off in their constructors, which GoogleTest runs before SetUp.
constexpr const char* NewNumber = "9876543210";

using AuthTest = RestFixture;

// One code is taken through its whole life: absent, issued, tried wrongly once, used, gone. The
// wrong attempt comes before the right one on purpose: a single miss must not retire the code.
TEST_F(AuthTest, CodeFromTheOutboxSignsANewNumberIn) {
    EXPECT_EQ(OutboxCode(NewNumber), "") << "no code before one is requested";
    Json login = Post("auth/login", {{"mobile", NewNumber}});
    ASSERT_TRUE(login["success"].get<bool>()) << login.dump();
    std::string code = OutboxCode(NewNumber);
    ASSERT_EQ(code.size(), 4u);

    // Always differs from the real code: "0000" normally, "1111" when the code happens to be
    // "0000". A fixed guess would now and then be right and fail the test at random.
    std::string wrong = code == "0000" ? "1111" : "0000";
    Json refused = Post("auth/verify-otp", {{"mobile", NewNumber}, {"otp", wrong}});
    EXPECT_FALSE(refused["success"].get<bool>());
    EXPECT_EQ(refused["err_code"], "INVALID_OTP");

    Json verified = Post("auth/verify-otp", {{"mobile", NewNumber}, {"otp", code}, {"state", "Maharashtra"}});
    ASSERT_TRUE(verified["success"].get<bool>()) << verified.dump();
    const Json& data = verified["data"];
    EXPECT_EQ(data["mobile"], NewNumber);
    // A number seen for the first time gets an account in status CREATED; the account of
    // 9999999999 answers ACTIVE in SessionTokenChecks.
    EXPECT_EQ(data["status"], "CREATED");
    EXPECT_EQ(data["state_info"]["restricted"], false);
    EXPECT_TRUE(data["kyc"].is_object());
    std::string token = data["auth_token"];
    EXPECT_GE(token.size(), 32u);  // at least 128 bits
    // The token must lead back to the account that verify-otp described, not merely be accepted.
    EXPECT_EQ(Post("profile/details", Json::object(), token)["data"]["id"], data["id"]);
    EXPECT_EQ(OutboxCode(NewNumber), "") << "a used code leaves the outbox";
    // A used code does not sign in twice.
    EXPECT_EQ(Post("auth/verify-otp", {{"mobile", NewNumber}, {"otp", code}})["err_code"],
              "OTP_NOT_REQUESTED");

    // The store keeps the token's hash only.
    OnService([&] {
        // The rows must not be empty, or the loop below would pass without comparing anything.
        auto rows = store->Db().Query("SELECT token_hash FROM sessions");
        ASSERT_FALSE(rows.empty());
        for (const auto& row : rows) EXPECT_NE(row.Text(0), token);
        // Finding the user by the token's SHA-256 hex proves the row belongs to this token, so the
        // inequality above is not just a comparison with unrelated sessions.
        EXPECT_TRUE(store->SessionUser(Digest::Sha256Hex(token), now, Store::DefaultSessionLifetimeMs));
    });
}

// The clock moves exactly 300,000 ms, so the limit itself already counts as expired. The code
// leaves the outbox, yet verify-otp answers OTP_EXPIRED and not OTP_NOT_REQUESTED: the service
// still knows that a code was asked for.
TEST_F(AuthTest, CodeExpiresAfterFiveMinutes) {
    ASSERT_TRUE(Post("auth/login", {{"mobile", NewNumber}})["success"].get<bool>());
    std::string code = OutboxCode(NewNumber);
    Advance(5 * 60 * 1000);
    EXPECT_EQ(OutboxCode(NewNumber), "");
    EXPECT_EQ(Post("auth/verify-otp", {{"mobile", NewNumber}, {"otp", code}})["err_code"], "OTP_EXPIRED");
}

// The first two misses answer INVALID_OTP and the third OTP_ATTEMPTS_EXCEEDED, so the limit is
// reported on the attempt that reaches it, not on the one after.
TEST_F(AuthTest, ThirdWrongCodeRetiresTheCode) {
    ASSERT_TRUE(Post("auth/login", {{"mobile", NewNumber}})["success"].get<bool>());
    std::string code = OutboxCode(NewNumber);
    std::string wrong = code == "0000" ? "1111" : "0000";
    EXPECT_EQ(Post("auth/verify-otp", {{"mobile", NewNumber}, {"otp", wrong}})["err_code"], "INVALID_OTP");
    EXPECT_EQ(Post("auth/verify-otp", {{"mobile", NewNumber}, {"otp", wrong}})["err_code"], "INVALID_OTP");
    EXPECT_EQ(Post("auth/verify-otp", {{"mobile", NewNumber}, {"otp", wrong}})["err_code"],
              "OTP_ATTEMPTS_EXCEEDED");
    // Even the right code is no good now, and the number is locked out for a while.
    EXPECT_FALSE(Post("auth/verify-otp", {{"mobile", NewNumber}, {"otp", code}})["success"].get<bool>());
    // No time has passed since the first request, so the 30-second resend wait would apply here
    // too; the lockout has to be the reason given.
    Json locked = Post("auth/login", {{"mobile", NewNumber}});
    EXPECT_EQ(locked["err_code"], "OTP_LOCKED");
    EXPECT_NE(locked["msg"].get<std::string>().find("15 minutes"), std::string::npos) << locked["msg"];
    // Exactly the 15 minutes the message names: the lock is over at its limit, not one tick later.
    Advance(15 * 60 * 1000);
    EXPECT_TRUE(Post("auth/login", {{"mobile", NewNumber}})["success"].get<bool>());
}

// Two separate limits are checked: 30 seconds between codes, and five codes within an hour.
TEST_F(AuthTest, ResendIsRateLimited) {
    ASSERT_TRUE(Post("auth/login", {{"mobile", NewNumber}})["success"].get<bool>());
    // 29 of the 30 seconds have passed, which is why the refusal below speaks of 1 second left.
    Advance(29 * 1000);
    Json early = Post("auth/login", {{"mobile", NewNumber}});
    EXPECT_FALSE(early["success"].get<bool>());
    EXPECT_EQ(early["err_code"], "OTP_RATE_LIMITED");
    EXPECT_NE(early["msg"].get<std::string>().find("1 seconds"), std::string::npos) << early["msg"];
    // Now 30 seconds after the first code. The request refused at 29 seconds must not have
    // restarted the wait, or this one would be refused as well.
    Advance(1000);
    std::string first = OutboxCode(NewNumber);
    ASSERT_TRUE(Post("auth/login", {{"mobile", NewNumber}})["success"].get<bool>());
    EXPECT_EQ(OutboxCode(NewNumber).size(), 4u);
    // Five codes an hour at most, however long the user waits between them.
    for (int i = 0; i < 3; ++i) {
        // With the codes sent at 0 and 30 seconds, these at 60, 90 and 120 seconds make five. Each
        // keeps the 30-second distance, so only the hourly limit is being used up.
        Advance(30 * 1000);
        ASSERT_TRUE(Post("auth/login", {{"mobile", NewNumber}})["success"].get<bool>()) << i;
    }
    // The sixth request comes at 150 seconds, again 30 after the last code, so its refusal can
    // only come from the hourly limit.
    Advance(30 * 1000);
    EXPECT_EQ(Post("auth/login", {{"mobile", NewNumber}})["err_code"], "OTP_RATE_LIMITED");
    // An hour on, even the newest of the five codes, sent at 120 seconds, is more than an hour old
    // and no longer counts.
    Advance(60 * 60 * 1000);
    EXPECT_TRUE(Post("auth/login", {{"mobile", NewNumber}})["success"].get<bool>());
}

TEST_F(AuthTest, BadNumbersGetNoCode) {
    // One digit short, one digit too many, the right length with letters, and empty: length and
    // content are both checked.
    for (const char* mobile : {"987654321", "98765432101", "98765abcde", ""}) {
        Json answer = Post("auth/login", {{"mobile", mobile}});
        EXPECT_EQ(answer["err_code"], "INVALID_MOBILE") << mobile;
        EXPECT_EQ(answer["msg"], "Please enter a valid mobile number");
    }
}

TEST_F(AuthTest, SessionTokenChecks) {
    std::string token = SignIn("9999999999");
    // A second account supplies a token that was once valid and is then logged out, while the
    // first session stays open to show that the logout touched only its own.
    std::string other = SignIn("9999999998");
    ASSERT_FALSE(token.empty());
    ASSERT_TRUE(Post("auth/logout", Json::object(), other)["success"].get<bool>());
    struct Case {
        const char* what;
        std::string token;
    };
    // All three cases must give the same error, so the answer does not tell an unknown token from
    // an ended one.
    const Case cases[] = {{"missing", ""}, {"unknown", std::string(64, 'a')}, {"logged out", other}};
    for (const auto& c : cases) {
        for (const char* op :
             {"profile/details", "wallet/details", "menu/home", "game/start", "auth/validate-login"}) {
            // The same body goes to each operation; battle_id is there so that game/start has
            // nothing but the token to object to.
            Json answer = Post(op, {{"battle_id", "101"}}, c.token);
            EXPECT_FALSE(answer["success"].get<bool>()) << c.what << " " << op;
            EXPECT_EQ(answer["err_code"], "UNAUTHORIZED_ACCESS") << c.what << " " << op;
        }
    }
    EXPECT_TRUE(Post("wallet/details", Json::object(), token)["success"].get<bool>());

    // A stored login is exchanged for a fresh token; the old one stops working.
    Json validated = Post("auth/validate-login", {{"state", "Karnataka"}}, token);
    ASSERT_TRUE(validated["success"].get<bool>());
    std::string fresh = validated["data"]["auth_token"];
    EXPECT_NE(fresh, token);
    EXPECT_EQ(validated["data"]["status"], "ACTIVE");
    EXPECT_EQ(validated["data"]["state"], "Karnataka");
    EXPECT_EQ(Post("profile/details", Json::object(), token)["err_code"], "UNAUTHORIZED_ACCESS");
    EXPECT_TRUE(Post("profile/details", Json::object(), fresh)["success"].get<bool>());
    // The lobby asks the backend with the same tokens.
    OnService([&] {
        // UserForSessionToken is asked directly, so the exchange must hold behind the HTTP layer
        // too.
        EXPECT_TRUE(backend->UserForSessionToken(fresh));
        EXPECT_FALSE(backend->UserForSessionToken(token));
    });
}

// A session ends after a stretch without use, however old the token; using it moves the end on.
TEST_F(AuthTest, SessionsEndAfterTheirLifetimeWithoutUse) {
    const int64_t lifetime = config.sessionLifetimeMs;
    std::string token = SignIn("9999999999");
    for (int i = 0; i < 3; ++i) {  // three lifetimes in all, but never one without a call
        // Each step stops one minute short of the lifetime. Were the end counted from sign-in, the
        // second round, at twice the lifetime less two minutes, would already be refused.
        Advance(lifetime - 60'000);
        EXPECT_TRUE(Post("profile/details", Json::object(), token)["success"].get<bool>()) << i;
    }
    // A full lifetime since the last call, to the millisecond: the limit itself ends the session.
    Advance(lifetime);
    EXPECT_EQ(Post("profile/details", Json::object(), token)["err_code"], "UNAUTHORIZED_ACCESS");
    // The clock goes back to the moment of the last accepted call, where the age alone would pass.
    // The refusal must therefore come from a remembered end, not from a new calculation.
    Advance(-lifetime);
    EXPECT_EQ(Post("profile/details", Json::object(), token)["err_code"], "UNAUTHORIZED_ACCESS")
        << "an expired session stays ended";

    // A session from the year 2000 was never used since.
    const std::string ancient = "0123456789abcdef0123456789abcdef";
    const int64_t other = UserId(SignIn("9999999998"));
    // CreateSession takes the hash, so the session is written with the digest of a known text, and
    // that text can then be presented as the token.
    OnService([&] { store->CreateSession(other, Digest::Sha256Hex(ancient), 946'684'800'000); });
    EXPECT_EQ(Post("profile/details", Json::object(), ancient)["err_code"], "UNAUTHORIZED_ACCESS");
    OnService([&] { EXPECT_FALSE(backend->UserForSessionToken(ancient)) << "the lobby asks the same"; });
}

// Start data fetched before a logout buys no seat after it.
TEST_F(AuthTest, LogoutEndsTheUsersUnusedGameTokens) {
    std::string token = SignIn("9999999999");
    const int64_t id = UserId(token);
    std::string gameToken = Post("game/start", {{"battle_id", "104"}}, token)["data"]["token"];
    ASSERT_FALSE(gameToken.empty());
    ASSERT_TRUE(Post("auth/logout", Json::object(), token)["success"].get<bool>());
    // Redeems the token directly at the backend with the right user id, so the logout is the only
    // thing left to refuse it.
    OnService([&] { EXPECT_FALSE(backend->RedeemGameToken(gameToken, std::to_string(id))); });
    // The logout ended the first session, so the balance has to be read through a new one. It
    // shows that the refused token took no fee.
    std::string again = SignIn("9999999999");
    EXPECT_DOUBLE_EQ(Post("wallet/details", Json::object(), again)["data"]["total_balance"].get<double>(),
                     1150.0);
}

// Battle 102 is paid and 101 is free. The same session tries both, so the restriction is shown to
// depend on the game and not to shut the account out.
TEST_F(AuthTest, RestrictedRegionIsToldAndRefusedPaidPlay) {
    std::string token = SignIn("9999999999");
    Json validated = Post("auth/validate-login", {{"state", "Assam"}}, token);
    ASSERT_TRUE(validated["success"].get<bool>());
    EXPECT_EQ(validated["data"]["state_info"]["restricted"], true);
    EXPECT_EQ(validated["data"]["enable_rmg"], false);
    std::string fresh = validated["data"]["auth_token"];
    EXPECT_EQ(Post("game/start", {{"battle_id", "102"}}, fresh)["err_code"], "LOCATION_RESTRICTED");
    EXPECT_TRUE(Post("game/start", {{"battle_id", "101"}}, fresh)["success"].get<bool>())
        << "free play stays open";
}

// The region attack: signed in as a restricted state, the stored login renewed as another.
TEST_F(AuthTest, LeavingARestrictedRegionWithinASessionWaitsForTheNextSignIn) {
    // Must exist before the calls below, as the warning checked later is written while the stored
    // login is renewed.
    Kelmir::Testing::LogRecorder log;
    // Goes through the whole code exchange because the reported state belongs to verify-otp. It
    // uses EXPECT, since ASSERT returns void and cannot stand in a lambda that returns a value.
    // The second sign-in below follows without an Advance, so it relies on a used code not holding
    // back the next request.
    auto signIn = [&](const std::string& state) {
        EXPECT_TRUE(Post("auth/login", {{"mobile", "9999999999"}})["success"].get<bool>());
        return Post("auth/verify-otp",
                    {{"mobile", "9999999999"}, {"otp", OutboxCode("9999999999")}, {"state", state}})["data"];
    };
    // Asks two independent places, starting a paid battle and the wallet's can_deposit, and fails
    // if they disagree: a region closed for play but open for deposits, or the reverse, is an
    // error in itself.
    auto paidGamesOpen = [&](const std::string& token) {
        const bool battle = Post("game/start", {{"battle_id", "102"}}, token)["success"].get<bool>();
        const bool deposit = Post("wallet/details", Json::object(), token)["data"]["can_deposit"].get<bool>();
        EXPECT_EQ(battle, deposit);
        return battle && deposit;
    };
    Json assam = signIn("Assam");
    EXPECT_EQ(assam["state_info"]["restricted"], true);
    std::string token = assam["auth_token"];
    EXPECT_FALSE(paidGamesOpen(token));

    Json moved = Post("auth/validate-login",
                      {{"state", "Karnataka"}, {"latitude", 12.97}, {"longitude", 77.59}}, token)["data"];
    // Each renewal ends the token it was given, so the variable must follow the newest one; with
    // the old token the checks below would fail for want of a session.
    token = moved["auth_token"];
    // The answer describes the region in force, not the one just reported: Karnataka was sent,
    // Assam comes back.
    EXPECT_EQ(moved["state_info"]["restricted"], true) << moved.dump();
    EXPECT_EQ(moved["state_info"]["state"], "Assam");
    EXPECT_EQ(moved["enable_rmg"], false);
    EXPECT_FALSE(paidGamesOpen(token)) << "one call later, still closed";
    EXPECT_EQ(Post("game/start", {{"battle_id", "102"}}, token)["msg"],
              "Paid games are not available in your state");
    EXPECT_EQ(Post("payment/add-money", {{"amount", 500}}, token)["err_code"], "DEPOSIT_NOT_ALLOWED");
    EXPECT_TRUE(Post("game/start", {{"battle_id", "101"}}, token)["success"].get<bool>())
        << "free play stays";
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Warning, "reported \"Karnataka\" within a session in \"Assam\""))
        << log.Dump();
    // A stored login renewed again carries the region on, as does a report without a location.
    token = Post("auth/validate-login", {{"state", ""}}, token)["data"]["auth_token"];
    // This token is two renewals away from the sign-in, so the region must pass from session to
    // session and not only to the first successor.
    EXPECT_FALSE(paidGamesOpen(token));

    // The next sign-in takes the state it reports; within it, a move into a restricted state is
    // taken at once.
    Json karnataka = signIn("Karnataka");
    EXPECT_EQ(karnataka["state_info"]["restricted"], false);
    token = karnataka["auth_token"];
    EXPECT_TRUE(paidGamesOpen(token));
    token = Post("auth/validate-login", {{"state", "Maharashtra"}}, token)["data"]["auth_token"];
    EXPECT_EQ(Post("profile/details", Json::object(), token)["data"]["state"], "Karnataka")
        << "another open state within the session is not taken either";
    Json back = Post("auth/validate-login", {{"state", "Nagaland"}}, token)["data"];
    EXPECT_EQ(back["state_info"]["restricted"], true);
    EXPECT_FALSE(paidGamesOpen(back["auth_token"]));
}

// A new number whose device gives no location: no region, so no paid play, until one is known.
TEST_F(AuthTest, AnUnknownRegionIsRestrictedForPaidGames) {
    // Neither this sign-in nor the account has a region yet: the number is new and verify-otp
    // below is sent without a state.
    ASSERT_TRUE(Post("auth/login", {{"mobile", NewNumber}})["success"].get<bool>());
    Json signedIn = Post("auth/verify-otp", {{"mobile", NewNumber}, {"otp", OutboxCode(NewNumber)}})["data"];
    EXPECT_EQ(signedIn["state_info"]["restricted"], true);
    // This text ends with a full stop, while the err_code answers carry the same sentence without
    // one; both are compared exactly.
    EXPECT_EQ(signedIn["state_info"]["msg"], "Paid games are not available in your state.");
    EXPECT_EQ(signedIn["enable_rmg"], false);
    std::string token = signedIn["auth_token"];
    const int64_t id = UserId(token);
    OnService([&] {
        // Completes the profile and, with the credit below, fills the wallet, so that the missing
        // region is the only reason left for refusing battle 102.
        store->UpdateProfile(id, std::string("newcomer"), std::string("New Comer"), std::nullopt,
                             std::nullopt, std::string("ACTIVE"));
        // The amount is in paise, so ₹100. It is enough for the battle, as the same start succeeds
        // below once the region is known.
        store->Credit(id, Bucket::Main, 10000, "DEPOSIT", "test", now);
    });
    Json refused = Post("game/start", {{"battle_id", "102"}}, token);
    EXPECT_EQ(refused["err_code"], "LOCATION_RESTRICTED");
    EXPECT_EQ(refused["msg"], "Paid games are not available in your state");
    EXPECT_EQ(Post("payment/add-money", {{"amount", 500}}, token)["err_code"], "DEPOSIT_NOT_ALLOWED");
    EXPECT_TRUE(Post("game/start", {{"battle_id", "101"}}, token)["success"].get<bool>())
        << "free play stays";

    // The location comes: the session's first region is taken.
    token = Post("auth/validate-login", {{"state", "Karnataka"}}, token)["data"]["auth_token"];
    // Same account, balance and battle as in the refusal above; only the region has changed.
    EXPECT_TRUE(Post("game/start", {{"battle_id", "102"}}, token)["success"].get<bool>());
    // Signed in again without a location, the account's last region is kept.
    ASSERT_TRUE(Post("auth/login", {{"mobile", NewNumber}})["success"].get<bool>());
    Json again = Post("auth/verify-otp", {{"mobile", NewNumber}, {"otp", OutboxCode(NewNumber)}})["data"];
    EXPECT_EQ(again["state_info"]["restricted"], false);
    EXPECT_EQ(again["state_info"]["state"], "Karnataka");
}

TEST_F(AuthTest, ValidateLocationTellsWhetherPaidPlayIsOpenAndChangesNothing) {
    struct Case {
        Json body;
        bool success;
        std::string errCode, state;
        bool restricted;
    };
    // " assam " shows that the state is trimmed and matched without regard to case, but returned
    // in the spelling sent. Blank text counts as missing and gives LOCATION_REQUIRED, while
    // overlong text or a value that is not text gives BAD_REQUEST.
    const Case cases[] = {
        {{{"state", "Karnataka"}}, true, "", "Karnataka", false},
        {{{"state", " assam "}}, true, "", "assam", true},
        {{{"state", "Assam"}, {"udid", "x"}}, true, "", "Assam", true},
        {Json::object(), false, "LOCATION_REQUIRED", "", false},
        {{{"state", "   "}}, false, "LOCATION_REQUIRED", "", false},
        {{{"state", std::string(500, 'A')}}, false, "BAD_REQUEST", "", false},
        {{{"state", Json::array({"Assam"})}}, false, "BAD_REQUEST", "", false},
    };
    for (const auto& c : cases) {
        // Sent without a token: the question can be asked before signing in.
        Json answer = Post("auth/validate-location", c.body);
        ASSERT_EQ(answer["success"].get<bool>(), c.success) << c.body.dump() << " -> " << answer.dump();
        EXPECT_EQ(answer["err_code"], c.errCode) << c.body.dump();
        // A refusal is judged by its code alone, so the state and restricted values in those rows
        // are placeholders that are not compared.
        if (!c.success) continue;
        EXPECT_EQ(answer["data"]["state"], c.state);
        EXPECT_EQ(answer["data"]["restricted"], c.restricted);
        // The message is built from the trimmed state, for example "Paid games are not available
        // in assam.", and is empty where paid play is open.
        EXPECT_EQ(answer["data"]["msg"],
                  c.restricted ? "Paid games are not available in " + c.state + "." : "");
    }
    // Asked with a session, it still only answers: the account's region stays the signed-in one.
    std::string token = SignIn("9999999999");
    // Read beforehand and compared afterwards, so the test does not depend on which region SignIn
    // leaves on the account.
    const Json before = Post("profile/details", Json::object(), token)["data"]["state"];
    EXPECT_TRUE(Post("auth/validate-location", {{"state", "Assam"}}, token)["success"].get<bool>());
    EXPECT_EQ(Post("profile/details", Json::object(), token)["data"]["state"], before);
}

// Runs the service outside development mode with a delivery function in place of the outbox, so
// tests can see what would have been sent and make the sending fail.
class ProductionAuthTest : public RestFixture {
protected:
    ProductionAuthTest() {
        config.dev = false;
        // The SMS gateway stand-in: what it was given to send, and whether it could.
        config.otp.deliver = [this](const std::string& mobile, const std::string& code) {
            // Recorded before the result is returned, so a failed delivery shows up in the list as
            // well.
            sent.emplace_back(mobile, code);
            // Read at each call, so a test can switch the gateway off in its body, after the
            // fixture is set up.
            return gatewayUp;
        };
    }
    std::vector<std::pair<std::string, std::string>> sent;
    bool gatewayUp = true;
};

TEST_F(ProductionAuthTest, OutboxIsClosedOutsideDevelopment) {
    ASSERT_TRUE(Post("auth/login", {{"mobile", NewNumber}})["success"].get<bool>());
    // The outbox answers 404 although a code was just issued, so the status cannot merely mean
    // that there was none to show.
    EXPECT_EQ(LoopbackGet(port, "/dev/otp?mobile=" + std::string(NewNumber)).status, 404);
    // Exactly one delivery for one request: the code went out through the gateway, and only once.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, NewNumber);
}

// A code that cannot reach the player is no code "sent": the sign-in page says so instead.
TEST_F(ProductionAuthTest, WithoutAWorkingGatewayNoCodeIsSaidToBeSent) {
    gatewayUp = false;
    auto answer = Post("auth/login", {{"mobile", NewNumber}});
    EXPECT_FALSE(answer["success"].get<bool>());
    EXPECT_EQ(answer["err_code"], "OTP_UNAVAILABLE");
}

// Development mode is off and no delivery function is set here, unlike a gateway that exists but
// fails. Both must end in OTP_UNAVAILABLE.
class NoGatewayAuthTest : public RestFixture {
protected:
    NoGatewayAuthTest() { config.dev = false; }
};

TEST_F(NoGatewayAuthTest, WithoutAGatewaySignInSaysCodesCannotBeSent) {
    auto answer = Post("auth/login", {{"mobile", NewNumber}});
    EXPECT_FALSE(answer["success"].get<bool>());
    EXPECT_EQ(answer["err_code"], "OTP_UNAVAILABLE");
    EXPECT_EQ(answer["msg"], "Sign-in codes cannot be sent right now. Please try again later.");
}

}  // namespace
}  // namespace Kelmir::Server::Testing
