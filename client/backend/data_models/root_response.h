// The envelope of every REST answer: `success`, `msg`, `err_code` and, in the typed form, the
// operation's payload `data`. RootResponse<> is the plain envelope; RootResponse<T> adds `data`,
// which is empty when the answer carries none (or one that is not an object of T's shape).
#pragma once

#include <optional>
#include <string>

#include "engine/json/json_record.h"

namespace Kelmir::Networking::DataModels {

template <class T = void>
struct RootResponse {
    bool success = false;
    std::string msg;
    std::string err_code;
    std::optional<T> data;
    JSON_FIELDS(RootResponse, success, msg, err_code, data)
};

template <>
struct RootResponse<void> {
    bool success = false;
    std::string msg;
    std::string err_code;
    JSON_FIELDS(RootResponse, success, msg, err_code)
};

}  // namespace Kelmir::Networking::DataModels
