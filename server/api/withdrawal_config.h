// Settings of taking winnings out: the tax rule (rate and the financial year's start), the flat
// charges of one withdrawal, and the amounts one withdrawal may have.
#pragma once

#include <cstdint>

#include "server/store/tax_rule.h"

namespace Kelmir::Server {

struct WithdrawalConfig {
    TaxRule tax;
    int64_t chargesPaise = 0;
    int64_t minPaise = 1 * 100;  // the withdrawal page's own bounds, checked again here
    int64_t maxPaise = 25'000 * 100;
};

}  // namespace Kelmir::Server
