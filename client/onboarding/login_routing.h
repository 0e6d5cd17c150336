// LoginRouting: what the splash page (stored login) and the code page (fresh login) do with a
// verified login — keep it in the session, warn a player in a restricted region, then route:
// complete the profile, refuse a blocked account, or enter the lobby.
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <memory>

#include "client/backend/data_models/verify_otp_response.h"

namespace Kelmir::UI {

class LoginRouting {
public:
    using Login = std::shared_ptr<Networking::DataModels::VerifyOTPResponse>;

    // Stores the login in the session; in a restricted region shows "Location Blocked" with its
    // message and runs `proceed` on "Okay" (`dismissable`: a tap beside the popup closes it and
    // nothing follows), else runs `proceed` at once.
    static void Accept(const Login& login, bool dismissable, const std::function<void()>& proceed);
    // A new profile goes to the complete-profile page, a blocked account gets its toast, an active
    // one enters the main scene ("LOGIN_VALIDATED" is reported when `reportValidated`).
    static void Route(const Login& login, bool reportValidated);
};

}  // namespace Kelmir::UI
