// One-time sign-in codes: four random digits per mobile number, expiring, with a few attempts and a
// rate-limited resend. Codes are kept only as hashes; in development mode the latest code of a
// number is also kept in an outbox that the loopback-only dev endpoint reads.
// Sends are limited per number, per caller address and in total, each over a sliding window (a
// fixed window lets twice the limit through around its edge). Entries with nothing left to guard
// are swept, so the tables stay as small as the limits make them.
// Thread safety: service thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

namespace Kelmir::Server {

struct OtpConfig {
    int64_t ttlMs = 5 * 60 * 1000;
    int maxAttempts = 3;
    int64_t resendGapMs = 30 * 1000;  // the client counts down 30 seconds before offering a resend
    int maxSendsPerWindow = 5;        // per number
    int64_t sendWindowMs = 60 * 60 * 1000;
    int maxSendsPerAddress = 20;  // per caller address
    int64_t addressWindowMs = 10 * 60 * 1000;
    int maxSendsPerMinute = 600;  // by the whole service
    bool outbox = false;
};

enum class OtpIssueStatus { Sent, TooSoon, TooMany };
enum class OtpCheck { Accepted, Wrong, Expired, NoCode, AttemptsExhausted };

struct OtpIssueResult {
    OtpIssueStatus status = OtpIssueStatus::Sent;
    int64_t retryAfterMs = 0;
};

class OtpService {
public:
    using Clock = std::function<int64_t()>;  // milliseconds; injectable so tests step time
    OtpService(Clock clock, OtpConfig config);

    // address: the caller's (remote) address.
    OtpIssueResult Issue(const std::string& mobile, const std::string& address = {});
    OtpCheck Verify(const std::string& mobile, const std::string& code);
    // The latest live code of the number; only when the outbox is switched on.
    std::optional<std::string> Outbox(const std::string& mobile) const;
    // Numbers and addresses the service is keeping state for (for tests and health checks).
    size_t TrackedNumbers() const { return entries_.size(); }
    size_t TrackedAddresses() const { return addresses_.size(); }

private:
    struct Entry {
        std::string codeHash;
        int64_t expiresAtMs = 0;
        int attempts = 0;
        bool live = false;
        int64_t lastSentMs = 0;
        std::deque<int64_t> sends;  // times of the sends still inside the window
        std::string outboxCode;
    };

    // Drops the times that left the window; the wait until one more fits, or 0 when it fits now.
    static int64_t WaitForRoom(std::deque<int64_t>& sends, int64_t now, int64_t windowMs, int limit);
    void Sweep(int64_t now);

    Clock clock_;
    OtpConfig config_;
    std::unordered_map<std::string, Entry> entries_;
    std::unordered_map<std::string, std::deque<int64_t>> addresses_;
    std::deque<int64_t> allSends_;
    int64_t lastSweepMs_ = 0;
};

}  // namespace Kelmir::Server
