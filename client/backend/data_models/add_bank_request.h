// Request of "verifications/update-bank-info": a bank account as typed.
#pragma once

#include <string>

#include "client/backend/data_models/base_request.h"

namespace Kelmir::Networking::DataModels {

struct AddBankRequest : BaseRequest {
    std::string holder_name;
    std::string account_no;
    std::string ifsc_code;
    JSON_FIELDS_DERIVED(AddBankRequest, BaseRequest, holder_name, account_no, ifsc_code)
};

}  // namespace Kelmir::Networking::DataModels
