// The tax rule against the worked examples of docs/TAX.md, and the financial year's start.
#include "server/store/tax_rule.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace Kelmir::Server {
namespace {

// Runs the tax rule on tables of worked money amounts, on a pseudo-random year of deposits and
// withdrawals, and on time stamps around the start of a year. Quotes take the year's running
// totals as they stood before the withdrawal, so a caller adds the amount and its tax to those
// totals afterwards, as the random test does. The year-end test uses the same totals with the two
// closing balances. Amounts are whole paise throughout.
constexpr int64_t R = 100;  // paise in a rupee

TEST(TaxRule, WorkedExamplesOfTheTaxPage) {
    const TaxRule rule;
    // Rows are filled by position, so field order matters. The four numbers of year are opening
    // balance, deposits, withdrawals so far and tax already deducted. In the second row, 1000
    // withdrawn less 500 deposited leaves 500 rupees of net winnings, and 30 % of that is 150. In
    // the "later deposit" row, 1400 + 200 - 1100 = 500 makes 150 due, but 270 was already
    // deducted, so the tax is 0 and not negative.
    struct Case {
        const char* example;
        TaxYear year;
        int64_t amount, charges, winnings;
        int64_t tax, taxable, taxFree, net, balance;
    } cases[] = {
        {"1: no net winnings", {0, 1000 * R, 0, 0}, 300 * R, 0, 300 * R, 0, 0, 300 * R, 300 * R, 0},
        {"2: some net winnings",
         {0, 500 * R, 0, 0},
         1000 * R,
         0,
         1500 * R,
         150 * R,
         500 * R,
         500 * R,
         850 * R,
         500 * R},
        {"3: tax already deducted",
         {0, 500 * R, 1000 * R, 150 * R},
         400 * R,
         0,
         500 * R,
         120 * R,
         400 * R,
         0,
         280 * R,
         100 * R},
        {"3: a later deposit",
         {0, 1100 * R, 1400 * R, 270 * R},
         200 * R,
         0,
         200 * R,
         0,
         200 * R,
         0,
         200 * R,
         0},
        {"4: the opening balance", {2000 * R, 0, 0, 0}, 1500 * R, 0, 1500 * R, 0, 0, 1500 * R, 1500 * R, 0},
        {"4: then more winnings",
         {2000 * R, 0, 1500 * R, 0},
         1000 * R,
         0,
         1000 * R,
         150 * R,
         500 * R,
         500 * R,
         850 * R,
         0},
        {"5: charges and rounding", {0, 0, 0, 0}, 33333, 500, 33333, 10000, 33333, 0, 22833, 0},
    };
    // The last row is in bare paise to force rounding: 30 % of 33333 is 9999.9, which becomes
    // 10000, and 33333 - 10000 - 500 of charges leaves 22833.
    for (const auto& c : cases) {
        const WithdrawalQuote q = rule.Quote(c.year, c.amount, c.charges, c.winnings);
        EXPECT_EQ(q.taxPaise, c.tax) << c.example;
        EXPECT_EQ(q.taxablePaise, c.taxable) << c.example;
        EXPECT_EQ(q.taxFreePaise, c.taxFree) << c.example;
        EXPECT_EQ(q.netPaise, c.net) << c.example;
        EXPECT_EQ(q.balancePaise, c.balance) << c.example;
        EXPECT_EQ(q.chargesPaise, c.charges) << c.example;
    }
}

TEST(TaxRule, NoWithdrawalOfAYearIsTaxedMoreThanTheRateOfItsAmount) {
    const TaxRule rule;
    // A year of deposits and withdrawals in a repeatable mix, each taxed by the rule: the tax of
    // every one stays within 30 % of its amount, and the year's tax is 30 % of its net winnings.
    uint32_t seed = 12345;
    // The unsigned multiplication wraps modulo 2^32, so the sequence is the same on each run. The
    // shift drops the low bits, which repeat soonest in such a generator. below must not be 0.
    auto next = [&seed](uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % below;
    };
    for (int year = 0; year < 50; ++year) {
        TaxYear y{static_cast<int64_t>(next(5000)) * R, 0, 0, 0};
        for (int event = 0; event < 40; ++event) {
            // Draws 1 to 300000 paise, so an amount is never 0. Adding or reordering calls of next
            // changes all later events.
            const int64_t amount = 1 + static_cast<int64_t>(next(300000));
            if (next(3) == 0) {
                y.depositsPaise += amount;
                continue;
            }
            // The winnings passed equal the amount, so each withdrawal empties them.
            const auto q = rule.Quote(y, amount, 0, amount);
            ASSERT_GE(q.taxPaise, 0);
            // The rate is 3000 parts in 10000, and adding 5000 rounds to the nearest paisa; one
            // more paisa is allowed. For 33333 the limit is 10000 + 1.
            ASSERT_LE(q.taxPaise, (amount * 3000 + 5000) / 10000 + 1)
                << "year " << year << " event " << event;
            // The gross amount is added, not the net paid out, because net winnings count tax as
            // withdrawn money too.
            y.withdrawnPaise += amount;
            y.taxDeductedPaise += q.taxPaise;
            // The comparison is one-sided because a later deposit lowers the net winnings while
            // the tax already deducted stays.
            EXPECT_GE(y.taxDeductedPaise, rule.TaxOnPaise(rule.NetWinningsPaise(y, 0)));
        }
    }
}

TEST(TaxRule, TheCloseOfTheYearTaxesWhatIsLeft) {
    const TaxRule rule;
    // Net winnings here are withdrawals plus both closing balances, less deposits and the opening
    // balance. For "winnings and deposit left" that is 1000 + 200 + 50 - 500 = 750; 30 % is 225,
    // less 150 deducted leaves 75. The winnings balance pays first with its 50, and the main
    // balance pays the other 25.
    struct Case {
        const char* example;
        TaxYear year;
        int64_t closingMain, closingWin;
        int64_t net, tax, fromWin, fromMain;
    } cases[] = {
        {"6: deposit kept, winnings withdrawn",
         {0, 1000 * R, 1000 * R, 0},
         1000 * R,
         0,
         1000 * R,
         300 * R,
         0,
         300 * R},
        {"7: winnings left after a taxed withdrawal",
         {0, 500 * R, 1000 * R, 150 * R},
         0,
         500 * R,
         1000 * R,
         150 * R,
         150 * R,
         0},
        {"7: winnings and deposit left",
         {0, 500 * R, 1000 * R, 150 * R},
         200 * R,
         50 * R,
         750 * R,
         75 * R,
         50 * R,
         25 * R},
        {"1: no net winnings", {0, 1000 * R, 300 * R, 0}, 0, 0, -700 * R, 0, 0, 0},
        {"a year taxed in full at its withdrawals", {0, 0, 1000 * R, 300 * R}, 0, 0, 1000 * R, 0, 0, 0},
        {"the opening balance still in the wallet", {2000 * R, 0, 0, 0}, 1200 * R, 800 * R, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const YearEndTax t = rule.CloseYear(c.year, c.closingMain, c.closingWin);
        EXPECT_EQ(t.netWinningsPaise, c.net) << c.example;
        EXPECT_EQ(t.taxPaise, c.tax) << c.example;
        EXPECT_EQ(t.fromWinPaise, c.fromWin) << c.example;
        EXPECT_EQ(t.fromMainPaise, c.fromMain) << c.example;
    }
    // This time stamp is the first millisecond of the year, so the name must already be the new
    // one.
    EXPECT_EQ(rule.YearName(1711909800000), "2024-25");
    EXPECT_EQ(rule.YearName(rule.PreviousYearStartMs(1711909800000)), "2023-24");
}

TEST(TaxRule, TheYearStartsOnTheFirstOfAprilIndiaTime) {
    const TaxRule rule;
    // 2024-04-01 00:00 in India is 2024-03-31 18:30 UTC.
    constexpr int64_t April2024 = 1711909800000;
    // The start belongs to its own year.
    EXPECT_EQ(rule.YearStartMs(April2024), April2024);
    EXPECT_EQ(rule.YearStartMs(April2024 + 1), April2024);
    EXPECT_EQ(rule.YearStartMs(April2024 + 200LL * 24 * 3600 * 1000), April2024);
    // A minute before, the year that began on 2023-04-01 (India) still runs.
    EXPECT_EQ(rule.YearStartMs(April2024 - 60 * 1000), 1680287400000);
    // January and a zero offset show that both settings are honoured; the time tested falls in
    // June 2024.
    TaxRule calendar;
    calendar.yearStartMonth = 1;
    calendar.utcOffsetMinutes = 0;
    EXPECT_EQ(calendar.YearStartMs(1718000000000), 1704067200000);  // 2024-01-01 UTC
}

}  // namespace
}  // namespace Kelmir::Server
