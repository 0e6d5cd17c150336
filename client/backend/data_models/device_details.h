// The device as the host describes it, with the push-notification token (`fcm_token`, a
// credential that is never logged).
#pragma once

#include <string>

#include "engine/json/json_record.h"

namespace Kelmir::Networking::DataModels {

struct DeviceDetails {
    std::string platform;
    std::string brand;
    std::string model;
    std::string device;
    std::string manufacturer;
    std::string udid;
    std::string fcm_token;

    // manufacturer-brand-model-device; an empty part leaves its place empty between the dashes.
    std::string deviceName() const { return manufacturer + "-" + brand + "-" + model + "-" + device; }

    JSON_FIELDS(DeviceDetails, platform, brand, model, device, manufacturer, udid, fcm_token)
};

}  // namespace Kelmir::Networking::DataModels
