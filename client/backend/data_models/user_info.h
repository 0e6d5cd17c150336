// One player of a finished battle with the result.
#pragma once

#include <string>

#include "engine/json/json_record.h"

namespace Kelmir::Networking::DataModels {

struct UserInfo {
    int id = 0;
    std::string username;
    std::string profile_pic;
    int user_id = 0;
    int rank = 0;
    int score = 0;
    float win_amount = 0;
    // A seat the service played itself.
    bool is_bot = false;
    JSON_FIELDS(UserInfo, id, username, profile_pic, user_id, rank, score, win_amount, is_bot)
};

}  // namespace Kelmir::Networking::DataModels
