// The outcome of the payment gateway's web checkout as the host reports it.
#pragma once

#include <string>

#include "engine/json/json_record.h"

namespace Kelmir::Native {

struct CFWebPaymentResponse {
    std::string message;
    // "SUCCESS" in any letter case means paid.
    std::string txStatus;

    JSON_FIELDS(CFWebPaymentResponse, message, txStatus)
};

}  // namespace Kelmir::Native
