// The two amount texts, from integer paise or from a rupee number.
#include "common/amount_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Kelmir::Amount {

namespace {

// Sign, whole rupees and the two paise digits; the paise are dropped when they are zero.
std::string TwoDecimals(std::int64_t paise) {
    // Through unsigned so that the smallest int64 has a magnitude too.
    const std::uint64_t magnitude =
        paise < 0 ? 0 - static_cast<std::uint64_t>(paise) : static_cast<std::uint64_t>(paise);
    const unsigned long long whole = magnitude / 100;
    const unsigned long long rest = magnitude % 100;
    const char* sign = paise < 0 ? "-" : "";
    char text[32];
    if (rest == 0)
        std::snprintf(text, sizeof text, "%s%llu", sign, whole);
    else
        std::snprintf(text, sizeof text, "%s%llu.%02llu", sign, whole, rest);
    return text;
}

}  // namespace

double Rupees(std::int64_t paise) {
    return static_cast<double>(paise) / 100.0;
}

std::string DisplayText(std::int64_t paise) {
    std::string text = TwoDecimals(paise);
    if (text.size() > 1 && text.back() == '0' && text.find('.') != std::string::npos) text.pop_back();
    return text;
}

std::string WireText(std::int64_t paise) {
    return TwoDecimals(paise);
}

std::string RupeesDisplayText(float rupees) {
    if (!std::isfinite(rupees)) return "0";
    if (rupees == 0) rupees = 0;  // no "-0"
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, rupees, std::chars_format::fixed);
    if (result.ec != std::errc()) return "0";
    return std::string(buffer, result.ptr);
}

}  // namespace Kelmir::Amount
