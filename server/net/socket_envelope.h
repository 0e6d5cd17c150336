// The frames of the game and lobby sockets: clients send [name, {record}], the servers answer
// [name, "record as JSON text"]. Parsing never throws; anything else than the client shape is refused.
// Thread safety: free functions without shared state.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Kelmir::Server {

struct InboundEvent {
    std::string name;
    nlohmann::json data;  // always an object
};

// Empty unless the text is a JSON array of exactly a non-empty name string and an object.
std::optional<InboundEvent> ParseInboundFrame(std::string_view text);

// The server's frame: the record is written as JSON text inside the second string.
std::string OutboundFrame(std::string_view name, const nlohmann::json& record);

// The "Error" record both servers send.
nlohmann::json ErrorRecord(std::string_view message, std::string_view code);

// Typed field readers that accept what the client's records may carry (a number written as text
// and the reverse) and report a wrong shape as empty instead of throwing.
std::optional<int64_t> ReadInt(const nlohmann::json& object, const char* key);
std::optional<std::string> ReadText(const nlohmann::json& object, const char* key);

}  // namespace Kelmir::Server
