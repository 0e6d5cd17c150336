// Fills the common request fields from what the session has learned about the device.
#include "client/backend/data_models/base_request.h"

#include <sys/utsname.h>

#include "client/backend/session_manager.h"
#include "engine/core/device.h"

namespace Kelmir::Networking::DataModels {

namespace {

// The engine offers no model name on the desktop; the system name and machine stand in for it.
std::string DeviceModel() {
    utsname info{};
    if (uname(&info) != 0) return "unknown";
    return std::string(info.sysname) + " " + info.machine;
}

}  // namespace

BaseRequest::BaseRequest() {
    auto& session = Session::SessionManager::GetInstance();
    const auto& device = session.DeviceDetails();
    platform = device && !device->platform.empty() ? device->platform : "android";
    udid = device && !device->udid.empty() ? device->udid : Engine::Device::UniqueIdentifier();
    brand = device ? device->deviceName() : DeviceModel();
    app_version = Engine::Device::AppVersion();
    const auto& config = session.AppConfig();
    app_type = config ? config->appType : "";
}

}  // namespace Kelmir::Networking::DataModels
