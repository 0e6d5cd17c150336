// One-time sign-in codes: four random digits per mobile number, expiring, with a few attempts and a
// rate-limited resend. Codes are kept only as hashes; in development mode the latest code of a
// number is also kept in an outbox that the loopback-only dev endpoint reads.
//
// Four digits are few, so guesses are bounded, not only sends:
// - Per number, whatever the address: the wrong tries of a number count across its codes (a
//   resend does not bring fresh tries); the last of them ends the code and locks the number out,
//   each lock-out twice as long as the one before, up to a cap. A sign-in forgets them.
// - Per caller address (an IPv6 caller by its /64, which one subscriber usually holds whole).
// - For the service: the guesses it may still have to check (the tries left on live codes) and
//   the wrong guesses of the last day together stay under a budget, and sends under a rate. Both
//   shed numbers without an account first and then those of accounts; a number mid-sign-in (its
//   code is live) is never refused by them, so a flood cannot lock out a user halfway through.
// All counts are over sliding windows (a fixed window lets twice the limit through around its
// edge). Entries with nothing left to guard are swept, so the tables stay as small as the limits
// make them.
// Thread safety: service thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace Kelmir::Server {

struct OtpConfig {
    int64_t ttlMs = 5 * 60 * 1000;
    int maxAttempts = 3;              // wrong tries of a number before its code ends and it is locked out
    int64_t resendGapMs = 30 * 1000;  // the client counts down 30 seconds before offering a resend
    int maxSendsPerWindow = 5;        // per number
    int64_t sendWindowMs = 60 * 60 * 1000;
    // The first lock-out; each further one since the last sign-in lasts twice as long, up to the cap.
    int64_t lockoutMs = 15 * 60 * 1000;
    int64_t maxLockoutMs = 7 * 24 * 60 * 60 * 1000LL;
    // Wrong tries and lock-outs are forgotten this long after the last of them (or at a sign-in).
    int64_t forgetFailuresMs = 90 * 24 * 60 * 60 * 1000LL;
    int maxSendsPerAddress = 20;  // per caller address (IPv6: per /64)
    int64_t addressWindowMs = 10 * 60 * 1000;
    int maxSendsPerMinute = 600;  // by the whole service; numbers without an account get half
    // Guesses the service stands to check: tries left on live codes plus wrong guesses within the
    // guess window. Numbers without an account may start a sign-in up to half of it.
    int maxGuesses = 200;
    int64_t guessWindowMs = 24 * 60 * 60 * 1000LL;
    bool outbox = false;
    // Where codes come from; empty: four random digits. Tests that replay an attack pass a
    // seeded source so its outcome does not hang on luck.
    std::function<std::string()> newCode;
    // The SMS gateway: sends a code to its number, false when it could not. Without one (and
    // without the development outbox) no code can reach anyone, and the service says so.
    std::function<bool(const std::string& mobile, const std::string& code)> deliver;
};

enum class OtpIssueStatus { Sent, TooSoon, TooMany, Locked, Busy, Undelivered };
enum class OtpCheck { Accepted, Wrong, Expired, NoCode, AttemptsExhausted };

struct OtpIssueResult {
    OtpIssueStatus status = OtpIssueStatus::Sent;
    int64_t retryAfterMs = 0;
};

class OtpService {
public:
    using Clock = std::function<int64_t()>;  // milliseconds; injectable so tests step time
    OtpService(Clock clock, OtpConfig config);

    // address: the caller's (remote) address; hasAccount: the number already has an account
    // (numbers without one are shed first when the service is under pressure).
    OtpIssueResult Issue(const std::string& mobile, const std::string& address = {}, bool hasAccount = false);
    OtpCheck Verify(const std::string& mobile, const std::string& code);
    // The latest live code of the number; only when the outbox is switched on.
    std::optional<std::string> Outbox(const std::string& mobile) const;
    // Numbers and addresses the service is keeping state for (for tests and health checks).
    size_t TrackedNumbers() const { return entries_.size(); }
    size_t TrackedAddresses() const { return addresses_.size(); }
    // The address under which a caller is counted: an IPv4 address itself, an IPv6 one by its /64.
    static std::string AddressKey(const std::string& address);

private:
    struct Entry {
        std::string codeHash;
        int64_t expiresAtMs = 0;
        bool live = false;
        int64_t lastSentMs = 0;
        std::deque<int64_t> sends;  // times of the sends still inside the window
        std::string outboxCode;
        int wrong = 0;     // wrong tries since the last lock-out or sign-in, over all its codes
        int lockouts = 0;  // since the last sign-in
        int64_t lockedUntilMs = 0;
        int64_t lastFailureMs = 0;
    };

    // Drops the times that left the window; the wait until one more fits, or 0 when it fits now.
    static int64_t WaitForRoom(std::deque<int64_t>& sends, int64_t now, int64_t windowMs, int limit);
    // Ends codes whose time ran out, giving back the guesses they held.
    void ExpireCodes(int64_t now);
    void Retire(Entry& e);
    int TriesLeft(const Entry& e) const { return e.live ? std::max(config_.maxAttempts - e.wrong, 0) : 0; }
    void Sweep(int64_t now);

    Clock clock_;
    OtpConfig config_;
    std::unordered_map<std::string, Entry> entries_;
    std::unordered_map<std::string, std::deque<int64_t>> addresses_;
    std::deque<int64_t> allSends_;
    std::deque<int64_t> wrongGuesses_;                      // service-wide, inside the guess window
    std::deque<std::pair<int64_t, std::string>> expiries_;  // (expiry, number) in send order
    int64_t triesHeld_ = 0;                                 // tries left on all live codes
    int64_t lastSweepMs_ = 0;
    int64_t lastShedNoteMs_ = 0;
};

}  // namespace Kelmir::Server
