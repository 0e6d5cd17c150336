// The guessing attack on one-time codes, replayed at its full scale: 450 caller addresses asking
// for codes and guessing them for 8 minutes, on the service's clock stepped by the test so the
// run takes seconds. The REST service runs in-process with its production limits on a real
// loopback listener and a SQLite file, so the books can be audited afterwards.
// Codes come from a seeded source and the attacker guesses from another, so the outcome is the
// same on every run; what the test holds the service to is the bound on checked guesses, which
// is what makes a lucky guess unlikely with any codes.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "server/api/rest_service.h"
#include "server/net/http_listener.h"
#include "server/store/store.h"
#include "tests/reliability/books_audit.h"
#include "tests/server/support/loopback_http.h"

namespace Kelmir::Server::Testing {
namespace {

using nlohmann::json;

constexpr int Addresses = 450;
constexpr int64_t AttackMs = 8 * 60 * 1000;
constexpr int LoginsPerSecond = 10;  // 4,800 code requests in all, as the attack made
constexpr int KnownNumbers = 20;     // accounts whose numbers the attacker has

std::string Known(int i) {
    return std::to_string(9100000000LL + i);
}
const std::string RealPlayer = "9200000001";
const std::string MidSignIn = "9200000002";

class CodeGuessing : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::SetConsole(false);
        dir = std::filesystem::temp_directory_path() / ("code-guessing-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::string error;
        store = Store::Open((dir / "ludo.db").string(), &error);
        ASSERT_TRUE(store) << error;
        for (int i = 0; i < KnownNumbers; ++i) Seed(Known(i));
        Seed(RealPlayer);
        Seed(MidSignIn);

        listener = std::make_unique<HttpListener>(ListenerConfig{});
        ASSERT_TRUE(listener->Start(&error)) << error;
        RestConfig config;  // production: no outbox, the limits' defaults
        config.publicUrl = "http://127.0.0.1:" + std::to_string(listener->Port());
        config.dataDir = dir;
        config.otp.newCode = [this] {
            lastCode = std::to_string(10000 + codes() % 10000).substr(1);
            return lastCode;
        };
        config.otp.deliver = [](const std::string&, const std::string&) { return true; };  // the SMS gateway
        limits = config.otp;
        rest = std::make_unique<RestService>(*store, config, [this] { return now.load(); });
        listener->SetHandler([this](const HttpRequest& request) { return rest->Handle(request); });
        listener->RunInBackground();
    }
    void TearDown() override {
        if (listener) listener->Stop();
        std::filesystem::remove_all(dir);
    }
    void Seed(const std::string& mobile) {
        auto id = store->CreateUser(mobile, "ACTIVE", now);
        ASSERT_TRUE(id);
        ASSERT_TRUE(store->Credit(*id, Bucket::Main, 500 * 100, "DEPOSIT", "seed:" + mobile, now));
    }
    json Post(const std::string& op, const json& body, const std::string& from) {
        auto answer =
            LoopbackRequest(listener->Port(), "POST", "/api/v1/" + op, body.dump(), {}, 10000, from);
        json envelope = json::parse(answer.body, nullptr, false);
        return envelope.is_object() ? envelope : json::object();
    }
    bool SignsIn(const std::string& mobile, const std::string& code, const std::string& from) {
        return Post("auth/verify-otp", {{"mobile", mobile}, {"otp", code}}, from).value("success", false);
    }

    std::atomic<int64_t> now{1'700'000'000'000};
    std::filesystem::path dir;
    std::unique_ptr<Store> store;
    std::unique_ptr<HttpListener> listener;
    std::unique_ptr<RestService> rest;
    OtpConfig limits;
    std::mt19937 codes{20270104};
    std::string lastCode;  // the code the service sent last (the SMS a real player reads)
};

TEST_F(CodeGuessing, FourHundredFiftyAddressesForEightMinutesTakeNoAccount) {
    // One player asked for a code just before the attack began and enters it in the middle.
    ASSERT_TRUE(Post("auth/login", {{"mobile", MidSignIn}}, "127.0.0.8").value("success", false));

    std::mt19937 attacker(4511);
    std::uniform_int_distribution<int64_t> anyNumber(8'000'000'000, 8'999'999'999);
    std::uniform_int_distribution<int> anyCode(0, 9999);
    int codesSent = 0, checked = 0, taken = 0;
    std::map<std::string, int> checkedOnKnown;
    bool realPlayerIn = false, midSignInIn = false;
    const int steps = static_cast<int>(AttackMs / 1000 * LoginsPerSecond);
    for (int step = 0; step < steps; ++step) {
        now += 1000 / LoginsPerSecond;
        const int a = step % Addresses;
        const std::string from = "127.1." + std::to_string(a / 200) + "." + std::to_string(a % 200 + 1);
        const std::string target =
            step % 10 == 0 ? Known(step / 10 % KnownNumbers) : std::to_string(anyNumber(attacker));
        if (Post("auth/login", {{"mobile", target}}, from).value("success", false)) {
            ++codesSent;
            for (int guess = 0; guess < limits.maxAttempts; ++guess) {
                std::string code = std::to_string(10000 + anyCode(attacker)).substr(1);
                json answer = Post("auth/verify-otp", {{"mobile", target}, {"otp", code}}, from);
                if (answer.value("success", false)) ++taken;
                const std::string err = answer.value("err_code", "");
                if (err == "INVALID_OTP" || err == "OTP_ATTEMPTS_EXCEEDED") {
                    ++checked;
                    if (step % 10 == 0) ++checkedOnKnown[target];
                }
                if (err != "INVALID_OTP") break;
            }
        }
        if (step == steps / 5) {
            // Mid-sign-in, the player asks again: the flood does not hold a resend back.
            EXPECT_TRUE(Post("auth/login", {{"mobile", MidSignIn}}, "127.0.0.8").value("success", false));
        }
        if (step == steps / 4) midSignInIn = SignsIn(MidSignIn, lastCode, "127.0.0.8");
        if (step == steps / 2) {
            // A player whose number the attacker does not have signs in from home meanwhile.
            ASSERT_TRUE(Post("auth/login", {{"mobile", RealPlayer}}, "127.0.0.9").value("success", false));
            realPlayerIn = SignsIn(RealPlayer, lastCode, "127.0.0.9");
            // Someone new is asked to wait instead: numbers without an account are shed first.
            EXPECT_EQ(Post("auth/login", {{"mobile", "9300000002"}}, "127.0.0.11").value("err_code", ""),
                      "OTP_RATE_LIMITED");
        }
    }
    EXPECT_EQ(taken, 0);
    // The bound that holds whatever the codes: the service checked no more guesses than its budget,
    // so the chance of one lucky guess in the whole attack was at most 200 in 10,000 (without the
    // budget it checked over 13,000).
    EXPECT_LE(checked, limits.maxGuesses) << codesSent << " codes sent";
    // Each known number was asked from address after address, and still got one round of tries.
    for (const auto& [number, guesses] : checkedOnKnown) EXPECT_LE(guesses, limits.maxAttempts) << number;
    EXPECT_TRUE(midSignInIn) << "a number mid-sign-in was locked out";
    EXPECT_TRUE(realPlayerIn) << "a real player could not sign in during the attack";

    // Once the day of wrong guesses has passed, new numbers sign up again.
    now += limits.guessWindowMs;
    ASSERT_TRUE(Post("auth/login", {{"mobile", "9300000001"}}, "127.0.0.10").value("success", false));
    EXPECT_TRUE(SignsIn("9300000001", lastCode, "127.0.0.10"));

    listener->Stop();
    EXPECT_EQ(store->Db().QueryOne("SELECT COUNT(*) FROM users")->Int(0), KnownNumbers + 3)
        << "the attack made accounts";
    Books books = AuditBooks(dir / "ludo.db");
    EXPECT_TRUE(books.balanced) << books.problems;
}

}  // namespace
}  // namespace Kelmir::Server::Testing
