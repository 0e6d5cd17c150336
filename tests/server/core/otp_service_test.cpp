// One-time code limits over a clock the test steps: per number over a sliding hour, per caller
// address, for the whole service, and the tables shrinking back once nothing is left to guard.
#include "server/core/otp_service.h"

#include <gtest/gtest.h>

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

TEST_F(OtpLimits, TheServiceSendsOnlySoManyAMinute) {
    config.maxSendsPerMinute = 5;
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Sent(Number(i), "198.51.100." + std::to_string(i)));
    EXPECT_FALSE(Sent(Number(5), "198.51.100.5"));
    now += 60'000;
    EXPECT_TRUE(Sent(Number(5), "198.51.100.5"));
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

}  // namespace
}  // namespace Kelmir::Server
