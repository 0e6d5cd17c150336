// Referral links, rewards and the deposit and settlement hooks over the store.
#include "server/store/referral_programme.h"

#include "common/amount_text.h"
#include "engine/core/log.h"
#include "server/store/notification_store.h"

namespace Kelmir::Server {

namespace {
// Ties new users to the owner of a code and pays that owner at most one bonus per referred user.
// Link stores the code on the new user's row, and later steps join on that text to find the
// referrer. OnMatchSettling checks the seat's entry, then SettleReward looks for the deposit,
// tests for shared devices or payout accounts, applies the caps and writes the reward row, the
// credit and the notice. A row in referral_rewards ends the referral whether its amount is
// positive (paid) or zero (refused), and Referrals and TotalEarningPaise read those same rows
// back.
constexpr int64_t DayMs = 24LL * 60 * 60 * 1000;
}

// Matches the code without regard to case but stores the owner's own spelling, because
// SettleReward and Referrals compare referred_by with referral_code exactly. Typing "abc1" for a
// code kept as "ABC1" therefore stores "ABC1".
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

bool ReferralProgramme::OnDepositCredited(int64_t userId, int64_t paise, const std::string& depositRef,
                                          int64_t nowMs) {
    return NotificationStore(store_.Db())
        .Add(userId, "deposit:" + depositRef, "Money added",
             "\xE2\x82\xB9" + Amount::WireText(paise) + " has been added to your wallet.", "WALLET", "",
             nowMs);
}

// True means the settlement may go on, with or without a reward. The entry must still be redeemed
// and not closed here, so calling this after the entry is closed would find no paid seat and skip
// the reward.
bool ReferralProgramme::OnMatchSettling(int64_t userId, const std::string& entryHash,
                                        const std::string& roomId, int64_t nowMs) {
    if (userId <= 0 || entryHash.empty()) return true;
    // The seat's own entry, still open as the settlement finds it, and paid with the friend's own
    // money: a free seat, a bonus-only seat or a refunded one is not a paid match.
    auto paid = store_.Db().QueryOne(
        "SELECT 1 FROM game_tokens WHERE token_hash = ?1 AND user_id = ?2 AND room_id = ?3 AND redeemed = 1 "
        "AND "
        "closed = 0 AND from_main + from_win > 0",
        {entryHash, userId, roomId});
    if (!paid) return true;
    return SettleReward(userId, roomId, nowMs);
}

// One common row is enough. Empty device ids, account numbers and UPI ids are left out, since two
// users who both lack one would otherwise count as sharing it. A bank match needs both account
// number and IFSC code to agree; UPI ids match in any letter case.
bool ReferralProgramme::SharesDeviceOrAccount(int64_t userId, int64_t referrerId) {
    auto& db = store_.Db();
    if (db.QueryOne(
            "SELECT 1 FROM user_devices a JOIN user_devices b ON b.udid = a.udid WHERE a.user_id = ?1 "
            "AND b.user_id = ?2 AND a.udid <> ''",
            {userId, referrerId}))
        return true;
    return db
        .QueryOne(
            "SELECT 1 FROM payout_accounts a JOIN payout_accounts b ON b.user_id = ?2 WHERE a.user_id = ?1 "
            "AND ((a.account_no <> '' AND a.account_no = b.account_no AND a.ifsc_code = b.ifsc_code) OR "
            "(a.upi <> '' AND lower(a.upi) = lower(b.upi)))",
            {userId, referrerId})
        .has_value();
}

// Needs the caller's transaction: the reward row goes in before the credit, so a false return must
// roll both back, or the row would block the reward for good with nothing paid.
bool ReferralProgramme::SettleReward(int64_t userId, const std::string& roomId, int64_t nowMs) {
    auto& db = store_.Db();
    auto referred = db.QueryOne(
        "SELECT u.created_at, r.id, CASE WHEN u.username <> '' THEN u.username ELSE u.name END FROM users u "
        "JOIN users r ON r.referral_code = u.referred_by WHERE u.id = ?1 AND u.referred_by <> '' AND NOT "
        "EXISTS (SELECT 1 FROM referral_rewards rr WHERE rr.referred_user_id = u.id)",
        {userId});
    if (!referred) return true;  // not a referral, or settled already
    const int64_t referrerId = referred->Int(1);
    // The window limits the deposit, not the match. With 30 days, a deposit on day 29 still
    // qualifies when the first paid match comes on day 45.
    auto deposit = db.QueryOne(
        "SELECT ref FROM ledger WHERE user_id = ?1 AND reason = 'DEPOSIT' AND bucket = 'MAIN' AND "
        "delta_paise >= "
        "?2 AND created_at <= ?3 ORDER BY id LIMIT 1",
        {userId, terms_.minDepositPaise, referred->Int(0) + terms_.withinDays * DayMs});
    if (!deposit) return true;  // no qualifying deposit: nothing is due
    const std::string who =
        "referral of user " + std::to_string(userId) + " by user " + std::to_string(referrerId);
    // Tested before the caps, so a refusal is recorded even while the referrer is at a cap.
    if (SharesDeviceOrAccount(userId, referrerId)) {
        // Refused for good: the row of a zero reward keeps the referral from paying later.
        Engine::Log::Warning("Referral: " + who +
                             " refused: the two accounts share a device or payout account");
        return db.Execute(
            "INSERT INTO referral_rewards (referred_user_id, referrer_id, amount_paise, deposit_ref, "
            "created_at) VALUES (?1, ?2, 0, 'refused', ?3) ON CONFLICT (referred_user_id) DO NOTHING",
            {userId, referrerId, nowMs});
    }
    // Refused rows have amount 0 and don't use up the caps. The sums always give one row, zeros
    // included, so no row here means the query failed.
    auto recent = db.QueryOne(
        "SELECT COALESCE(SUM(CASE WHEN created_at > ?2 THEN 1 ELSE 0 END), 0), COUNT(*) FROM "
        "referral_rewards WHERE "
        "referrer_id = ?1 AND amount_paise > 0 AND created_at > ?3",
        {referrerId, nowMs - DayMs, nowMs - 30 * DayMs});
    if (!recent) return false;
    // With a cap of 5 a day, the fifth reward finds 4 and is paid, while the sixth finds 5 and
    // waits. No row is written for it, so a later paid match tries again.
    if (recent->Int(0) >= terms_.maxPerDay || recent->Int(1) >= terms_.maxPerMonth) {
        Engine::Log::Info("Referral: " + who + " waits: the referrer reached the cap on rewards");
        return true;
    }
    int changed = 0;
    // The reward's row is its once-only key: a second settlement finds it and pays nothing.
    if (!db.Execute("INSERT INTO referral_rewards (referred_user_id, referrer_id, amount_paise, deposit_ref, "
                    "created_at) VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (referred_user_id) DO NOTHING",
                    {userId, referrerId, terms_.rewardPaise, deposit->Text(0), nowMs}, &changed))
        return false;
    // The conflict clause skipped the insert because a reward row already exists, so crediting now
    // would pay twice.
    if (changed == 0) return true;
    const std::string ref = "referral:" + std::to_string(userId) + " room:" + roomId;
    if (!store_.Credit(referrerId, Bucket::Bonus, terms_.rewardPaise, "REFERRAL_REWARD", ref, nowMs))
        return false;
    std::string name = referred->Text(2).empty() ? "Your friend" : referred->Text(2);
    Engine::Log::Info("Referral: reward for user " + std::to_string(userId) + " paid to user " +
                      std::to_string(referrerId));
    return NotificationStore(db).Add(referrerId, "referral:" + std::to_string(userId), "Referral reward",
                                     name + " played their first paid match: \xE2\x82\xB9" +
                                         Amount::WireText(terms_.rewardPaise) + " bonus is in your wallet.",
                                     "WALLET", "", nowMs);
}

// Lists at most 200 friends. The left join keeps friends without a reward row, whose reward
// columns are then null.
std::vector<ReferralRecord> ReferralProgramme::Referrals(int64_t referrerId, int64_t nowMs) {
    std::vector<ReferralRecord> out;
    auto& db = store_.Db();
    auto rows = db.Query(
        // Column 7: the friend's first qualifying deposit, if one came in time.
        "SELECT u.id, u.name, u.username, u.profile_pic, u.created_at, rr.amount_paise, rr.created_at, "
        "(SELECT MIN(l.id) FROM ledger l WHERE l.user_id = u.id AND l.reason = 'DEPOSIT' AND l.bucket = "
        "'MAIN' AND l.delta_paise >= ?2 AND l.created_at <= u.created_at + ?3) "
        "FROM users u JOIN users me ON me.id = ?1 AND u.referred_by = me.referral_code AND "
        "me.referral_code <> '' LEFT JOIN referral_rewards rr ON rr.referred_user_id = u.id "
        "ORDER BY u.created_at DESC, u.id DESC LIMIT 200",
        {referrerId, terms_.minDepositPaise, terms_.withinDays * DayMs});
    for (const auto& r : rows) {
        ReferralRecord rec;
        rec.userId = r.Int(0);
        rec.name = r.Text(1).empty() ? r.Text(2) : r.Text(1);
        rec.username = r.Text(2);
        rec.profilePic = r.Text(3);
        rec.registeredAtMs = r.Int(4);
        // Null means nothing is decided yet, a positive amount means paid, and zero is the mark
        // SettleReward leaves for a refusal.
        rec.rewarded = !r.IsNull(5) && r.Int(5) > 0;
        rec.refused = !r.IsNull(5) && r.Int(5) == 0;
        rec.amountPaise = r.Int(5);
        rec.rewardedAtMs = rec.rewarded ? r.Int(6) : 0;
        // A deposit that came in time keeps the referral open until the friend's paid match.
        rec.expired = rec.refused || (!rec.rewarded && r.IsNull(7) &&
                                      nowMs - rec.registeredAtMs > terms_.withinDays * DayMs);
        out.push_back(std::move(rec));
    }
    return out;
}

// Refused referrals add zero to the sum. A failed query also gives 0, so the result can't tell an
// error from no earnings.
int64_t ReferralProgramme::TotalEarningPaise(int64_t referrerId) {
    auto row = store_.Db().QueryOne(
        "SELECT COALESCE(SUM(amount_paise), 0) FROM referral_rewards WHERE referrer_id = ?1", {referrerId});
    return row ? row->Int(0) : 0;
}

}  // namespace Kelmir::Server
