// The base of every record that travels on the game and lobby sockets, and the empty record that
// events without data carry.
#pragma once

#include "engine/json/json_record.h"

namespace Kelmir::Networking {

// A marker base: the record's JSON_FIELDS declaration gives it ToJson() (compact text) and
// ToJsonPretty() (indented, for logs), written with the socket policy (keys in declaration order,
// enumerations as integers, a text without a value as null).
struct JsonConvertible {};

// The data of events that carry nothing: written as {}.
struct EmptyJson : JsonConvertible {
    JSON_FIELDS(EmptyJson)
};

}  // namespace Kelmir::Networking
