// One-time code issue and check.
#include "server/api/otp_service.h"

#include <arpa/inet.h>

#include <algorithm>

#include "common/digest.h"
#include "engine/core/log.h"
#include "server/api/secrets.h"

namespace Kelmir::Server {

namespace {
constexpr int64_t MinuteMs = 60 * 1000;
}

OtpService::OtpService(Clock clock, OtpConfig config)
    : clock_(std::move(clock)), config_(std::move(config)) {}

std::string OtpService::AddressKey(const std::string& address) {
    if (address.find(':') == std::string::npos) return address;
    const std::string bare = address.substr(0, address.find('%'));  // no zone index
    in6_addr v6{};
    if (inet_pton(AF_INET6, bare.c_str(), &v6) != 1) return address;
    const unsigned char* b = v6.s6_addr;
    static constexpr unsigned char Mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::equal(Mapped, Mapped + 12, b)) {
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, b + 12, text, sizeof text);
        return text;
    }
    // A subscriber is usually handed a whole /64: counting its addresses apart would hand one
    // caller 2^64 allowances.
    static constexpr char Hex[] = "0123456789abcdef";
    std::string key;
    for (int i = 0; i < 8; ++i) {
        key.push_back(Hex[b[i] >> 4]);
        key.push_back(Hex[b[i] & 15]);
        if (i % 2 == 1) key.push_back(':');
    }
    return key + ":/64";
}

int64_t OtpService::WaitForRoom(std::deque<int64_t>& sends, int64_t now, int64_t windowMs, int limit) {
    while (!sends.empty() && now - sends.front() >= windowMs) sends.pop_front();
    if (limit <= 0) return windowMs;
    if (static_cast<int>(sends.size()) < limit) return 0;
    // The oldest send that must leave the window before one more fits.
    const int64_t oldest = sends[sends.size() - static_cast<size_t>(std::max(limit, 1))];
    return std::max<int64_t>(1, oldest + windowMs - now);
}

void OtpService::Retire(Entry& e) {
    triesHeld_ -= TriesLeft(e);
    e.live = false;
    e.codeHash.clear();
    e.outboxCode.clear();
}

void OtpService::ExpireCodes(int64_t now) {
    while (!expiries_.empty() && expiries_.front().first <= now) {
        auto it = entries_.find(expiries_.front().second);
        // A resend moved the number's expiry on; only its latest code ends here.
        if (it != entries_.end() && it->second.live && it->second.expiresAtMs == expiries_.front().first)
            Retire(it->second);
        expiries_.pop_front();
    }
}

OtpIssueResult OtpService::Issue(const std::string& mobile, const std::string& address, bool hasAccount) {
    const int64_t now = clock_();
    ExpireCodes(now);
    if (now - lastSweepMs_ >= MinuteMs) Sweep(now);

    // Every check runs before anything is stored, so refused calls leave nothing behind.
    auto entry = entries_.find(mobile);
    const bool midSignIn = entry != entries_.end() && entry->second.live;
    int wrongSoFar = 0;
    if (entry != entries_.end()) {
        Entry& e = entry->second;
        if (now < e.lockedUntilMs) return {OtpIssueStatus::Locked, e.lockedUntilMs - now};
        if (e.lastSentMs != 0 && now - e.lastSentMs < config_.resendGapMs)
            return {OtpIssueStatus::TooSoon, config_.resendGapMs - (now - e.lastSentMs)};
        if (int64_t wait = WaitForRoom(e.sends, now, config_.sendWindowMs, config_.maxSendsPerWindow))
            return {OtpIssueStatus::TooMany, wait};
        wrongSoFar = e.wrong;
    }
    const std::string addressKey = AddressKey(address);
    // A resend carries the tries its number has left, so it adds nothing to guess with: the
    // address's and the service's limits only hold back new sign-ins.
    if (!midSignIn) {
        std::deque<int64_t> none;
        auto from = addresses_.find(addressKey);
        if (int64_t wait = WaitForRoom(from != addresses_.end() ? from->second : none, now,
                                       config_.addressWindowMs, config_.maxSendsPerAddress))
            return {OtpIssueStatus::TooMany, wait};
        const int perMinute = hasAccount ? config_.maxSendsPerMinute : config_.maxSendsPerMinute / 2;
        int64_t wait = WaitForRoom(allSends_, now, MinuteMs, perMinute);
        while (!wrongGuesses_.empty() && now - wrongGuesses_.front() >= config_.guessWindowMs)
            wrongGuesses_.pop_front();
        const int64_t guessLimit = hasAccount ? config_.maxGuesses : config_.maxGuesses / 2;
        const int64_t wrong = static_cast<int64_t>(wrongGuesses_.size());
        if (!wait && wrong + triesHeld_ + (config_.maxAttempts - wrongSoFar) > guessLimit) {
            // Live codes give their tries back within a code's lifetime; wrong guesses only as
            // they leave the window.
            wait = wrong + config_.maxAttempts <= guessLimit || wrongGuesses_.empty()
                       ? config_.ttlMs
                       : std::max<int64_t>(1, wrongGuesses_.front() + config_.guessWindowMs - now);
        }
        if (wait) {
            if (now - lastShedNoteMs_ >= MinuteMs) {
                lastShedNoteMs_ = now;
                Engine::Log::Warning("otp: new sign-ins held back: " + std::to_string(wrong) +
                                     " wrong guesses in the window, " + std::to_string(triesHeld_) +
                                     " tries on live codes");
            }
            return {OtpIssueStatus::Busy, wait};
        }
    }

    Entry& e = entries_[mobile];
    if (!midSignIn) triesHeld_ += config_.maxAttempts - e.wrong;
    std::string code = config_.newCode ? config_.newCode() : Secrets::RandomDigits(4);
    e.codeHash = Digest::Sha256Hex(mobile + ":" + code);
    e.expiresAtMs = now + config_.ttlMs;
    e.live = true;
    e.lastSentMs = now;
    e.sends.push_back(now);
    e.outboxCode = config_.outbox ? code : std::string();
    expiries_.emplace_back(e.expiresAtMs, mobile);
    addresses_[addressKey].push_back(now);
    allSends_.push_back(now);
    // A code the gateway could not send stays counted (it may still arrive late) and simply
    // expires; the caller is told so instead of waiting for an SMS.
    if (config_.deliver && !config_.deliver(mobile, code))
        return {OtpIssueStatus::Undelivered, config_.resendGapMs};
    return {OtpIssueStatus::Sent, 0};
}

// A number is forgotten once its code is dead, none of its sends counts any more and its failures
// are old; an address once none of its sends counts.
void OtpService::Sweep(int64_t now) {
    lastSweepMs_ = now;
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& e = it->second;
        while (!e.sends.empty() && now - e.sends.front() >= config_.sendWindowMs) e.sends.pop_front();
        const bool gapOver = now - e.lastSentMs >= config_.resendGapMs;
        const bool failuresOld = (e.wrong == 0 && e.lockouts == 0) ||
                                 now - std::max(e.lastFailureMs, e.lockedUntilMs) >= config_.forgetFailuresMs;
        const bool idle = !e.live && gapOver && e.sends.empty() && failuresOld && now >= e.lockedUntilMs;
        it = idle ? entries_.erase(it) : std::next(it);
    }
    for (auto it = addresses_.begin(); it != addresses_.end();) {
        auto& sends = it->second;
        while (!sends.empty() && now - sends.front() >= config_.addressWindowMs) sends.pop_front();
        it = sends.empty() ? addresses_.erase(it) : std::next(it);
    }
}

OtpCheck OtpService::Verify(const std::string& mobile, const std::string& code) {
    const int64_t now = clock_();
    auto it = entries_.find(mobile);
    if (it == entries_.end() || !it->second.live) return OtpCheck::NoCode;
    Entry& e = it->second;
    if (now >= e.expiresAtMs) {
        Retire(e);
        return OtpCheck::Expired;
    }
    if (Secrets::ConstantTimeEquals(Digest::Sha256Hex(mobile + ":" + code), e.codeHash)) {
        Retire(e);
        // A verified number starts clean and may ask for a fresh code at once (after a logout).
        e.lastSentMs = 0;
        e.wrong = 0;
        e.lockouts = 0;
        e.lockedUntilMs = 0;
        return OtpCheck::Accepted;
    }
    ++e.wrong;
    --triesHeld_;
    e.lastFailureMs = now;
    wrongGuesses_.push_back(now);
    if (e.wrong >= config_.maxAttempts) {
        Retire(e);
        e.wrong = 0;
        ++e.lockouts;
        int64_t lock = config_.lockoutMs;
        for (int i = 1; i < e.lockouts && lock < config_.maxLockoutMs; ++i) lock *= 2;
        e.lockedUntilMs = now + std::min(lock, config_.maxLockoutMs);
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
