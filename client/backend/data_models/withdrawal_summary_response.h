// Data of "payment/withdraw-summary"; `requested_amount` is text, the other amounts numbers.
#pragma once

#include <string>

#include "engine/json/json_record.h"

namespace Kelmir::Networking::DataModels {

struct WithdrawalSummaryResponse {
    std::string requested_amount;
    float tax_free_amount = 0;
    float tax = 0;
    float taxable_amount = 0;
    float charges = 0;
    float net_amount = 0;
    float balance = 0;
    JSON_FIELDS(WithdrawalSummaryResponse, requested_amount, tax_free_amount, tax, taxable_amount, charges,
                net_amount, balance)
};

}  // namespace Kelmir::Networking::DataModels
