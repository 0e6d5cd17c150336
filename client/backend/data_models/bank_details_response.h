// The user's payout accounts (bank and UPI) with their review states.
#pragma once

#include <string>

#include "client/backend/data_models/kyc_details.h"

namespace Kelmir::Networking::DataModels {

struct BankDetailsResponse {
    int id = 0;
    int user_id = 0;
    std::string upi;
    std::string holder_name;
    std::string account_no;
    std::string ifsc_code;
    std::string status;
    std::string caption;
    std::string upi_status;
    std::string bank_status;
    KycDetails kyc;
    JSON_FIELDS(BankDetailsResponse, id, user_id, upi, holder_name, account_no, ifsc_code, status, caption,
                upi_status, bank_status, kyc)
};

}  // namespace Kelmir::Networking::DataModels
