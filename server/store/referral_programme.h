// ReferralProgramme: a user who signs up with another's code is that user's referral; the referrer
// earns the reward once, when the referred user's first qualifying deposit (at least the minimum,
// within the window after registration) is credited. The reward is one ledger credit recorded
// beside the deposit it settles; a second report of any deposit changes nothing.
// Thread safety: service thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/store.h"

namespace Kelmir::Server {

struct ReferralTerms {
    int64_t rewardPaise = 5000;
    int64_t minDepositPaise = 10000;
    int withinDays = 30;
};

struct ReferralRecord {
    int64_t userId = 0;
    std::string name;
    std::string username;
    std::string profilePic;
    int64_t registeredAtMs = 0;
    bool rewarded = false;  // the qualifying deposit came and the reward was paid
    bool expired = false;   // the window closed without a qualifying deposit
    int64_t amountPaise = 0;
    int64_t rewardedAtMs = 0;
};

enum class ReferralLink { Linked, UnknownCode, OwnCode, AlreadyReferred };

class ReferralProgramme {
public:
    ReferralProgramme(Store& store, ReferralTerms terms) : store_(store), terms_(terms) {}

    const ReferralTerms& Terms() const { return terms_; }
    // Records that `userId` signed up with `code` (letter case ignored).
    ReferralLink Link(int64_t userId, const std::string& code);
    // Call where a deposit is credited, inside the same transaction when there is one: writes the
    // deposit's notification and, for a referred user's qualifying deposit, the referrer's reward
    // with its notification. `depositRef` names the deposit (its order id); false on a database
    // error, and then nothing of it was written if this call ran its own transaction.
    bool OnDepositCredited(int64_t userId, int64_t paise, const std::string& depositRef, int64_t nowMs);
    // The users who signed up with this user's code, newest first.
    std::vector<ReferralRecord> Referrals(int64_t referrerId, int64_t nowMs);
    int64_t TotalEarningPaise(int64_t referrerId);

private:
    bool SettleReward(int64_t userId, int64_t paise, const std::string& depositRef, int64_t nowMs);

    Store& store_;
    ReferralTerms terms_;
};

}  // namespace Kelmir::Server
