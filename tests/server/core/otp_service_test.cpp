// One-time code limits over a clock the test steps: per number over a sliding hour, per caller
// address, for the whole service, wrong tries and lock-outs per number, the service's guess
// budget, and the tables shrinking back once nothing is left to guard.
#include "server/api/otp_service.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace Kelmir::Server {
namespace {

class OtpLimits : public ::testing::Test {
protected:
    OtpService& Service() {
        if (!service) service = std::make_unique<OtpService>([this] { return now; }, config);
        return *service;
    }
    bool Sent(const std::string& mobile, const std::string& address = "203.0.113.7") {
        return Service().Issue(mobile, address).status == OtpIssueStatus::Sent;
    }
    static std::string Number(int i) { return std::to_string(9000000000LL + i); }

    int64_t now = 1'700'000'000'000;
    OtpConfig config;
    std::unique_ptr<OtpService> service;
};

// Asking every 30 seconds for two hours: no hour, wherever it starts, holds more than five codes
// (a fixed hour let ten through around its edge).
TEST_F(OtpLimits, NoHourHoldsMoreThanTheNumbersLimit) {
    std::vector<int64_t> sent;
    for (int step = 0; step <= 240; ++step, now += 30'000)
        if (Sent("9876543210", "198.51.100." + std::to_string(step % 200))) sent.push_back(now);
    ASSERT_GE(sent.size(), 5u);
    for (size_t i = 0; i < sent.size(); ++i) {
        size_t inHour = 0;
        for (size_t j = i; j < sent.size() && sent[j] - sent[i] < config.sendWindowMs; ++j) ++inHour;
        EXPECT_LE(inHour, 5u) << "from the send at +" << (sent[i] - sent[0]) / 1000 << " s";
    }
    EXPECT_GE(sent.size(), 10u) << "the limit still lets a patient user in every hour";
}

TEST_F(OtpLimits, OneAddressGetsCodesForOnlyAFewNumbers) {
    for (int i = 0; i < config.maxSendsPerAddress; ++i) EXPECT_TRUE(Sent(Number(i))) << i;
    auto refused = Service().Issue(Number(999), "203.0.113.7");
    EXPECT_EQ(refused.status, OtpIssueStatus::TooMany);
    EXPECT_GT(refused.retryAfterMs, 0);
    EXPECT_TRUE(Sent(Number(999), "203.0.113.8")) << "another address is not held back";
    now += config.addressWindowMs;
    EXPECT_TRUE(Sent(Number(1000))) << "the address's window slid on";
}

// The service's send rate sheds numbers without an account at half of it, accounts at all of
// it, and never a number mid-sign-in: one host cannot lock every sign-in out.
TEST_F(OtpLimits, TheServiceRateShedsNewNumbersFirstAndNeverOneMidSignIn) {
    config.maxSendsPerMinute = 6;
    auto issue = [&](int i, bool hasAccount) {
        return Service().Issue(Number(i), "198.51.100." + std::to_string(i), hasAccount).status;
    };
    for (int i = 0; i < 3; ++i) EXPECT_EQ(issue(i, false), OtpIssueStatus::Sent) << i;
    EXPECT_EQ(issue(3, false), OtpIssueStatus::Busy);
    for (int i = 10; i < 13; ++i) EXPECT_EQ(issue(i, true), OtpIssueStatus::Sent) << i;
    EXPECT_EQ(issue(13, true), OtpIssueStatus::Busy);
    now += 30'000;
    EXPECT_EQ(issue(0, false), OtpIssueStatus::Sent) << "a resend mid-sign-in";
    now += 30'000;
    EXPECT_EQ(issue(3, false), OtpIssueStatus::Sent) << "the minute slid on";
}

// The wrong tries of a number count across its codes and its callers: a resend or another address
// brings no fresh ones. Each lock-out doubles, up to the cap; a sign-in starts the ladder again.
TEST_F(OtpLimits, WrongTriesLockTheNumberOutForLongerEachTime) {
    config.outbox = true;
    config.maxLockoutMs = 60 * 60 * 1000;
    const std::string number = "9876543210";
    auto code = [&] { return *Service().Outbox(number); };
    auto wrong = [&] { return code() == "0000" ? "1111" : "0000"; };
    int address = 0;
    auto send = [&] { return Service().Issue(number, "203.0.113." + std::to_string(++address)); };

    ASSERT_EQ(send().status, OtpIssueStatus::Sent);
    EXPECT_EQ(Service().Verify(number, wrong()), OtpCheck::Wrong);
    EXPECT_EQ(Service().Verify(number, wrong()), OtpCheck::Wrong);
    now += config.resendGapMs;
    ASSERT_EQ(send().status, OtpIssueStatus::Sent);
    EXPECT_EQ(Service().Verify(number, wrong()), OtpCheck::AttemptsExhausted) << "the resend's tries";
    for (int64_t lockMinutes : {15, 30, 60, 60}) {
        auto locked = send();
        EXPECT_EQ(locked.status, OtpIssueStatus::Locked);
        EXPECT_EQ(locked.retryAfterMs, lockMinutes * 60'000);
        now += locked.retryAfterMs;
        ASSERT_EQ(send().status, OtpIssueStatus::Sent) << "after " << lockMinutes << " minutes";
        for (int i = 0; i < config.maxAttempts; ++i) Service().Verify(number, wrong());
    }
    now += 60 * 60'000;
    ASSERT_EQ(send().status, OtpIssueStatus::Sent);
    EXPECT_EQ(Service().Verify(number, code()), OtpCheck::Accepted);
    ASSERT_EQ(send().status, OtpIssueStatus::Sent);
    for (int i = 0; i < config.maxAttempts; ++i) Service().Verify(number, wrong());
    EXPECT_EQ(send().retryAfterMs, 15 * 60'000) << "a sign-in starts the ladder again";
}

// The guesses the service stands to check (tries on live codes, wrong guesses of the day) hold
// back new sign-ins, numbers without an account first; a number mid-sign-in still resends and
// signs in. Codes that lapse give their tries back, wrong guesses stay counted for the day.
TEST_F(OtpLimits, TheGuessBudgetHoldsBackNewSignInsOnly) {
    config.outbox = true;
    config.maxGuesses = 30;
    auto issue = [&](int i, bool hasAccount) {
        return Service().Issue(Number(i), "198.51.100." + std::to_string(i), hasAccount).status;
    };
    for (int i = 0; i < 5; ++i) ASSERT_EQ(issue(i, false), OtpIssueStatus::Sent) << i;  // 15 tries held
    EXPECT_EQ(issue(5, false), OtpIssueStatus::Busy);
    for (int i = 10; i < 15; ++i) ASSERT_EQ(issue(i, true), OtpIssueStatus::Sent) << i;
    EXPECT_EQ(issue(15, true), OtpIssueStatus::Busy);
    now += config.resendGapMs;
    EXPECT_EQ(issue(0, false), OtpIssueStatus::Sent) << "a resend mid-sign-in";
    EXPECT_EQ(Service().Verify(Number(0), *Service().Outbox(Number(0))), OtpCheck::Accepted);
    EXPECT_EQ(issue(15, true), OtpIssueStatus::Sent) << "a sign-in gave its tries back";
    EXPECT_EQ(issue(5, false), OtpIssueStatus::Busy);

    now += config.ttlMs;  // every code lapses unused
    for (int i = 20; i < 25; ++i) ASSERT_EQ(issue(i, false), OtpIssueStatus::Sent) << i;
    for (int i = 20; i < 25; ++i)
        for (int t = 0; t < config.maxAttempts; ++t) Service().Verify(Number(i), "----");
    now += config.ttlMs;
    EXPECT_EQ(issue(25, false), OtpIssueStatus::Busy) << "15 wrong guesses fill the half";
    EXPECT_EQ(issue(26, true), OtpIssueStatus::Sent);
    now += config.guessWindowMs;
    EXPECT_EQ(issue(25, false), OtpIssueStatus::Sent) << "the day slid on";
}

// Three days of mixed traffic: sign-ins, typos, resends, lapsed codes and guessing, over many
// numbers and addresses. No 24 hours hold more wrong guesses than the budget, and once every code
// has lapsed and the day has passed, nothing is left held: the budget does not leak shut.
TEST_F(OtpLimits, NoDayHoldsMoreWrongGuessesThanTheBudgetAndNothingLeaks) {
    config.outbox = true;
    config.maxGuesses = 60;
    config.maxSendsPerAddress = 1'000'000;
    std::mt19937 random(7);
    std::vector<int64_t> wrongAt;
    const int64_t end = now + 3 * config.guessWindowMs;
    while (now < end) {
        now += random() % 60'000;
        const std::string number = Number(static_cast<int>(random() % 400));
        const bool hasAccount = random() % 2 == 0;
        Service().Issue(number, "198.51.100." + std::to_string(random() % 50), hasAccount);
        for (int t = static_cast<int>(random() % 4); t > 0; --t) {
            auto code = Service().Outbox(number);
            const bool right = code && random() % 3 == 0;
            OtpCheck check = Service().Verify(number, right ? *code : "----");
            if (check == OtpCheck::Wrong || check == OtpCheck::AttemptsExhausted) wrongAt.push_back(now);
            if (check != OtpCheck::Wrong) break;
        }
    }
    ASSERT_GT(wrongAt.size(), 100u) << "the budget was never put to the test";
    for (size_t i = 0, j = 0; i < wrongAt.size(); ++i) {
        while (wrongAt[i] - wrongAt[j] >= config.guessWindowMs) ++j;
        ASSERT_LE(i - j + 1, static_cast<size_t>(config.maxGuesses)) << "at +" << (wrongAt[i] - wrongAt[0]);
    }
    now += config.guessWindowMs;
    for (int i = 0; i < config.maxGuesses / 2 / config.maxAttempts; ++i)
        EXPECT_TRUE(Sent(Number(10'000 + i), "203.0.113.99")) << i;
}

// Every address of one IPv6 /64 counts as one caller; an IPv4-mapped address as its IPv4 one.
TEST_F(OtpLimits, AnIpv6CallerCountsByItsSlash64) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"2001:db8:1:2::a", "2001:db8:1:2:ffff:ffff:ffff:ffff", true},
        {"2001:db8:1:2::a", "2001:0db8:0001:0002:0:0:0:b%eth0", true},
        {"2001:db8:1:2::a", "2001:db8:1:3::a", false},
        {"::ffff:203.0.113.7", "203.0.113.7", true},
        {"203.0.113.7", "203.0.113.8", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OtpService::AddressKey(c.a) == OtpService::AddressKey(c.b), c.same) << c.a << " " << c.b;

    for (int i = 0; i < config.maxSendsPerAddress; ++i)
        ASSERT_TRUE(Sent(Number(i), "2001:db8:1:2::" + std::to_string(i + 1))) << i;
    EXPECT_FALSE(Sent(Number(100), "2001:db8:1:2:abcd::1"));
    EXPECT_TRUE(Sent(Number(100), "2001:db8:1:3::1"));
}

// A flood of distinct numbers from one address leaves state for the few it was allowed, and that
// too is gone once the windows have passed.
TEST_F(OtpLimits, RefusedCallsLeaveNothingAndOldEntriesAreSwept) {
    for (int i = 0; i < 100'000; ++i) Sent(Number(i));
    EXPECT_EQ(Service().TrackedNumbers(), static_cast<size_t>(config.maxSendsPerAddress));
    EXPECT_EQ(Service().TrackedAddresses(), 1u);
    now += config.sendWindowMs;
    EXPECT_TRUE(Sent(Number(0), "198.51.100.1"));  // any later call sweeps
    EXPECT_EQ(Service().TrackedNumbers(), 1u);
    EXPECT_EQ(Service().TrackedAddresses(), 1u);
}

// A locked-out number is kept past its sends: forgetting it would hand it fresh tries.
TEST_F(OtpLimits, TheSweepKeepsALockedOutNumber) {
    ASSERT_TRUE(Sent(Number(1)));
    for (int i = 0; i < config.maxAttempts; ++i) Service().Verify(Number(1), "----");
    now += config.lockoutMs + config.sendWindowMs;
    ASSERT_TRUE(Sent(Number(2), "198.51.100.1"));  // sweeps
    EXPECT_EQ(Service().TrackedNumbers(), 2u);
    ASSERT_TRUE(Sent(Number(1)));
    for (int i = 0; i < config.maxAttempts; ++i) Service().Verify(Number(1), "----");
    EXPECT_EQ(Service().Issue(Number(1)).retryAfterMs, 2 * config.lockoutMs);
    now += config.forgetFailuresMs + 2 * config.lockoutMs;
    ASSERT_TRUE(Sent(Number(3), "198.51.100.1"));
    EXPECT_EQ(Service().TrackedNumbers(), 1u) << "old failures are forgotten";
}

}  // namespace
}  // namespace Kelmir::Server
