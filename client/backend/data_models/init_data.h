// Data of "auth/init": versions, package and lobby addresses, the real-money switch, page addresses.
#pragma once

#include <string>
#include <vector>

#include "client/backend/data_models/asset_info.h"
#include "client/backend/data_models/cms_data.h"

namespace Kelmir::Networking::DataModels {

struct InitData {
    std::string cur_ver;
    std::vector<std::string> supported_versions;
    std::string apk_url;
    std::vector<AssetInfo> asset_infos;
    std::string lobby_url;
    bool enable_rmg = false;
    CMSData cms;
    JSON_FIELDS(InitData, cur_ver, supported_versions, apk_url, asset_infos, lobby_url, enable_rmg, cms)
};

}  // namespace Kelmir::Networking::DataModels
