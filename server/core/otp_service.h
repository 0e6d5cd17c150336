// One-time sign-in codes: four random digits per mobile number, expiring, with a few attempts and a
// rate-limited resend. Codes are kept only as hashes; in development mode the latest code of a
// number is also kept in an outbox that the loopback-only dev endpoint reads.
// Thread safety: service thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

namespace Kelmir::Server {

struct OtpConfig {
    int64_t ttlMs = 5 * 60 * 1000;
    int maxAttempts = 3;
    int64_t resendGapMs = 30 * 1000;  // the client counts down 30 seconds before offering a resend
    int maxSendsPerWindow = 5;
    int64_t sendWindowMs = 60 * 60 * 1000;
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

    OtpIssueResult Issue(const std::string& mobile);
    OtpCheck Verify(const std::string& mobile, const std::string& code);
    // The latest live code of the number; only when the outbox is switched on.
    std::optional<std::string> Outbox(const std::string& mobile) const;

private:
    struct Entry {
        std::string codeHash;
        int64_t expiresAtMs = 0;
        int attempts = 0;
        bool live = false;
        int64_t lastSentMs = 0;
        int64_t windowStartMs = 0;
        int sendsInWindow = 0;
        std::string outboxCode;
    };

    Clock clock_;
    OtpConfig config_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace Kelmir::Server
