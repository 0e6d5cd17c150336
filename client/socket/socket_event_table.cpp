// Inbound frames: parsing, handler lookup and the record text's checks.
#include "client/socket/socket_event_table.h"

#include <exception>

#include "engine/core/log.h"

namespace Kelmir::Networking {

using Engine::Log;

// Turns a socket frame into a call of the handler registered for its event. Dispatch splits the
// frame with ParseFrame, looks the name up in `handlers` and passes on the record text; handlers
// made by Register then log that text, parse it with ParseRecordText and fill the typed record.
// JSON is therefore parsed twice: once for the envelope and once for the record inside its second
// string.
std::optional<SocketEventTable::InboundFrame> SocketEventTable::ParseFrame(std::string_view frame) {
    std::optional<nlohmann::json> value = Engine::Json::Parse(frame);
    if (!value || !value->is_array() || value->size() < 2) return std::nullopt;
    // Elements past the second are checked too, though not used: ["a","{}","b"] passes,
    // ["a","{}",1] does not.
    for (const auto& element : *value)
        if (!element.is_string() && !element.is_null()) return std::nullopt;
    auto text = [](const nlohmann::json& element) {
        return element.is_null() ? Engine::Json::Text()
                                 : Engine::Json::Text(element.get_ref<const std::string&>());
    };
    return InboundFrame{text((*value)[0]), text((*value)[1])};
}

void SocketEventTable::Set(std::string eventName, Handler handler) {
    handlers[std::move(eventName)] = std::move(handler);
}

bool SocketEventTable::Remove(std::string_view eventName) {
    auto it = handlers.find(eventName);
    if (it == handlers.end()) return false;
    handlers.erase(it);
    return true;
}

bool SocketEventTable::Contains(std::string_view eventName) const {
    return handlers.find(eventName) != handlers.end();
}

SocketEventTable::DispatchResult SocketEventTable::Dispatch(std::string_view frame) {
    std::optional<InboundFrame> parsed = ParseFrame(frame);
    if (!parsed) {
        Log::Warning("OnMessageReceived : dropped a frame that is not an array of two strings");
        return DispatchResult::Malformed;
    }
    const std::string& name = parsed->name.str();
    auto it = handlers.find(name);
    // A null name counts as having no handler, whatever the lookup found.
    if (parsed->name.IsNull() || it == handlers.end()) return DispatchResult::NoHandler;
    // Tested after the lookup, so an empty record for an unregistered event stays silent.
    if (parsed->data.IsNullOrEmpty()) {
        Log::Error("Event: " + name + " Data is empty ");
        return DispatchResult::EmptyData;
    }
    // A copy: the handler may unregister or replace itself while it runs.
    Handler handler = it->second;
    // Exceptions end here and do not reach the caller of Dispatch; the result is still Dispatched.
    try {
        handler(parsed->data.str());
    } catch (const std::exception& e) {
        Log::Error("Event: " + name + " handler failed: " + e.what());
    } catch (...) {
        Log::Error("Event: " + name + " handler failed");
    }
    return DispatchResult::Dispatched;
}

std::optional<nlohmann::json> SocketEventTable::ParseRecordText(const std::string& name,
                                                                const std::string& data) {
    // The parser's message quotes the text it stopped at, which may hold a credential: not logged.
    std::optional<nlohmann::json> value = Engine::Json::Parse(data);
    if (!value) {
        LogRecordDropped(name, "the record text is not valid JSON");
        return std::nullopt;
    }
    // The four-letter text null is valid JSON and not empty, so it passes Dispatch's check and is
    // stopped here.
    if (value->is_null()) {
        Log::Error("Event:" + name + " parsedData is null");
        return std::nullopt;
    }
    return value;
}

void SocketEventTable::LogEventData(const std::string& name, const std::string& data) {
    // Masking costs a pass over the text; skip it when nothing would be written anyway.
    if (!Log::IsEnabled()) return;
    Log::Warning("eventName :" + name + " data : " + Log::MaskCredentials(data));
}

// The reason is logged unmasked, unlike the event data above, so callers pass fixed phrases and no
// record text.
void SocketEventTable::LogRecordDropped(const std::string& name, std::string_view reason) {
    Log::Warning("Event:" + name + " record dropped: " + std::string(reason));
}

}  // namespace Kelmir::Networking
