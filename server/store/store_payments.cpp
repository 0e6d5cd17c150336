// Payment orders: opening one within the daily limit, reading it, and settling it exactly once.
#include "server/store/store.h"

namespace Kelmir::Server {

namespace {

// Each order starts as PENDING and leaves that state once, for PAID, CANCELLED or EXPIRED; each
// UPDATE here names PENDING in its WHERE clause, so a finished order stays as it is. Opening and
// settling run in a transaction, and a return before Commit leaves nothing behind. An order is
// live while expires_at is greater than now and over from that very millisecond, a boundary the
// statements here share.
constexpr int64_t DayMs = 24LL * 60 * 60 * 1000;

// ReadOrder picks the columns by position, so a change to this order must be made there too.
constexpr const char* OrderColumns = "id, user_id, amount_paise, status, created_at, expires_at, settled_at";

PaymentOrder ReadOrder(const DbRow& r) {
    PaymentOrder o;
    o.id = r.Int(0);
    o.userId = r.Int(1);
    o.amountPaise = r.Int(2);
    o.status = r.Text(3);
    o.createdAtMs = r.Int(4);
    o.expiresAtMs = r.Int(5);
    o.settledAtMs = r.Int(6);
    return o;
}

}  // namespace

std::optional<PaymentOrder> Store::OpenPaymentOrder(int64_t userId, int64_t amountPaise,
                                                    const std::string& sessionHash, int64_t expiresAtMs,
                                                    int64_t dailyLimitPaise, int64_t nowMs, bool* overLimit,
                                                    int64_t* usedPaise) {
    if (overLimit) *overLimit = false;
    if (amountPaise <= 0) return std::nullopt;
    Transaction tx(*db_);
    if (!tx.Active()) return std::nullopt;
    // Open orders count as well: otherwise several could be opened side by side and all be paid.
    auto used = db_->QueryOne(
        "SELECT COALESCE(SUM(amount_paise), 0) FROM payment_orders WHERE user_id = ?1 AND created_at > ?2 "
        "AND (status = 'PAID' OR (status = 'PENDING' AND expires_at > ?3))",
        {userId, nowMs - DayMs, nowMs});
    // COALESCE makes the sum 0 for a user without orders, so no row here means that the query
    // failed.
    if (!used) return std::nullopt;
    if (usedPaise) *usedPaise = used->Int(0);
    // Reaching the limit exactly is allowed: with 80000 used and a limit of 100000, an order of
    // 20000 passes and one of 20001 is refused.
    if (used->Int(0) + amountPaise > dailyLimitPaise) {
        if (overLimit) *overLimit = true;
        return std::nullopt;
    }
    if (!db_->Execute("INSERT INTO payment_orders (user_id, amount_paise, status, session_hash, created_at, "
                      "expires_at) VALUES (?1, ?2, 'PENDING', ?3, ?4, ?5)",
                      {userId, amountPaise, sessionHash, nowMs, expiresAtMs}))
        return std::nullopt;
    PaymentOrder order;
    order.id = db_->LastInsertId();
    order.userId = userId;
    order.amountPaise = amountPaise;
    order.status = "PENDING";
    order.createdAtMs = nowMs;
    order.expiresAtMs = expiresAtMs;
    if (!tx.Commit()) return std::nullopt;
    return order;
}

std::optional<PaymentOrder> Store::FindPaymentOrder(const std::string& sessionHash, int64_t nowMs) {
    // Settling checks expires_at for itself, so it does not depend on this mark having been
    // written.
    db_->Execute(
        "UPDATE payment_orders SET status = 'EXPIRED', settled_at = ?2 WHERE session_hash = ?1 AND status = "
        "'PENDING' AND expires_at <= ?2",
        {sessionHash, nowMs});
    auto row =
        db_->QueryOne(std::string("SELECT ") + OrderColumns + " FROM payment_orders WHERE session_hash = ?1",
                      {sessionHash});
    if (!row) return std::nullopt;
    return ReadOrder(*row);
}

bool Store::SettlePaymentOrder(int64_t orderId, PaymentOutcome outcome, int64_t nowMs,
                               const std::function<bool(const PaymentOrder&)>& onPaid) {
    Transaction tx(*db_);
    if (!tx.Active()) return false;
    auto row = db_->QueryOne(std::string("SELECT ") + OrderColumns + " FROM payment_orders WHERE id = ?1",
                             {orderId});
    if (!row) return false;
    PaymentOrder order = ReadOrder(*row);
    int changed = 0;
    // The status guard makes a second outcome for the same order change nothing.
    if (!db_->Execute("UPDATE payment_orders SET status = ?2, settled_at = ?3 WHERE id = ?1 AND status = "
                      "'PENDING' AND expires_at > ?3",
                      {orderId, std::string(outcome == PaymentOutcome::Paid ? "PAID" : "CANCELLED"), nowMs},
                      &changed) ||
        changed != 1)
        return false;
    // A failed credit returns before Commit, so the order goes back to PENDING together with the
    // untouched balance.
    if (outcome == PaymentOutcome::Paid && !Move(order.userId, Bucket::Main, order.amountPaise, "DEPOSIT",
                                                 "order:" + std::to_string(order.id), nowMs))
        return false;
    // The record was read before the UPDATE, so it is brought up to date for onPaid.
    order.status = outcome == PaymentOutcome::Paid ? "PAID" : "CANCELLED";
    order.settledAtMs = nowMs;
    // This runs before Commit, which can still fail: onPaid should only do work that the
    // transaction can undo.
    if (outcome == PaymentOutcome::Paid && onPaid && !onPaid(order)) return false;
    return tx.Commit();
}

int Store::ExpirePaymentOrders(int64_t nowMs) {
    int changed = 0;
    // A failed write also returns 0, the same as when nothing was due.
    if (!db_->Execute(
            "UPDATE payment_orders SET status = 'EXPIRED', settled_at = ?1 WHERE status = 'PENDING' AND "
            "expires_at <= ?1",
            {nowMs}, &changed))
        return 0;
    return changed;
}

}  // namespace Kelmir::Server
