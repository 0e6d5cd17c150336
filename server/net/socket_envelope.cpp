// Frame parsing and writing for the service's WebSocket endpoints.
#include "server/net/socket_envelope.h"

#include "server/net/frame_writer.h"

#include <charconv>
#include <cmath>

namespace Kelmir::Server {

std::optional<InboundEvent> ParseInboundFrame(std::string_view text) {
    nlohmann::json frame = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!frame.is_array() || frame.size() != 2) return std::nullopt;
    if (!frame[0].is_string() || !frame[1].is_object()) return std::nullopt;
    InboundEvent event;
    event.name = frame[0].get<std::string>();
    if (event.name.empty()) return std::nullopt;
    event.data = std::move(frame[1]);
    return event;
}

std::string OutboundFrame(std::string_view name, const nlohmann::json& record) {
    // Replacement keeps a stray invalid UTF-8 byte in a user name from aborting the whole frame.
    const std::string text = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // The record's text goes into the frame's string as it is, quotes and backslashes escaped: the
    // same text as dumping a [name, text] array, without building one.
    std::string frame =
        "[" +
        nlohmann::json(std::string(name)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    frame += ",\"";
    AppendEscapedJson(frame, text);
    frame += "\"]";
    return frame;
}

nlohmann::json ErrorRecord(std::string_view message, std::string_view code) {
    return {{"status", false}, {"message", std::string(message)}, {"error", std::string(code)}};
}

namespace {
// An unsigned value above the int64 range would wrap if read as one.
bool IsInt64(const nlohmann::json& value) {
    if (value.is_number_unsigned()) return value.get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX);
    return value.is_number_integer();
}
}  // namespace

std::optional<int64_t> ReadInt(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    if (IsInt64(*it)) return it->get<int64_t>();
    if (it->is_number_float()) {
        double value = it->get<double>();
        if (!std::isfinite(value) || value != std::floor(value) || std::fabs(value) > 9.0e15)
            return std::nullopt;
        return static_cast<int64_t>(value);
    }
    if (it->is_string()) {
        const std::string& s = it->get_ref<const std::string&>();
        int64_t value = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
        if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return value;
    }
    return std::nullopt;
}

std::optional<std::string> ReadText(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    if (IsInt64(*it)) return std::to_string(it->get<int64_t>());
    return std::nullopt;
}

}  // namespace Kelmir::Server
