// Data of "auth/verify-otp" and "auth/validate-login": the profile plus the session token.
// `auth_token` is a credential: it is stored, sent as "Authorization" and never logged.
#pragma once

#include <string>

#include "client/backend/data_models/profile_details_response.h"
#include "client/backend/data_models/state_info.h"

namespace Kelmir::Networking::DataModels {

struct VerifyOTPResponse : ProfileDetailsResponse {
    std::string auth_token;
    std::string session_id;
    StateInfo state_info;
    bool enable_rmg = false;
    JSON_FIELDS_DERIVED(VerifyOTPResponse, ProfileDetailsResponse, auth_token, session_id, state_info,
                        enable_rmg)
};

}  // namespace Kelmir::Networking::DataModels
