// A match the user is still in, as the home page reports it; generic over the start data of its
// kind (battle or tournament).
#pragma once

#include <string>

#include "engine/json/json_record.h"

namespace Kelmir::Networking::DataModels {

template <class T>
struct OngoingGame {
    bool ongoing = false;
    std::string message;
    T data;
    JSON_FIELDS(OngoingGame, ongoing, message, data)
};

}  // namespace Kelmir::Networking::DataModels
