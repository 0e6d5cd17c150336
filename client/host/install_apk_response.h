// What the host did with an update package handed to it by "InstallApk".
#pragma once

#include <string>

#include "engine/json/json_record.h"

namespace Kelmir::Native {

struct InstallApkResponse {
    // "INSTALLING": handed to the system's installer, which may still ask the user;
    // "INSTALLED": in place, used from the next start; "REFUSED": a check failed (digest,
    // signature, permission), nothing was installed; "FAILED": the installer could not finish.
    std::string status;
    // Why, in words for the user.
    std::string message;

    bool Refused() const { return status == "REFUSED" || status == "FAILED"; }

    JSON_FIELDS(InstallApkResponse, status, message)
};

}  // namespace Kelmir::Native
