// DeviceTime: times as the player reads them, in the device's own time zone. The service sends
// instants (milliseconds since 1970) or texts "YYYY-MM-DD HH:MM:SS" in UTC; every page shows them
// through here in one form, "24 Dec 2026 07:30 PM", so that no two pages disagree about the zone.
// Thread safety: stateless; any thread (the zone is the process's, read at each call).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Kelmir::Extensions {

class DeviceTime {
public:
    // The wall clock, in milliseconds since 1970 (UTC).
    static std::int64_t NowMs();
    // `unixMs` in the device's zone: "24 Dec 2026 07:30 PM" (a date, then a five-character time
    // and a final word, as the tournament pages split it onto two lines).
    static std::string DisplayText(std::int64_t unixMs);
    // The instant a UTC text "YYYY-MM-DD HH:MM:SS" names; none for any other text.
    static std::optional<std::int64_t> ParseUtc(const std::string& text);
    // A UTC text of the service in the device's zone; a text in another form is kept as sent.
    static std::string FromUtcText(const std::string& text);
};

}  // namespace Kelmir::Extensions
