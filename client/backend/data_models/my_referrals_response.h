// Data of "profile/my-referrals".
#pragma once

#include <vector>

#include "client/backend/data_models/referral_item_info.h"

namespace Kelmir::Networking::DataModels {

// Pairs the invited users with a total that is a field of its own, not summed from the rows.
struct MyReferralsResponse {
    std::vector<ReferralItemInfo> users;
    float total_earning = 0;
    JSON_FIELDS(MyReferralsResponse, users, total_earning)
};

}  // namespace Kelmir::Networking::DataModels
