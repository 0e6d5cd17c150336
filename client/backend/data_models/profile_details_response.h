// Data of "profile/details" and "profile/edit": the user's profile.
// `kyc` is empty when the answer carries none, so a profile refresh can keep the KYC state it has.
#pragma once

#include <optional>
#include <string>

#include "client/backend/data_models/kyc_details.h"

namespace Kelmir::Networking::DataModels {

struct ProfileDetailsResponse {
    int id = 0;
    std::string mobile;
    std::string username;
    std::string name;
    std::string email;
    std::string profile_pic;
    std::string udid;
    std::string state;
    std::string country;
    std::string status;
    std::string referral_code;
    std::string referred_by;
    std::string referral_url;
    float referral_earnings = 0;
    int total_played = 0;
    int total_won = 0;
    int tournament_won = 0;
    std::optional<KycDetails> kyc;
    JSON_FIELDS(ProfileDetailsResponse, id, mobile, username, name, email, profile_pic, udid, state, country,
                status, referral_code, referred_by, referral_url, referral_earnings, total_played, total_won,
                tournament_won, kyc)
};

}  // namespace Kelmir::Networking::DataModels
