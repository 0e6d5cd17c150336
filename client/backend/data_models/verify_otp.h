// Request of "auth/verify-otp": the one-time code with the device's push token and location.
// `otp` is a credential: it never reaches the log.
#pragma once

#include <string>

#include "client/backend/data_models/base_request.h"

namespace Kelmir::Networking::DataModels {

struct VerifyOTP : BaseRequest {
    std::string fcm_token;
    std::string mobile;
    std::string otp;
    std::string state;
    double latitude = 0;
    double longitude = 0;
    JSON_FIELDS_DERIVED(VerifyOTP, BaseRequest, fcm_token, mobile, otp, state, latitude, longitude)
};

}  // namespace Kelmir::Networking::DataModels
