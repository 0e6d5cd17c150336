// The tax rule's arithmetic and the financial year's start.
#include "server/store/tax_rule.h"

#include <algorithm>
#include <chrono>

namespace Kelmir::Server {

// Computes the tax of a financial year in whole paise from totals the caller supplies. Quote, for
// a withdrawal, and CloseYear, for what is left at the end, both pass the year's net winnings
// through TaxOnPaise, subtract the tax already deducted and limit the result to the money at hand.
// The year's bounds are found in the rule's own time zone and returned as UTC milliseconds.
int64_t TaxRule::YearStartMs(int64_t nowMs) const {
    using namespace std::chrono;
    const int64_t offsetMs = int64_t{utcOffsetMinutes} * 60 * 1000;
    // Adding the offset first makes floor cut at local midnight: with 330 minutes, 31 March 18:30
    // UTC counts as 1 April.
    const sys_days today = floor<days>(sys_time<milliseconds>(milliseconds(nowMs + offsetMs)));
    const year_month_day date(today);
    const auto startIn = [&](year y) {
        return year_month_day(y, month(static_cast<unsigned>(yearStartMonth)),
                              day(static_cast<unsigned>(yearStartDay)));
    };
    year_month_day start = startIn(date.year());
    // 10 February 2025 lies before 1 April 2025, so its year began on 1 April 2024.
    if (date < start) start = startIn(date.year() - years(1));
    return duration_cast<milliseconds>(sys_days(start).time_since_epoch()).count() - offsetMs;
}

std::string TaxRule::YearName(int64_t yearStartMs) const {
    using namespace std::chrono;
    // Without the offset, a year starting on 1 January at +330 minutes would fall on 31 December
    // UTC and get the previous year's name.
    const int64_t offsetMs = int64_t{utcOffsetMinutes} * 60 * 1000;
    const year_month_day date(floor<days>(sys_time<milliseconds>(milliseconds(yearStartMs + offsetMs))));
    const int first = static_cast<int>(date.year());
    // A year that starts on 1 January is named by itself alone.
    if (yearStartMonth == 1 && yearStartDay == 1) return std::to_string(first);
    const int next = (first + 1) % 100;
    return std::to_string(first) + "-" + (next < 10 ? "0" : "") + std::to_string(next);
}

int64_t TaxRule::NetWinningsPaise(const TaxYear& year, int64_t amountPaise) const {
    return year.withdrawnPaise + amountPaise - year.depositsPaise - year.openingPaise;
}

int64_t TaxRule::TaxOnPaise(int64_t netWinningsPaise) const {
    if (netWinningsPaise <= 0) return 0;
    // Adding half the divisor rounds half up: 5 paise at 3000 give 1.5, so 2.
    return (netWinningsPaise * rateBasisPoints + 5000) / 10000;
}

WithdrawalQuote TaxRule::Quote(const TaxYear& year, int64_t amountPaise, int64_t chargesPaise,
                               int64_t winningsPaise) const {
    WithdrawalQuote q;
    q.amountPaise = std::max<int64_t>(amountPaise, 0);
    // Covers the whole year, not just this withdrawal. With deposits of 10000, withdrawing 15000
    // gives net 5000 and tax 1500; 10000 more gives net 15000, tax 4500, of which 3000 is still
    // due.
    const int64_t net = NetWinningsPaise(year, q.amountPaise);
    q.taxablePaise = std::clamp<int64_t>(net, 0, q.amountPaise);
    q.taxFreePaise = q.amountPaise - q.taxablePaise;
    // Tax already taken this year counts against the year's tax, so a year is never taxed twice.
    q.taxPaise = std::clamp<int64_t>(TaxOnPaise(net) - year.taxDeductedPaise, 0, q.amountPaise);
    q.chargesPaise = q.amountPaise > 0 ? std::max<int64_t>(chargesPaise, 0) : 0;
    q.netPaise = q.amountPaise - q.taxPaise - q.chargesPaise;
    q.balancePaise = winningsPaise - q.amountPaise;
    return q;
}

}  // namespace Kelmir::Server

namespace Kelmir::Server {

YearEndTax TaxRule::CloseYear(const TaxYear& year, int64_t closingMainPaise, int64_t closingWinPaise) const {
    YearEndTax out;
    // Negative balances count as zero, which also keeps the upper bound of the clamp below from
    // falling under its lower one.
    const int64_t main = std::max<int64_t>(closingMainPaise, 0);
    const int64_t win = std::max<int64_t>(closingWinPaise, 0);
    // What the wallet still holds counts as if it had been withdrawn on the last day.
    out.netWinningsPaise = NetWinningsPaise(year, main + win);
    out.taxPaise =
        std::clamp<int64_t>(TaxOnPaise(out.netWinningsPaise) - year.taxDeductedPaise, 0, main + win);
    // A tax of 3000 with 2000 in winnings takes 2000 there and 1000 from the deposit.
    out.fromWinPaise = std::min(out.taxPaise, win);
    out.fromMainPaise = out.taxPaise - out.fromWinPaise;
    return out;
}

}  // namespace Kelmir::Server
