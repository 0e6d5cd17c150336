// The fields every JSON request of the REST service carries ahead of its own: the device's
// platform, identifier and name, the app's version and the build type. They are filled when the
// record is made, from the session's device details and host configuration.
// Thread safety: construct on the main thread (it reads the session).
#pragma once

#include <string>

#include "engine/json/json_record.h"

namespace Kelmir::Networking::DataModels {

struct BaseRequest {
    std::string platform;
    std::string udid;
    std::string brand;
    std::string app_version;
    std::string app_type;

    BaseRequest();

    JSON_WRITE_POLICY(Rest)
    JSON_FIELDS(BaseRequest, platform, udid, brand, app_version, app_type)
};

}  // namespace Kelmir::Networking::DataModels
