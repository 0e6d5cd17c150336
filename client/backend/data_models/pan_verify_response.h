// Data of "verifications/pan-validate": the KYC state after the check.
#pragma once

#include "client/backend/data_models/kyc_details.h"

namespace Kelmir::Networking::DataModels {

struct PANVerifyResponse : KycDetails {
    JSON_FIELDS_DERIVED(PANVerifyResponse, KycDetails)
};

}  // namespace Kelmir::Networking::DataModels
