// TaxRule: tax deducted at source on the net winnings of a financial year, taken at each
// withdrawal. The rule and worked examples are in docs/TAX.md:
//   net winnings = withdrawals of the year (this one included) - deposits of the year
//                  - the balance the year opened with
//   tax          = rate x net winnings (never below 0) - tax already deducted this year
// Pure arithmetic in paise: no clock, no database (the store supplies the year's totals).
#pragma once

#include <cstdint>

namespace Kelmir::Server {

// What a user's financial year holds so far, in paise.
struct TaxYear {
    int64_t openingPaise = 0;      // deposit and winnings balances when the year began
    int64_t depositsPaise = 0;     // deposits credited this year
    int64_t withdrawnPaise = 0;    // withdrawals this year that were not refunded
    int64_t taxDeductedPaise = 0;  // tax taken by those withdrawals
};

// The amounts of one withdrawal as the rule makes them.
struct WithdrawalQuote {
    int64_t amountPaise = 0;
    int64_t taxFreePaise = 0;  // the part of the amount that adds no net winnings
    int64_t taxablePaise = 0;  // the part that does
    int64_t taxPaise = 0;
    int64_t chargesPaise = 0;
    int64_t netPaise = 0;      // what reaches the account: amount - tax - charges
    int64_t balancePaise = 0;  // winnings left afterwards
};

struct TaxRule {
    int rateBasisPoints = 3000;  // 30 %
    // The financial year starts on this day at midnight of the zone below (1 April, India).
    int yearStartMonth = 4;
    int yearStartDay = 1;
    int utcOffsetMinutes = 330;

    // The start of the financial year that holds `nowMs` (both milliseconds since the epoch).
    int64_t YearStartMs(int64_t nowMs) const;
    // Net winnings of the year if `amountPaise` more were withdrawn now; may be negative.
    int64_t NetWinningsPaise(const TaxYear& year, int64_t amountPaise) const;
    // The tax due on net winnings, rounded half up to the paisa; 0 for none.
    int64_t TaxOnPaise(int64_t netWinningsPaise) const;
    // A withdrawal of `amountPaise` from `winningsPaise` of winnings, with flat charges.
    WithdrawalQuote Quote(const TaxYear& year, int64_t amountPaise, int64_t chargesPaise,
                          int64_t winningsPaise) const;
};

}  // namespace Kelmir::Server
