// Strict readers of request fields and the texts of answers.
#include <algorithm>
#include <cctype>
#include <ctime>

#include "server/core/rest_call.h"

namespace Kelmir::Server::RestFields {

// Reads single values from a JSON request body and turns stored values into answer texts.
// TextField and IntField treat an absent or null field as empty text or 0, so a caller cannot tell
// it from one sent that way. A value of the wrong kind throws FieldError with the key.
std::string TextField(const RestJson& body, const char* key) {
    auto it = body.find(key);
    if (it == body.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
    throw FieldError{key};
}

int64_t IntField(const RestJson& body, const char* key) {
    auto it = body.find(key);
    if (it == body.end() || it->is_null()) return 0;
    if (it->is_number_integer()) return it->get<int64_t>();
    // A fraction is cut toward zero: 12.9 reads as 12.
    if (it->is_number_float()) return static_cast<int64_t>(it->get<double>());
    if (it->is_string()) {
        const std::string& text = it->get_ref<const std::string&>();
        // At most 17 digits pass, so stoll cannot overflow; "-5" and " 7" throw.
        if (!text.empty() && text.size() < 18 && std::all_of(text.begin(), text.end(), ::isdigit))
            return std::stoll(text);
    }
    throw FieldError{key};
}

std::string Trimmed(std::string text) {
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    return text;
}

double Rupees(int64_t paise) {
    return static_cast<double>(paise) / 100.0;
}

// The text is in UTC and drops milliseconds: 1500 gives 1970-01-01 00:00:01.
std::string DateText(int64_t ms) {
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

}  // namespace Kelmir::Server::RestFields
