// Referral links, rewards and the deposit hook over the store.
#include "server/store/referral_programme.h"

#include "common/amount_text.h"
#include "engine/core/log.h"
#include "server/store/notification_store.h"

namespace Kelmir::Server {

namespace {
// The factor is 64-bit so that the window is worked out in 64 bits: 30 days make 2,592,000,000 ms,
// which is more than a 32-bit int holds.
constexpr int64_t DayMs = 24LL * 60 * 60 * 1000;
}

// Finds the owner without regard to letter case, then stores the owner's own spelling rather than
// the typed one. SettleReward and Referrals join on referred_by = referral_code exactly, so a
// typed "kl100042" has to be kept as "KL100042".
ReferralLink ReferralProgramme::Link(int64_t userId, const std::string& code) {
    auto& db = store_.Db();
    auto owner =
        db.QueryOne("SELECT id, referral_code FROM users WHERE upper(referral_code) = upper(?1)", {code});
    if (!owner) return ReferralLink::UnknownCode;
    if (owner->Int(0) == userId) return ReferralLink::OwnCode;
    int changed = 0;
    // A referral is set once; a later code never moves a reward to someone else.
    if (!db.Execute("UPDATE users SET referred_by = ?2 WHERE id = ?1 AND referred_by = ''",
                    {userId, owner->Text(1)}, &changed) ||
        changed != 1)
        return ReferralLink::AlreadyReferred;
    return ReferralLink::Linked;
}

// Inside a caller's transaction this neither commits nor rolls back, so a caller that gets false
// has to abandon its own transaction. Otherwise it opens one and commits it once both parts are
// written.
bool ReferralProgramme::OnDepositCredited(int64_t userId, int64_t paise, const std::string& depositRef,
                                          int64_t nowMs) {
    auto& db = store_.Db();
    std::optional<Transaction> own;
    if (!db.InTransaction()) {
        own.emplace(db);
        if (!own->Active()) return false;
    }
    NotificationStore notifications(db);
    // The key names the deposit, and the notifications table is unique per user and key, so one
    // deposit has at most one such row.
    if (!notifications.Add(userId, "deposit:" + depositRef, "Money added",
                           "\xE2\x82\xB9" + Amount::WireText(paise) + " has been added to your wallet.",
                           "WALLET", "", nowMs) ||
        !SettleReward(userId, paise, depositRef, nowMs))
        return false;
    return !own || own->Commit();
}

// True means that no database error occurred, not that a reward was paid: a user without a
// referrer, a small or late deposit and an already rewarded referral also give true, so the
// deposit around it still goes through.
bool ReferralProgramme::SettleReward(int64_t userId, int64_t paise, const std::string& depositRef,
                                     int64_t nowMs) {
    auto& db = store_.Db();
    auto referred = db.QueryOne(
        "SELECT u.created_at, r.id, CASE WHEN u.username <> '' THEN u.username ELSE u.name END FROM users u "
        "JOIN users r ON r.referral_code = u.referred_by WHERE u.id = ?1 AND u.referred_by <> ''",
        {userId});
    if (!referred) return true;  // not a referral
    int64_t referrerId = referred->Int(1);
    // With the default terms 9,999 paise is too small and 10,000 qualifies; a deposit exactly 30
    // days after registration still counts, one a millisecond later does not. A deposit that falls
    // short leaves no row, so a later one inside the window can still earn the reward.
    if (paise < terms_.minDepositPaise || nowMs - referred->Int(0) > terms_.withinDays * DayMs) return true;
    int changed = 0;
    // The reward's row is its once-only key: a second qualifying deposit finds it and pays nothing.
    if (!db.Execute("INSERT INTO referral_rewards (referred_user_id, referrer_id, amount_paise, deposit_ref, "
                    "created_at) VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (referred_user_id) DO NOTHING",
                    {userId, referrerId, terms_.rewardPaise, depositRef, nowMs}, &changed))
        return false;
    if (changed == 0) return true;
    std::string ref = "referral:" + std::to_string(userId) + " deposit:" + depositRef;
    // Credit finds the open transaction and joins it, so the reward row above and this credit are
    // kept or dropped together.
    if (!store_.Credit(referrerId, Bucket::Bonus, terms_.rewardPaise, "REFERRAL_REWARD", ref, nowMs))
        return false;
    std::string name = referred->Text(2).empty() ? "Your friend" : referred->Text(2);
    Engine::Log::Info("Referral: reward for user " + std::to_string(userId) + " paid to user " +
                      std::to_string(referrerId));
    return NotificationStore(db).Add(referrerId, "referral:" + std::to_string(userId), "Referral reward",
                                     name + " made their first deposit: \xE2\x82\xB9" +
                                         Amount::WireText(terms_.rewardPaise) + " bonus is in your wallet.",
                                     "WALLET", "", nowMs);
}

std::vector<ReferralRecord> ReferralProgramme::Referrals(int64_t referrerId, int64_t nowMs) {
    std::vector<ReferralRecord> out;
    auto& db = store_.Db();
    auto rows = db.Query(
        "SELECT u.id, u.name, u.username, u.profile_pic, u.created_at, rr.amount_paise, rr.created_at FROM "
        "users u JOIN users me ON me.id = ?1 AND u.referred_by = me.referral_code AND me.referral_code <> '' "
        "LEFT JOIN referral_rewards rr ON rr.referred_user_id = u.id ORDER BY u.created_at DESC, u.id DESC "
        "LIMIT 200",
        {referrerId});
    for (const auto& r : rows) {
        ReferralRecord rec;
        rec.userId = r.Int(0);
        rec.name = r.Text(1).empty() ? r.Text(2) : r.Text(1);
        rec.username = r.Text(2);
        rec.profilePic = r.Text(3);
        rec.registeredAtMs = r.Int(4);
        // The LEFT JOIN leaves the reward columns NULL while no reward was paid, so a NULL amount
        // is what marks an unrewarded referral.
        rec.rewarded = !r.IsNull(5);
        rec.amountPaise = r.Int(5);
        rec.rewardedAtMs = r.Int(6);
        rec.expired = !rec.rewarded && nowMs - rec.registeredAtMs > terms_.withinDays * DayMs;
        out.push_back(std::move(rec));
    }
    return out;
}

int64_t ReferralProgramme::TotalEarningPaise(int64_t referrerId) {
    auto row = store_.Db().QueryOne(
        "SELECT COALESCE(SUM(amount_paise), 0) FROM referral_rewards WHERE referrer_id = ?1", {referrerId});
    return row ? row->Int(0) : 0;
}

}  // namespace Kelmir::Server
