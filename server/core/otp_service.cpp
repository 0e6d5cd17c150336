// One-time code issue and check.
#include "server/core/otp_service.h"

#include "server/core/secrets.h"

namespace Kelmir::Server {

OtpService::OtpService(Clock clock, OtpConfig config) : clock_(std::move(clock)), config_(config) {}

OtpIssueResult OtpService::Issue(const std::string& mobile) {
    int64_t now = clock_();
    Entry& e = entries_[mobile];
    if (e.lastSentMs != 0 && now - e.lastSentMs < config_.resendGapMs)
        return {OtpIssueStatus::TooSoon, config_.resendGapMs - (now - e.lastSentMs)};
    if (e.windowStartMs == 0 || now - e.windowStartMs >= config_.sendWindowMs) {
        e.windowStartMs = now;
        e.sendsInWindow = 0;
    }
    if (e.sendsInWindow >= config_.maxSendsPerWindow)
        return {OtpIssueStatus::TooMany, config_.sendWindowMs - (now - e.windowStartMs)};

    std::string code = Secrets::RandomDigits(4);
    e.codeHash = Secrets::Sha256Hex(mobile + ":" + code);
    e.expiresAtMs = now + config_.ttlMs;
    e.attempts = 0;
    e.live = true;
    e.lastSentMs = now;
    ++e.sendsInWindow;
    e.outboxCode = config_.outbox ? code : std::string();
    return {OtpIssueStatus::Sent, 0};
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
    if (clock_() >= e.expiresAtMs) {
        retire();
        return OtpCheck::Expired;
    }
    if (Secrets::ConstantTimeEquals(Secrets::Sha256Hex(mobile + ":" + code), e.codeHash)) {
        retire();
        // A verified number may ask for a fresh code at once (after a logout, for example).
        e.lastSentMs = 0;
        return OtpCheck::Accepted;
    }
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
