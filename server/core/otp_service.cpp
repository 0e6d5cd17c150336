// One-time code issue and check.
#include "server/core/otp_service.h"

#include <algorithm>

#include "common/digest.h"
#include "server/core/secrets.h"

namespace Kelmir::Server {

namespace {
// Issues short-lived codes per mobile number and checks them, with send limits kept as queues of
// send times. Issue tests the resend gap, then the number's, the address's and the whole service's
// window, and only then replaces the number's entry and records the send in three queues. Verify
// uses up that entry's code by success, expiry or too many wrong tries, but leaves its send times,
// so signing in does not reset the limits. MinuteMs is both the window of the service-wide limit
// and the least time between sweeps.
constexpr int64_t MinuteMs = 60 * 1000;
}

OtpService::OtpService(Clock clock, OtpConfig config) : clock_(std::move(clock)), config_(config) {}

// The times must be in rising order, as pruning stops at the first one still inside. With a limit
// of 5 and 7 times left, index 2 must expire, leaving 4. Zero means a send fits, so a refusal
// waits at least 1 ms; a limit of zero or less refuses every send.
int64_t OtpService::WaitForRoom(std::deque<int64_t>& sends, int64_t now, int64_t windowMs, int limit) {
    while (!sends.empty() && now - sends.front() >= windowMs) sends.pop_front();
    if (limit <= 0) return windowMs;
    if (static_cast<int>(sends.size()) < limit) return 0;
    // The oldest send that must leave the window before one more fits.
    const int64_t oldest = sends[sends.size() - static_cast<size_t>(std::max(limit, 1))];
    return std::max<int64_t>(1, oldest + windowMs - now);
}

OtpIssueResult OtpService::Issue(const std::string& mobile, const std::string& address) {
    const int64_t now = clock_();
    // Sweeping erases entries, so it has to come before the lookups below, whose iterators it
    // could invalidate.
    if (now - lastSweepMs_ >= MinuteMs) Sweep(now);

    // Every check runs before anything is stored, so refused calls leave nothing behind.
    auto entry = entries_.find(mobile);
    if (entry != entries_.end()) {
        Entry& e = entry->second;
        // Zero in lastSentMs means no gap applies. With a 30,000 ms gap and a send 10,000 ms ago,
        // the wait is 20,000 ms.
        if (e.lastSentMs != 0 && now - e.lastSentMs < config_.resendGapMs)
            return {OtpIssueStatus::TooSoon, config_.resendGapMs - (now - e.lastSentMs)};
        if (int64_t wait = WaitForRoom(e.sends, now, config_.sendWindowMs, config_.maxSendsPerWindow))
            return {OtpIssueStatus::TooMany, wait};
    }
    std::deque<int64_t> none;
    auto from = addresses_.find(address);
    // An unknown address is tested against an empty queue, so a refused call does not add it to
    // the table.
    if (int64_t wait = WaitForRoom(from != addresses_.end() ? from->second : none, now,
                                   config_.addressWindowMs, config_.maxSendsPerAddress))
        return {OtpIssueStatus::TooMany, wait};
    if (int64_t wait = WaitForRoom(allSends_, now, MinuteMs, config_.maxSendsPerMinute))
        return {OtpIssueStatus::TooMany, wait};

    Entry& e = entries_[mobile];
    std::string code = Secrets::RandomDigits(4);
    // The number is part of the hash, so equal codes for two numbers hash differently; Verify must
    // build the same text.
    e.codeHash = Digest::Sha256Hex(mobile + ":" + code);
    e.expiresAtMs = now + config_.ttlMs;
    e.attempts = 0;
    e.live = true;
    e.lastSentMs = now;
    e.sends.push_back(now);
    e.outboxCode = config_.outbox ? code : std::string();
    addresses_[address].push_back(now);
    allSends_.push_back(now);
    return {OtpIssueStatus::Sent, 0};
}

// A number is forgotten once its code is dead and none of its sends counts any more; an address
// once none of its sends counts.
void OtpService::Sweep(int64_t now) {
    lastSweepMs_ = now;
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& e = it->second;
        while (!e.sends.empty() && now - e.sends.front() >= config_.sendWindowMs) e.sends.pop_front();
        const bool codeDead = !e.live || now >= e.expiresAtMs;
        const bool gapOver = now - e.lastSentMs >= config_.resendGapMs;
        // Dropping an entry earlier would forget its resend gap or its sends and let the number
        // past its limits.
        it = codeDead && gapOver && e.sends.empty() ? entries_.erase(it) : std::next(it);
    }
    for (auto it = addresses_.begin(); it != addresses_.end();) {
        auto& sends = it->second;
        while (!sends.empty() && now - sends.front() >= config_.addressWindowMs) sends.pop_front();
        it = sends.empty() ? addresses_.erase(it) : std::next(it);
    }
}

OtpCheck OtpService::Verify(const std::string& mobile, const std::string& code) {
    auto it = entries_.find(mobile);
    if (it == entries_.end() || !it->second.live) return OtpCheck::NoCode;
    Entry& e = it->second;
    auto retire = [&e] {
        e.live = false;
        e.codeHash.clear();
        e.outboxCode.clear();
    };
    // Expiry comes before the comparison, so even the right code is refused once its time is
    // reached.
    if (clock_() >= e.expiresAtMs) {
        retire();
        return OtpCheck::Expired;
    }
    if (Secrets::ConstantTimeEquals(Digest::Sha256Hex(mobile + ":" + code), e.codeHash)) {
        retire();
        // A verified number may ask for a fresh code at once (after a logout, for example).
        e.lastSentMs = 0;
        return OtpCheck::Accepted;
    }
    // With maxAttempts at 3, the third wrong code retires the entry's code, and later tries get
    // NoCode.
    if (++e.attempts >= config_.maxAttempts) {
        retire();
        return OtpCheck::AttemptsExhausted;
    }
    return OtpCheck::Wrong;
}

std::optional<std::string> OtpService::Outbox(const std::string& mobile) const {
    auto it = entries_.find(mobile);
    if (!config_.outbox || it == entries_.end() || !it->second.live || clock_() >= it->second.expiresAtMs)
        return std::nullopt;
    return it->second.outboxCode;
}

}  // namespace Kelmir::Server
