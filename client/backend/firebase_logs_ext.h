// Event names of the host's analytics call.
#pragma once

#include <string_view>

namespace Kelmir::Networking::Session {

struct FirebaseLogsExt {
    static constexpr std::string_view PageEvent = "SHOW_PAGE";
    static constexpr std::string_view LoginValidated = "LOGIN_VALIDATED";
};

}  // namespace Kelmir::Networking::Session
