// Terms of the referral reward (amounts as decimal text).
#pragma once

#include <string>

#include "engine/json/json_record.h"

namespace Kelmir::Networking::DataModels {

struct ReferralRewardInfo {
    int within_days = 0;
    std::string referral_reward;
    std::string min_deposit;
    JSON_FIELDS(ReferralRewardInfo, within_days, referral_reward, min_deposit)
};

}  // namespace Kelmir::Networking::DataModels
