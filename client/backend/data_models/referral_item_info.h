// One invited user of the referral programme.
#pragma once

#include <string>

#include "client/ui_toolkit/poolable_base.h"
#include "engine/json/json_record.h"

namespace Kelmir::Networking::DataModels {

// Describes one row of MyReferralsResponse; its id and amount are text, while its two flags start
// false.
struct ReferralItemInfo : UI::Utilities::PoolableBase {
    std::string id;
    std::string name;
    std::string username;
    std::string profile_pic;
    bool first_deposited = false;
    // Independent of `first_deposited`: nothing here keeps both from being set.
    bool expired = false;
    // Text, whereas the response's `total_earning` is a float, so comparing them needs a
    // conversion.
    std::string amount_earned;
    std::string status;
    std::string created_at;
    std::string updated_at;
    JSON_FIELDS(ReferralItemInfo, id, name, username, profile_pic, first_deposited, expired, amount_earned,
                status, created_at, updated_at)
};

}  // namespace Kelmir::Networking::DataModels
