// The handler table of one socket and the inbound side of its envelope: a frame is a JSON array
// of two strings, the event name and the event's record as JSON text. The table parses a frame,
// finds the handler registered for the name and hands it the record text; the handler made by
// Register<T> parses that text into a T and calls back with it.
// WebsocketManager owns one table per instance; the table itself needs no connection.
// Thread safety: main thread only.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json/json_record.h"

namespace Kelmir::Networking {

class SocketEventTable {
public:
    using Handler = std::function<void(const std::string& data)>;

    // The two strings of an inbound frame; `data` has no value when the frame held null.
    struct InboundFrame {
        Engine::Json::Text name;
        Engine::Json::Text data;
    };

    enum class DispatchResult {
        Dispatched,  // a handler ran
        Malformed,   // not an array of at least two strings: dropped
        NoHandler,   // no handler for the name: dropped silently
        EmptyData,   // the record text was null or empty: dropped with an error line
    };

    // Reads a frame; empty unless it is a JSON array of at least two elements that are all strings
    // (null counts as a string without a value).
    static std::optional<InboundFrame> ParseFrame(std::string_view frame);

    // Stores a handler under `eventName` that logs the record text, parses it as a T and calls
    // `callback` with it. A null record logs an error and a record text that is not a JSON object
    // is dropped; in both cases `callback` does not run. Replaces an earlier handler of that name.
    template <Engine::Json::Record T>
    void Register(std::string eventName, std::function<void(const T&)> callback) {
        std::string name = eventName;
        handlers[std::move(eventName)] = [name = std::move(name),
                                          callback = std::move(callback)](const std::string& data) {
            LogEventData(name, data);
            std::optional<nlohmann::json> value = ParseRecordText(name, data);
            if (!value) return;
            T record{};
            if (!record.ReadJson(*value)) {
                LogRecordDropped(name, "the record is not a JSON object");
                return;
            }
            if (callback) callback(record);
        };
    }

    // Stores a raw handler that takes the record text as it came.
    void Set(std::string eventName, Handler handler);
    // Removes the name's handler; false when there was none.
    bool Remove(std::string_view eventName);
    bool Contains(std::string_view eventName) const;
    std::size_t Count() const { return handlers.size(); }

    // Parses a frame and runs the handler of its name with the record text. A handler that throws
    // is logged and the frame counts as dispatched.
    DispatchResult Dispatch(std::string_view frame);

private:
    // The record text as parsed JSON; empty (after an error line) when it is null or not JSON.
    static std::optional<nlohmann::json> ParseRecordText(const std::string& name, const std::string& data);
    static void LogEventData(const std::string& name, const std::string& data);
    static void LogRecordDropped(const std::string& name, std::string_view reason);

    std::map<std::string, Handler, std::less<>> handlers;
};

}  // namespace Kelmir::Networking
