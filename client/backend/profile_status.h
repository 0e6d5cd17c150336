// The account states of ProfileDetailsResponse::status.
#pragma once

#include <string_view>

namespace Kelmir::Networking::Session {

struct ProfileStatus {
    // The profile is not completed yet.
    static constexpr std::string_view Created = "CREATED";
    static constexpr std::string_view Active = "ACTIVE";
    static constexpr std::string_view Blocked = "BLOCKED";
};

}  // namespace Kelmir::Networking::Session
