// Parsing with a nesting limit and the tolerant conversions shared by every record field.
#include "engine/json/json_record.h"

#include <charconv>
#include <cmath>

#include "engine/core/log.h"

namespace Kelmir::Engine::Json {

namespace {

// Parses JSON text with a limit on nesting, and converts single values to integers, doubles, bools
// and text, accepting other forms such as a number in a string. Parse checks the depth, hands the
// text to nlohmann::json and turns exceptions into an empty result with an error message. When a
// value does not convert, the Read functions report it in their result and leave out as it was, so
// a default set beforehand survives.
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Deepest array/object nesting of the text, counted without building anything; stops counting
// once past `limit`. Brackets inside strings do not count.
int NestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the character after a backslash, so an escaped quote does not end the string
            // and the second of two backslashes does not start another escape.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                if (++depth > deepest) {
                    deepest = depth;
                    if (deepest > limit) return deepest;
                }
                break;
            case ']':
            case '}':
                --depth;
                break;
            default:
                break;
        }
    }
    return deepest;
}

// high is exclusive: 2^63 fits a double exactly but 2^63 - 1 does not, so an inclusive test
// against the largest integer would let 2^63 through. Callers must test before they cast, as
// casting a double that is out of range is undefined.
bool WholeDouble(double number, double low, double high) {
    return std::isfinite(number) && std::trunc(number) == number && number >= low && number < high;
}

// A double from the whole of `text`, or nothing (partial numbers such as "12abc" are refused).
std::optional<double> ParseDouble(std::string_view text) {
    double number = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, number);
    // from_chars also reads "inf" and "nan", which isfinite refuses, and it takes no leading space
    // or plus sign.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(number)) return std::nullopt;
    return number;
}

}  // namespace

std::optional<nlohmann::json> Parse(std::string_view text, std::string* error) {
    try {
        // The depth is checked before the parser runs, so no value is built for text that is
        // nested too deeply.
        if (NestingDepth(text, MaxDepth) > MaxDepth) {
            Detail::SetError(error, "JSON nested deeper than " + std::to_string(MaxDepth) + " levels");
            return std::nullopt;
        }
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        Detail::SetError(error, std::string("malformed JSON: ") + e.what());
    } catch (const std::exception& e) {
        Detail::SetError(error, std::string("could not read JSON: ") + e.what());
    }
    return std::nullopt;
}

namespace Detail {

// Only A to Z are folded; other bytes, such as those of accented UTF-8 letters, must match
// exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

// Returns names.size() when nothing matches, so the caller must compare with that before using the
// result as an index. Of equal names the first wins.
std::size_t FindName(std::span<const std::string_view> names, std::string_view key) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == key) return i;
    return names.size();
}

std::size_t FindNameIgnoreCase(std::span<const std::string_view> names, std::string_view key) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (EqualsIgnoreCase(names[i], key)) return i;
    return names.size();
}

// Takes whole numbers in several forms: 7, 7.0, "7" and "7.0" all give 7, while 7.5 and true are
// refused.
bool ReadSigned(const nlohmann::json& value, std::int64_t& out) {
    constexpr double Low = -9223372036854775808.0;  // -2^63
    constexpr double High = 9223372036854775808.0;  // 2^63
    switch (value.type()) {
        case nlohmann::json::value_t::number_integer:
            out = value.get<std::int64_t>();
            return true;
        case nlohmann::json::value_t::number_unsigned: {
            const auto number = value.get<std::uint64_t>();
            // The parser stores non-negative integers as unsigned, so ordinary positive numbers
            // arrive here; those past 2^63 - 1 do not fit the signed result.
            if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
            out = static_cast<std::int64_t>(number);
            return true;
        }
        case nlohmann::json::value_t::number_float: {
            const double number = value.get<double>();
            if (!WholeDouble(number, Low, High)) return false;
            out = static_cast<std::int64_t>(number);
            return true;
        }
        case nlohmann::json::value_t::string: {
            const std::string& text = value.get_ref<const std::string&>();
            const char* end = text.data() + text.size();
            std::int64_t number = 0;
            // Tried as an integer first because a double holds every whole number exactly only up
            // to 2^53: "9007199254740993" would come out as 9007199254740992.
            const auto result = std::from_chars(text.data(), end, number);
            if (result.ec == std::errc() && result.ptr == end) {
                out = number;
                return true;
            }
            // Catches forms such as "5.0" and "1e3", where the integer reading stops before the
            // end of the text.
            const auto floating = ParseDouble(text);
            if (!floating || !WholeDouble(*floating, Low, High)) return false;
            out = static_cast<std::int64_t>(*floating);
            return true;
        }
        default:
            return false;
    }
}

bool ReadUnsigned(const nlohmann::json& value, std::uint64_t& out) {
    constexpr double High = 18446744073709551616.0;  // 2^64
    switch (value.type()) {
        case nlohmann::json::value_t::number_unsigned:
            out = value.get<std::uint64_t>();
            return true;
        case nlohmann::json::value_t::number_integer: {
            const auto number = value.get<std::int64_t>();
            // Signed storage can hold a non-negative number when the value was set from code
            // rather than parsed, so only negative ones are refused.
            if (number < 0) return false;
            out = static_cast<std::uint64_t>(number);
            return true;
        }
        case nlohmann::json::value_t::number_float: {
            const double number = value.get<double>();
            if (!WholeDouble(number, 0.0, High)) return false;
            out = static_cast<std::uint64_t>(number);
            return true;
        }
        case nlohmann::json::value_t::string: {
            const std::string& text = value.get_ref<const std::string&>();
            const char* end = text.data() + text.size();
            std::uint64_t number = 0;
            const auto result = std::from_chars(text.data(), end, number);
            // "-1" fails here, as from_chars takes no minus sign for unsigned types, and the range
            // test below then refuses it as -1.0.
            if (result.ec == std::errc() && result.ptr == end) {
                out = number;
                return true;
            }
            const auto floating = ParseDouble(text);
            if (!floating || !WholeDouble(*floating, 0.0, High)) return false;
            out = static_cast<std::uint64_t>(*floating);
            return true;
        }
        default:
            return false;
    }
}

bool ReadDouble(const nlohmann::json& value, double& out) {
    if (value.is_number()) {
        const double number = value.get<double>();
        if (!std::isfinite(number)) return false;
        out = number;
        return true;
    }
    if (value.is_string()) {
        const auto number = ParseDouble(value.get_ref<const std::string&>());
        if (!number) return false;
        out = *number;
        return true;
    }
    return false;
}

bool ReadBool(const nlohmann::json& value, bool& out) {
    if (value.is_boolean()) {
        out = value.get<bool>();
        return true;
    }
    if (value.is_number_integer()) {  // signed and unsigned
        // An unsigned number past the signed range turns negative here and is refused, since only
        // 0 and 1 pass.
        const auto number = value.get<std::int64_t>();
        if (number != 0 && number != 1) return false;
        out = number == 1;
        return true;
    }
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (EqualsIgnoreCase(text, "true"))
            out = true;
        else if (EqualsIgnoreCase(text, "false"))
            out = false;
        else
            return false;
        return true;
    }
    return false;
}

TextValue ReadText(const nlohmann::json& value, std::string& out) {
    // 32 characters hold the longest result: 20 for a 64-bit integer with its sign and 24 for a
    // double in shortest form.
    char buffer[32];
    std::to_chars_result result{};
    switch (value.type()) {
        case nlohmann::json::value_t::string:
            out = value.get_ref<const std::string&>();
            return TextValue::Value;
        case nlohmann::json::value_t::null:
            return TextValue::Null;
        case nlohmann::json::value_t::number_integer:
            result = std::to_chars(buffer, buffer + sizeof buffer, value.get<std::int64_t>());
            break;
        case nlohmann::json::value_t::number_unsigned:
            result = std::to_chars(buffer, buffer + sizeof buffer, value.get<std::uint64_t>());
            break;
        case nlohmann::json::value_t::number_float: {
            const double number = value.get<double>();
            if (!std::isfinite(number)) return TextValue::Refused;
            // Shortest text that reads back as the same number: 2.5 -> "2.5", 5.0 -> "5".
            result = std::to_chars(buffer, buffer + sizeof buffer, number);
            break;
        }
        default:
            return TextValue::Refused;
    }
    if (result.ec != std::errc()) return TextValue::Refused;
    // to_chars writes no terminating zero, so the end comes from result.ptr.
    out.assign(buffer, result.ptr);
    return TextValue::Value;
}

void ReportWriteFailure(const char* what) {
    Log::Error(std::string("Json write failed: ") + what);
}

void SetError(std::string* error, std::string message) {
    // Callers may pass null when they do not want the message.
    if (error) *error = std::move(message);
}

}  // namespace Detail

}  // namespace Kelmir::Engine::Json
