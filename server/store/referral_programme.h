// ReferralProgramme: a user who signs up with another's code is that user's referral; the referrer
// earns the reward once, when the referred friend has made a qualifying deposit (at least the
// minimum, within the window after registration) and then plays a paid match, paid at least in
// part from the friend's own money (deposit or winnings, not bonus). The reward is one ledger
// credit recorded in the transaction that settles that match.
//
// No reward is paid for a friend who shares a device id (any the two accounts ever signed in from)
// or a payout account (bank account or UPI ID, under review or verified) with the referrer: the
// referral is marked refused and never pays. A referrer earns at most `maxPerDay` rewards in any
// 24 hours and `maxPerMonth` in any 30 days; a reward over a cap waits for a later paid match of
// the friend.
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
    int maxPerDay = 5;     // rewards of one referrer in any 24 hours
    int maxPerMonth = 20;  // and in any 30 days
};

struct ReferralRecord {
    int64_t userId = 0;
    std::string name;
    std::string username;
    std::string profilePic;
    int64_t registeredAtMs = 0;
    bool rewarded = false;  // the qualifying deposit and the paid match came and the reward was paid
    bool refused = false;   // the friend shares a device or a payout account with the referrer
    bool expired = false;   // the window closed without a qualifying deposit, or the referral was refused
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
    // deposit's notification. `depositRef` names the deposit (its order id); false on a database
    // error, and then nothing of it was written if this call ran its own transaction.
    bool OnDepositCredited(int64_t userId, int64_t paise, const std::string& depositRef, int64_t nowMs);
    // Call inside the transaction that settles a match, before the settlement closes the seat's
    // entry: for a referred friend whose entry `entryHash` in `roomId` took their own money, pays
    // the referrer's reward when it is due. False on a database error (the caller rolls back).
    bool OnMatchSettling(int64_t userId, const std::string& entryHash, const std::string& roomId,
                         int64_t nowMs);
    // The users who signed up with this user's code, newest first.
    std::vector<ReferralRecord> Referrals(int64_t referrerId, int64_t nowMs);
    int64_t TotalEarningPaise(int64_t referrerId);

private:
    bool SettleReward(int64_t userId, const std::string& roomId, int64_t nowMs);
    bool SharesDeviceOrAccount(int64_t userId, int64_t referrerId);

    Store& store_;
    ReferralTerms terms_;
};

}  // namespace Kelmir::Server
