// PayoutStore: what a player needs to take winnings out. The PAN on record (one PAN per account,
// "PENDING" until a review marks it "VERIFIED" or "REJECTED"; a PAN is verified on one account at
// most, but may wait for review on several, so whoever sent it first cannot lock its owner out),
// the payout accounts (a bank account and a UPI address, each "PENDING"
// until a review marks it "VERIFIED"), and the withdrawals.
//
// A withdrawal is one transaction: the withdrawal row with its tax, charges and net amount,
// pending payout, and the debit of the winnings with its ledger row (reason "WITHDRAWAL", ref
// "withdrawal:<id>"). The tax is worked out inside that transaction from the year's totals, so
// withdrawals that race are taxed one after the other and never spend more than the winnings.
// A payout then settles once: paid, or failed and the full amount refunded to the winnings
// (reason "WITHDRAWAL_REFUND", same ref; a unique index refuses a second refund).
// At the close of each tax year what is left of its net winnings is taxed too (docs/TAX.md).
// A withdrawal may name its client's request id (unique per player): asking again with that id
// finds the first withdrawal and moves no money.
// Thread safety: service thread only, like the database.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/store.h"
#include "server/store/tax_rule.h"

namespace Kelmir::Server {

struct KycRecord {
    std::string panNo;
    std::string panName;
    // "PENDING" (none yet, or waiting for review), "VERIFIED" or "REJECTED".
    std::string panStatus = "PENDING";
    int64_t heldBy = 0;  // another account that held the same PAN when this one was sent, or 0
    bool Verified() const { return panStatus == "VERIFIED"; }
    bool InReview() const { return panStatus == "PENDING" && !panNo.empty(); }
};

struct PayoutAccounts {
    std::string holderName;
    std::string accountNo;
    std::string ifscCode;
    std::string bankStatus = "PENDING";
    std::string upi;
    std::string upiStatus = "PENDING";
    bool HasBank() const { return !accountNo.empty(); }
    bool HasUpi() const { return !upi.empty(); }
};

enum class PayoutRoute { Bank, Upi };
const char* ToString(PayoutRoute route);  // "BANK", "UPI"

struct WithdrawalRecord {
    int64_t id = 0;
    int64_t userId = 0;
    int64_t amountPaise = 0;
    int64_t taxPaise = 0;
    int64_t chargesPaise = 0;
    int64_t netPaise = 0;
    std::string route;        // "BANK" or "UPI"
    std::string destination;  // the account as shown, masked
    std::string status;       // "PENDING", "PAID", "FAILED"
    int64_t createdAtMs = 0;
    int64_t settledAtMs = 0;
    std::string requestId;     // the client's id of the request, or empty
    int64_t taxablePaise = 0;  // as quoted when it was made
    int64_t balancePaise = 0;  // winnings left right after it
};

class PayoutStore {
public:
    explicit PayoutStore(Store& store) : store_(store), db_(store.Db()) {}

    KycRecord Kyc(int64_t userId);
    // Puts a PAN on file for review ("PENDING"), replacing one under review or refused. A PAN that
    // another account holds is taken for review all the same (`heldBy` names that account).
    enum class PanOutcome { InReview, AlreadyInReview, AlreadyVerified, Busy };
    PanOutcome SavePan(int64_t userId, const std::string& panNo, const std::string& panName, int64_t nowMs,
                       int64_t* heldBy = nullptr);
    // The review's outcome for the PAN on file: verified (refused while another account holds the
    // same PAN verified: that one is rejected first), or rejected, which also takes back a verified
    // PAN. A second, equal outcome changes nothing (NotPending).
    enum class PanReviewOutcome { Reviewed, NotPending, HeldByOther, Busy };
    PanReviewOutcome ReviewPan(int64_t userId, bool verified, int64_t nowMs);

    PayoutAccounts Accounts(int64_t userId);
    // Puts an account on file for review ("PENDING"), replacing one under review. False when the
    // database could not be written, or when that kind is already verified (`verified` set).
    bool SaveBank(int64_t userId, const std::string& holderName, const std::string& accountNo,
                  const std::string& ifscCode, int64_t nowMs, bool* verified = nullptr);
    bool SaveUpi(int64_t userId, const std::string& upi, int64_t nowMs, bool* verified = nullptr);
    // The review of an account under review: verified, or refused and taken off file so that
    // another can be added. False when no such account waits for review.
    bool ReviewAccount(int64_t userId, PayoutRoute route, bool verified, int64_t nowMs);

    // The totals for the tax rule of the year from `yearStartMs` up to `yearEndMs` (the current
    // year when left out). No transaction of its own. The tax a year's close took counts against
    // the balance the next year opens with, whenever the close ran.
    TaxYear Year(int64_t userId, int64_t yearStartMs, int64_t yearEndMs = INT64_MAX);

    // The close of the tax year [yearStartMs, yearEndMs) for one player, in one transaction: the
    // year-end tax of the rule debited from the winnings, then the deposit balance (reason
    // "YEAR_END_TAX", ref "tax-year:<name>"), and the close recorded, also when there is no tax.
    // A second run for the same year changes nothing.
    enum class YearCloseOutcome { Closed, AlreadyClosed, Busy };
    YearCloseOutcome CloseTaxYear(int64_t userId, const TaxRule& rule, int64_t yearStartMs, int64_t yearEndMs,
                                  int64_t nowMs, YearEndTax* taken = nullptr);
    // Players whose year [yearStartMs, yearEndMs) is not closed yet, at most `limit`, by id.
    std::vector<int64_t> YearStillOpen(int64_t yearStartMs, int64_t yearEndMs, int limit);
    // The ledger reference of a year's close.
    static std::string YearRef(const TaxRule& rule, int64_t yearStartMs) {
        return "tax-year:" + rule.YearName(yearStartMs);
    }

    enum class WithdrawRefusal { None, Insufficient, NothingLeft, Busy };
    // With a `requestId` the player already used, the withdrawal made for it is returned as it
    // was (`replayed` set) and nothing is written, whatever the other arguments say.
    std::optional<WithdrawalRecord> Withdraw(int64_t userId, int64_t amountPaise, PayoutRoute route,
                                             const std::string& destination, const TaxRule& rule,
                                             int64_t chargesPaise, int64_t nowMs, WithdrawRefusal* why,
                                             WithdrawalQuote* quote = nullptr,
                                             const std::string& requestId = {}, bool* replayed = nullptr);
    enum class SettleOutcome { Settled, NotPending, NotFound, Busy };
    // Marks a pending payout paid, or failed with its refund. A second try changes nothing.
    SettleOutcome SettleWithdrawal(int64_t withdrawalId, bool paid, int64_t nowMs,
                                   const std::string& payoutReference = "");
    std::optional<WithdrawalRecord> FindWithdrawal(int64_t withdrawalId);
    std::optional<WithdrawalRecord> FindWithdrawal(int64_t userId, const std::string& requestId);
    // The amounts a withdrawal was quoted with when it was made.
    static WithdrawalQuote QuoteOf(const WithdrawalRecord& withdrawal);

    // How ledger rows name a withdrawal.
    static std::string Ref(int64_t withdrawalId) { return "withdrawal:" + std::to_string(withdrawalId); }

private:
    bool SaveAccount(int64_t userId, PayoutRoute route, const std::string& sql,
                     const std::vector<DbValue>& params, int64_t nowMs, bool* verified);

    Store& store_;
    Database& db_;
};

}  // namespace Kelmir::Server
