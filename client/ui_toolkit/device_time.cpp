// Instants and the service's UTC texts in the device's time zone.
#include "client/ui_toolkit/device_time.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace Kelmir::Extensions {

// Converts between Unix milliseconds, UTC texts and display texts in the device's time zone.
// FromUtcText chains the other two: ParseUtc turns the text into an instant, and DisplayText
// formats that instant locally.
std::int64_t DeviceTime::NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// For -1500 the division gives -1 and the negative remainder takes off one more, so the second is
// -2.
std::string DeviceTime::DisplayText(std::int64_t unixMs) {
    // Floor to whole seconds, also before 1970.
    std::time_t seconds = static_cast<std::time_t>(unixMs / 1000 - (unixMs % 1000 < 0 ? 1 : 0));
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return {};
    char text[40];
    const std::size_t length = std::strftime(text, sizeof text, "%d %b %Y %I:%M %p", &local);
    return std::string(text, length);
}

std::optional<std::int64_t> DeviceTime::ParseUtc(const std::string& text) {
    std::tm parts{};
    int consumed = 0;
    // The length and the consumed count together refuse shortened fields and trailing text.
    if (text.size() != 19 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                    &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &consumed) != 6 ||
        consumed != 19)
        return std::nullopt;
    if (parts.tm_mon < 1 || parts.tm_mon > 12 || parts.tm_mday < 1 || parts.tm_mday > 31 ||
        parts.tm_hour > 23 || parts.tm_min > 59 || parts.tm_sec > 60)
        return std::nullopt;
    // The tm fields count years from 1900 and months from 0, so 2024-03 becomes 124 and 2.
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    // mktime would apply the device's zone here.
    return static_cast<std::int64_t>(timegm(&parts)) * 1000;
}

std::string DeviceTime::FromUtcText(const std::string& text) {
    const auto instant = ParseUtc(text);
    // Unreadable text is shown unchanged.
    return instant ? DisplayText(*instant) : text;
}

}  // namespace Kelmir::Extensions
