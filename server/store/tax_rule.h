// TaxRule: tax deducted at source on the net winnings of a financial year, taken at each
// withdrawal. The rule and worked examples are in docs/TAX.md:
//   net winnings = withdrawals of the year (this one included) - deposits of the year
//                  - the balance the year opened with
//   tax          = rate x net winnings (never below 0) - tax already deducted this year
// and, once the year has closed, the step that taxes what is left:
//   net winnings = withdrawals of the year + the balance the year closed with
//                  - deposits of the year - the balance the year opened with
//   year-end tax = rate x net winnings (never below 0) - tax already deducted this year
// Pure arithmetic in paise: no clock, no database (the store supplies the year's totals).
#pragma once

#include <cstdint>
#include <string>

namespace Kelmir::Server {

// What a user's financial year holds so far, in paise.
struct TaxYear {
    int64_t openingPaise = 0;      // deposit and winnings balances when the year began
    int64_t depositsPaise = 0;     // deposits credited this year
    int64_t withdrawnPaise = 0;    // withdrawals this year that were not refunded
    int64_t taxDeductedPaise = 0;  // tax taken by those withdrawals
};

// What the end of a year takes: the tax on the net winnings still in the wallet when it closed,
// from the winnings first, then from the deposit balance.
struct YearEndTax {
    int64_t netWinningsPaise = 0;  // of the whole year, the closing balance counted in; may be negative
    int64_t taxPaise = 0;
    int64_t fromWinPaise = 0;
    int64_t fromMainPaise = 0;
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
    // The start of the year before the one that starts at `yearStartMs`.
    int64_t PreviousYearStartMs(int64_t yearStartMs) const { return YearStartMs(yearStartMs - 1); }
    // How the year that starts at `yearStartMs` is named in ledger rows: "2024-25".
    std::string YearName(int64_t yearStartMs) const;
    // Net winnings of the year if `amountPaise` more were withdrawn now; may be negative.
    int64_t NetWinningsPaise(const TaxYear& year, int64_t amountPaise) const;
    // The tax due on net winnings, rounded half up to the paisa; 0 for none.
    int64_t TaxOnPaise(int64_t netWinningsPaise) const;
    // A withdrawal of `amountPaise` from `winningsPaise` of winnings, with flat charges.
    WithdrawalQuote Quote(const TaxYear& year, int64_t amountPaise, int64_t chargesPaise,
                          int64_t winningsPaise) const;
    // The step at the close of a year that held `year`, when the wallet held `closingMainPaise` of
    // deposit and `closingWinPaise` of winnings: never more than those balances.
    YearEndTax CloseYear(const TaxYear& year, int64_t closingMainPaise, int64_t closingWinPaise) const;
};

}  // namespace Kelmir::Server
