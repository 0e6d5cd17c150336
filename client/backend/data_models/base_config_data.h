// The host's configuration: REST base address, logging switch, environment name and build type.
#pragma once

#include <string>

#include "engine/json/json_record.h"

namespace Kelmir::Networking::DataModels {

struct BaseConfigData {
    std::string baseUrl;
    bool isLogsEnabled = false;
    std::string environment;
    std::string appType;

    // The Play-store build: `appType` "ps" in any letter case.
    bool IsPlayApp() const {
        return appType.size() == 2 && (appType[0] == 'p' || appType[0] == 'P') &&
               (appType[1] == 's' || appType[1] == 'S');
    }

    JSON_FIELDS(BaseConfigData, baseUrl, isLogsEnabled, environment, appType)
};

}  // namespace Kelmir::Networking::DataModels
