// The argument of IWebsocketListener::OnError.
#pragma once

#include "client/socket/json_convertible.h"

namespace Kelmir::Networking {

// Carries a success flag with a message and an error text, written as JSON in that order.
struct WebsocketError : JsonConvertible {
    bool success = false;
    Engine::Json::Text message;
    Engine::Json::Text error;

    JSON_FIELDS(WebsocketError, success, message, error)
};

}  // namespace Kelmir::Networking
