// PAN, payout accounts and withdrawals over the service's database.
#include "server/store/payout_store.h"

#include <algorithm>

#include "common/amount_text.h"
#include "engine/core/log.h"
#include "server/store/notification_store.h"

namespace Kelmir::Server {

using Engine::Log;

namespace {

// Moves winnings out of a player's wallet and keeps the PAN and payout accounts on file. SaveBank
// and SaveUpi go through SaveAccount, which leaves an account PENDING until ReviewAccount decides
// on it. Withdraw locks the wallet, takes the totals from Year, has the tax rule quote the
// amounts, and writes the row and the debit in one transaction; SettleWithdrawal later marks that
// row paid, or failed with a refund. Withdraw reads neither the PAN nor the accounts: it stores
// the route and destination its caller gives.
constexpr const char* WithdrawalColumns =
    "id, user_id, amount_paise, tax_paise, charges_paise, net_paise, route, destination, status, created_at, "
    "settled_at, COALESCE(request_id, ''), taxable_paise, balance_paise";

// Fields are read by position, so a column added to or moved in WithdrawalColumns needs the same
// change here. The COALESCE in that list turns the NULL of a withdrawal without a request id into
// an empty string.
WithdrawalRecord ReadWithdrawal(const DbRow& r) {
    WithdrawalRecord w;
    w.id = r.Int(0);
    w.userId = r.Int(1);
    w.amountPaise = r.Int(2);
    w.taxPaise = r.Int(3);
    w.chargesPaise = r.Int(4);
    w.netPaise = r.Int(5);
    w.route = r.Text(6);
    w.destination = r.Text(7);
    w.status = r.Text(8);
    w.createdAtMs = r.Int(9);
    w.settledAtMs = r.Int(10);
    w.requestId = r.Text(11);
    w.taxablePaise = r.Int(12);
    w.balancePaise = r.Int(13);
    return w;
}

}  // namespace

const char* ToString(PayoutRoute route) {
    return route == PayoutRoute::Bank ? "BANK" : "UPI";
}

KycRecord PayoutStore::Kyc(int64_t userId) {
    KycRecord kyc;
    if (auto row = db_.QueryOne(
            "SELECT pan_no, pan_name, pan_status, held_by FROM kyc_records WHERE user_id = ?1", {userId})) {
        kyc.panNo = row->Text(0);
        kyc.panName = row->Text(1);
        kyc.panStatus = row->Text(2);
        kyc.heldBy = row->Int(3);
    }
    return kyc;
}

PayoutStore::PanOutcome PayoutStore::SavePan(int64_t userId, const std::string& panNo,
                                             const std::string& panName, int64_t nowMs, int64_t* heldBy) {
    if (heldBy) *heldBy = 0;
    Transaction tx(db_);
    if (!tx.Active()) return PanOutcome::Busy;
    const KycRecord current = Kyc(userId);
    if (current.Verified()) return PanOutcome::AlreadyVerified;
    if (current.InReview() && current.panNo == panNo && current.panName == panName)
        return PanOutcome::AlreadyInReview;
    // The format says nothing about whose PAN it is: another account holding it is for the review
    // to weigh, never a reason to turn this one away.
    auto other = db_.QueryOne(
        "SELECT user_id FROM kyc_records WHERE pan_no = ?1 AND user_id <> ?2 AND pan_status <> 'REJECTED' "
        "ORDER BY CASE WHEN pan_status = 'VERIFIED' THEN 0 ELSE 1 END, created_at LIMIT 1",
        {panNo, userId});
    const int64_t holder = other ? other->Int(0) : 0;
    if (!db_.Execute("DELETE FROM kyc_records WHERE user_id = ?1", {userId}) ||
        !db_.Execute(
            "INSERT INTO kyc_records (user_id, pan_no, pan_name, pan_status, created_at, held_by) VALUES "
            "(?1, ?2, ?3, 'PENDING', ?4, ?5)",
            {userId, panNo, panName, nowMs, holder}) ||
        !tx.Commit())
        return PanOutcome::Busy;
    if (heldBy) *heldBy = holder;
    return PanOutcome::InReview;
}

PayoutStore::PanReviewOutcome PayoutStore::ReviewPan(int64_t userId, bool verified, int64_t nowMs) {
    Transaction tx(db_);
    if (!tx.Active()) return PanReviewOutcome::Busy;
    auto row =
        db_.QueryOne("SELECT pan_no, pan_status FROM kyc_records WHERE user_id = ?1 FOR UPDATE", {userId});
    if (!row || row->Text(1) == (verified ? "VERIFIED" : "REJECTED") ||
        (verified && row->Text(1) != "PENDING"))
        return PanReviewOutcome::NotPending;
    if (verified &&
        db_.QueryOne("SELECT 1 FROM kyc_records WHERE pan_no = ?1 AND user_id <> ?2 AND pan_status = "
                     "'VERIFIED'",
                     {row->Text(0), userId}))
        return PanReviewOutcome::HeldByOther;
    if (!db_.Execute("UPDATE kyc_records SET pan_status = ?2, reviewed_at = ?3 WHERE user_id = ?1",
                     {userId, std::string(verified ? "VERIFIED" : "REJECTED"), nowMs}) ||
        !tx.Commit())
        return PanReviewOutcome::Busy;
    return PanReviewOutcome::Reviewed;
}

PayoutAccounts PayoutStore::Accounts(int64_t userId) {
    PayoutAccounts a;
    if (auto row = db_.QueryOne(
            "SELECT holder_name, account_no, ifsc_code, bank_status, upi, upi_status FROM payout_accounts "
            "WHERE user_id = ?1",
            {userId})) {
        a.holderName = row->Text(0);
        a.accountNo = row->Text(1);
        a.ifscCode = row->Text(2);
        a.bankStatus = row->Text(3);
        a.upi = row->Text(4);
        a.upiStatus = row->Text(5);
    }
    return a;
}

// Runs the caller's UPDATE only while the account of that route is not verified. The sql must pick
// the row by user and set the status itself, as SaveBank and SaveUpi do. A false result has two
// meanings: with `verified` true the account is already verified, with `verified` false the
// database did not take the write.
bool PayoutStore::SaveAccount(int64_t userId, PayoutRoute route, const std::string& sql,
                              const std::vector<DbValue>& params, int64_t nowMs, bool* verified) {
    if (verified) *verified = false;
    Transaction tx(db_);
    if (!tx.Active()) return false;
    // Makes sure a row exists: the FOR UPDATE below can lock only a row that is there, and the
    // caller's UPDATE would otherwise match nothing.
    if (!db_.Execute(
            "INSERT INTO payout_accounts (user_id, updated_at) VALUES (?1, ?2) ON CONFLICT(user_id) DO "
            "NOTHING",
            {userId, nowMs}))
        return false;
    // The lock lasts until the transaction ends, so a review cannot turn the status to VERIFIED
    // between this read and the update.
    auto current =
        db_.QueryOne(std::string("SELECT ") + (route == PayoutRoute::Bank ? "bank_status" : "upi_status") +
                         " FROM payout_accounts WHERE user_id = ?1 FOR UPDATE",
                     {userId});
    if (!current) return false;
    // A verified account is where payouts go; it is changed through support, never by a session.
    if (current->Text(0) == "VERIFIED") {
        if (verified) *verified = true;
        return false;
    }
    if (!db_.Execute(sql, params)) return false;
    return tx.Commit();
}

bool PayoutStore::SaveBank(int64_t userId, const std::string& holderName, const std::string& accountNo,
                           const std::string& ifscCode, int64_t nowMs, bool* verified) {
    // The time goes in twice: as ?5 of the UPDATE, and alone for the row SaveAccount may have to
    // insert.
    return SaveAccount(userId, PayoutRoute::Bank,
                       "UPDATE payout_accounts SET holder_name = ?2, account_no = ?3, ifsc_code = ?4, "
                       "bank_status = 'PENDING', updated_at = ?5 WHERE user_id = ?1",
                       {userId, holderName, accountNo, ifscCode, nowMs}, nowMs, verified);
}

bool PayoutStore::SaveUpi(int64_t userId, const std::string& upi, int64_t nowMs, bool* verified) {
    return SaveAccount(userId, PayoutRoute::Upi,
                       "UPDATE payout_accounts SET upi = ?2, upi_status = 'PENDING', updated_at = ?3 WHERE "
                       "user_id = ?1",
                       {userId, upi, nowMs}, nowMs, verified);
}

// A refusal empties the account fields but leaves the status PENDING; the `<> ''` tests then keep
// that emptied account from being verified.
bool PayoutStore::ReviewAccount(int64_t userId, PayoutRoute route, bool verified, int64_t nowMs) {
    int changed = 0;
    const bool bank = route == PayoutRoute::Bank;
    // Only an account on file and under review; a refused one leaves the way open for another.
    std::string sql =
        bank ? (verified ? "UPDATE payout_accounts SET bank_status = 'VERIFIED', updated_at = ?2 "
                           "WHERE user_id = ?1 AND bank_status = 'PENDING' AND account_no <> ''"
                         : "UPDATE payout_accounts SET holder_name = '', account_no = '', "
                           "ifsc_code = '', updated_at = ?2 WHERE user_id = ?1 AND bank_status = "
                           "'PENDING' AND account_no <> ''")
             : (verified ? "UPDATE payout_accounts SET upi_status = 'VERIFIED', updated_at = ?2 "
                           "WHERE user_id = ?1 AND upi_status = 'PENDING' AND upi <> ''"
                         : "UPDATE payout_accounts SET upi = '', updated_at = ?2 WHERE user_id = "
                           "?1 AND upi_status = 'PENDING' AND upi <> ''");
    // An UPDATE that matches no row still succeeds, so the count is what tells a review that took
    // effect from one with nothing waiting.
    return db_.Execute(sql, {userId, nowMs}, &changed) && changed == 1;
}

TaxYear PayoutStore::Year(int64_t userId, int64_t yearStartMs, int64_t yearEndMs) {
    TaxYear year;
    // A year's close is posted after the year has ended: its rows belong to the year they tax, and
    // come off the next year's opening balance through the record of the close instead.
    if (auto row = db_.QueryOne(
            "SELECT COALESCE(SUM(CASE WHEN created_at < ?2 AND bucket IN ('MAIN', 'WIN') AND reason <> "
            "'YEAR_END_TAX' THEN delta_paise ELSE 0 END), 0) - (SELECT COALESCE(SUM(tax_paise), 0) FROM "
            "tax_year_ends WHERE user_id = ?1 AND year_start < ?2), COALESCE(SUM(CASE WHEN created_at >= ?2 "
            "AND created_at < ?3 AND reason = 'DEPOSIT' THEN delta_paise ELSE 0 END), 0) FROM ledger WHERE "
            "user_id = ?1",
            {userId, yearStartMs, yearEndMs})) {
        year.openingPaise = row->Int(0);
        year.depositsPaise = row->Int(1);
    }
    if (auto row = db_.QueryOne("SELECT COALESCE(SUM(amount_paise), 0), COALESCE(SUM(tax_paise), 0) FROM "
                                "withdrawals WHERE user_id = ?1 AND created_at >= ?2 AND created_at < ?3 "
                                "AND status <> 'FAILED'",
                                {userId, yearStartMs, yearEndMs})) {
        year.withdrawnPaise = row->Int(0);
        year.taxDeductedPaise = row->Int(1);
    }
    return year;
}

PayoutStore::YearCloseOutcome PayoutStore::CloseTaxYear(int64_t userId, const TaxRule& rule,
                                                        int64_t yearStartMs, int64_t yearEndMs, int64_t nowMs,
                                                        YearEndTax* taken) {
    if (taken) *taken = {};
    Transaction tx(db_);
    if (!tx.Active()) return YearCloseOutcome::Busy;
    // The wallet first, as a withdrawal locks it: a withdrawal racing the close waits for it.
    auto wallet =
        db_.QueryOne("SELECT main_paise, win_paise FROM wallets WHERE user_id = ?1 FOR UPDATE", {userId});
    if (!wallet) return YearCloseOutcome::Busy;
    int claimed = 0;
    // The record of the close is its once-only key: a second run, here or on another instance,
    // finds it and takes nothing.
    if (!db_.Execute(
            "INSERT INTO tax_year_ends (user_id, year_start, net_winnings_paise, tax_paise, created_at) "
            "VALUES (?1, ?2, 0, 0, ?3) ON CONFLICT (user_id, year_start) DO NOTHING",
            {userId, yearStartMs, nowMs}, &claimed))
        return YearCloseOutcome::Busy;
    if (claimed != 1) return YearCloseOutcome::AlreadyClosed;
    // The balances as the year closed, without the tax earlier closes took afterwards from them.
    auto closing = db_.QueryOne(
        "SELECT COALESCE(SUM(CASE WHEN bucket = 'MAIN' THEN delta_paise ELSE 0 END), 0) - (SELECT "
        "COALESCE(SUM(from_main_paise), 0) FROM tax_year_ends WHERE user_id = ?1 AND year_start < ?3), "
        "COALESCE(SUM(CASE WHEN bucket = 'WIN' THEN delta_paise ELSE 0 END), 0) - (SELECT "
        "COALESCE(SUM(from_win_paise), 0) FROM tax_year_ends WHERE user_id = ?1 AND year_start < ?3) FROM "
        "ledger WHERE user_id = ?1 AND created_at < ?2 AND reason <> 'YEAR_END_TAX'",
        {userId, yearEndMs, yearStartMs});
    if (!closing) return YearCloseOutcome::Busy;
    YearEndTax tax = rule.CloseYear(Year(userId, yearStartMs, yearEndMs), closing->Int(0), closing->Int(1));
    // Money spent since the close cannot be taken back: the tax takes what is there, and the record
    // says what it took.
    const int64_t due = tax.taxPaise;
    tax.fromWinPaise = std::min(due, wallet->Int(1));
    tax.fromMainPaise = std::min(due - tax.fromWinPaise, wallet->Int(0));
    tax.taxPaise = tax.fromWinPaise + tax.fromMainPaise;
    if (tax.taxPaise < due)
        Log::Warning("Payouts: the close of the tax year took " + std::to_string(tax.taxPaise) + " of " +
                     std::to_string(due) + " paise from user " + std::to_string(userId));
    const std::string ref = YearRef(rule, yearStartMs);
    // The player is told in the same transaction: money leaving the wallet is never a surprise.
    if (tax.taxPaise > 0 && !NotificationStore(db_).Add(
                                userId, ref, "Tax for the year " + rule.YearName(yearStartMs),
                                "\xE2\x82\xB9" + Amount::WireText(tax.taxPaise) +
                                    " of tax on the year's net winnings left in your wallet was deducted.",
                                "WALLET", "", nowMs))
        return YearCloseOutcome::Busy;
    if ((tax.fromWinPaise > 0 &&
         !store_.Debit(userId, Bucket::Win, tax.fromWinPaise, "YEAR_END_TAX", ref, nowMs)) ||
        (tax.fromMainPaise > 0 &&
         !store_.Debit(userId, Bucket::Main, tax.fromMainPaise, "YEAR_END_TAX", ref, nowMs)) ||
        !db_.Execute(
            "UPDATE tax_year_ends SET net_winnings_paise = ?3, tax_paise = ?4, from_main_paise = ?5, "
            "from_win_paise = ?6 WHERE user_id = ?1 AND year_start = ?2",
            {userId, yearStartMs, tax.netWinningsPaise, tax.taxPaise, tax.fromMainPaise, tax.fromWinPaise}) ||
        !tx.Commit())
        return YearCloseOutcome::Busy;
    if (tax.taxPaise > 0)
        Log::Info("Payouts: tax year " + rule.YearName(yearStartMs) + " of user " + std::to_string(userId) +
                  " closed, tax " + std::to_string(tax.taxPaise) + " paise");
    if (taken) *taken = tax;
    return YearCloseOutcome::Closed;
}

std::vector<int64_t> PayoutStore::YearStillOpen(int64_t yearStartMs, int64_t yearEndMs, int limit) {
    std::vector<int64_t> out;
    // Every account made before the year ended gets its close, a zero one included, so the next
    // round does not look at it again.
    for (const auto& row :
         db_.Query("SELECT u.id FROM users u WHERE u.created_at < ?2 AND NOT EXISTS (SELECT 1 "
                   "FROM tax_year_ends t WHERE t.user_id = u.id AND t.year_start = ?1) "
                   "ORDER BY u.id LIMIT ?3",
                   {yearStartMs, yearEndMs, int64_t{limit}}))
        out.push_back(row.Int(0));
    return out;
}

// Every refusal after the transaction opens returns before Commit, even when the withdrawal row is
// already inserted. `why`, `quote` and `replayed` may be null. `quote` is filled before the
// NothingLeft test, so that refusal still carries its amounts.
std::optional<WithdrawalRecord> PayoutStore::Withdraw(int64_t userId, int64_t amountPaise, PayoutRoute route,
                                                      const std::string& destination, const TaxRule& rule,
                                                      int64_t chargesPaise, int64_t nowMs,
                                                      WithdrawRefusal* why, WithdrawalQuote* quote,
                                                      const std::string& requestId, bool* replayed) {
    auto refuse = [why](WithdrawRefusal reason) -> std::optional<WithdrawalRecord> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (why) *why = WithdrawRefusal::None;
    if (replayed) *replayed = false;
    if (amountPaise <= 0) return refuse(WithdrawRefusal::Insufficient);
    Transaction tx(db_);
    if (!tx.Active()) return refuse(WithdrawRefusal::Busy);
    // The wallet row is locked first, so withdrawals of one player that race read the year's
    // totals one after the other.
    auto locked = db_.QueryOne("SELECT win_paise FROM wallets WHERE user_id = ?1 FOR UPDATE", {userId});
    if (!locked) return refuse(WithdrawRefusal::Insufficient);
    // Under the wallet's lock: a repeat racing the first finds it once the first has committed.
    if (!requestId.empty())
        if (auto first = FindWithdrawal(userId, requestId)) {
            // The search comes before the balance test because the first withdrawal has already
            // lowered the winnings: after taking 40000 of 50000 paise, a repeat would see 10000
            // and be refused as Insufficient.
            if (replayed) *replayed = true;
            if (quote) *quote = QuoteOf(*first);
            return first;
        }
    const int64_t winnings = locked->Int(0);
    if (winnings < amountPaise) return refuse(WithdrawRefusal::Insufficient);
    // The totals are read before the new row is inserted, so the amount being quoted is not among
    // them yet.
    const WithdrawalQuote q =
        rule.Quote(Year(userId, rule.YearStartMs(nowMs)), amountPaise, chargesPaise, winnings);
    if (quote) *quote = q;
    if (q.netPaise <= 0) return refuse(WithdrawRefusal::NothingLeft);
    // An empty request id is stored as NULL. NULLs do not collide in a unique index, so a player
    // can make many withdrawals without an id, where a second empty string would clash with the
    // first.
    if (!db_.Execute(
            "INSERT INTO withdrawals (user_id, amount_paise, tax_paise, charges_paise, net_paise, route, "
            "destination, status, created_at, request_id, taxable_paise, balance_paise) VALUES (?1, ?2, ?3, "
            "?4, ?5, ?6, ?7, 'PENDING', ?8, ?9, ?10, ?11)",
            {userId, q.amountPaise, q.taxPaise, q.chargesPaise, q.netPaise, std::string(ToString(route)),
             destination, nowMs, requestId.empty() ? DbValue() : DbValue(requestId), q.taxablePaise,
             q.balancePaise}))
        return refuse(WithdrawRefusal::Busy);
    WithdrawalRecord record;
    // Read before Debit, whose ledger row is a further insert. The id also forms the reference
    // that ties that ledger row to this withdrawal.
    record.id = db_.LastInsertId();
    // The debit refuses to take the winnings below zero, whatever ran since they were read.
    if (!store_.Debit(userId, Bucket::Win, q.amountPaise, "WITHDRAWAL", Ref(record.id), nowMs))
        return refuse(WithdrawRefusal::Insufficient);
    if (!tx.Commit()) return refuse(WithdrawRefusal::Busy);
    record.userId = userId;
    record.amountPaise = q.amountPaise;
    record.taxPaise = q.taxPaise;
    record.chargesPaise = q.chargesPaise;
    record.netPaise = q.netPaise;
    record.route = ToString(route);
    record.destination = destination;
    record.status = "PENDING";
    record.createdAtMs = nowMs;
    record.requestId = requestId;
    record.taxablePaise = q.taxablePaise;
    record.balancePaise = q.balancePaise;
    Log::Info("Payouts: withdrawal " + std::to_string(record.id) + " of user " + std::to_string(userId) +
              ", " + std::to_string(q.amountPaise) + " paise, tax " + std::to_string(q.taxPaise));
    return record;
}

PayoutStore::SettleOutcome PayoutStore::SettleWithdrawal(int64_t withdrawalId, bool paid, int64_t nowMs,
                                                         const std::string& payoutReference) {
    Transaction tx(db_);
    if (!tx.Active()) return SettleOutcome::Busy;
    auto row = db_.QueryOne(
        std::string("SELECT ") + WithdrawalColumns + " FROM withdrawals WHERE id = ?1 FOR UPDATE",
        {withdrawalId});
    if (!row) return SettleOutcome::NotFound;
    const WithdrawalRecord withdrawal = ReadWithdrawal(*row);
    int changed = 0;
    // The status guard makes a second outcome for the same payout change nothing.
    if (!db_.Execute("UPDATE withdrawals SET status = ?2, settled_at = ?3, payout_reference = ?4 "
                     "WHERE id = ?1 AND status = 'PENDING'",
                     {withdrawalId, std::string(paid ? "PAID" : "FAILED"), nowMs,
                      paid ? payoutReference : std::string()},
                     &changed))
        return SettleOutcome::Busy;
    if (changed != 1) return SettleOutcome::NotPending;
    if (!paid && !store_.Credit(withdrawal.userId, Bucket::Win, withdrawal.amountPaise, "WITHDRAWAL_REFUND",
                                Ref(withdrawalId), nowMs))
        return SettleOutcome::Busy;
    if (!tx.Commit()) return SettleOutcome::Busy;
    return SettleOutcome::Settled;
}

std::optional<WithdrawalRecord> PayoutStore::FindWithdrawal(int64_t withdrawalId) {
    auto row = db_.QueryOne(std::string("SELECT ") + WithdrawalColumns + " FROM withdrawals WHERE id = ?1",
                            {withdrawalId});
    if (!row) return std::nullopt;
    return ReadWithdrawal(*row);
}

std::optional<WithdrawalRecord> PayoutStore::FindWithdrawal(int64_t userId, const std::string& requestId) {
    auto row = db_.QueryOne(std::string("SELECT ") + WithdrawalColumns +
                                " FROM withdrawals WHERE user_id = ?1 AND request_id = ?2",
                            {userId, requestId});
    if (!row) return std::nullopt;
    return ReadWithdrawal(*row);
}

WithdrawalQuote PayoutStore::QuoteOf(const WithdrawalRecord& w) {
    WithdrawalQuote q;
    q.amountPaise = w.amountPaise;
    q.taxablePaise = w.taxablePaise;
    // The tax-free part is not stored, so it is derived: 10000 paise with 6000 taxable gives 4000.
    q.taxFreePaise = w.amountPaise - w.taxablePaise;
    q.taxPaise = w.taxPaise;
    q.chargesPaise = w.chargesPaise;
    q.netPaise = w.netPaise;
    q.balancePaise = w.balancePaise;
    return q;
}

}  // namespace Kelmir::Server
