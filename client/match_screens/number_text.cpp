// Shortest fixed-notation number texts.
#include "client/match_screens/number_text.h"

#include <charconv>
#include <cmath>

namespace Kelmir::Ludo::Gameplay::UI {

std::string FormatNumber(float value) {
    if (!std::isfinite(value)) return "0";
    if (value == 0) value = 0;  // no "-0"
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc()) return "0";
    return std::string(buffer, result.ptr);
}

}  // namespace Kelmir::Ludo::Gameplay::UI
