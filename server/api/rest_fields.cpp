// Strict readers of request fields and the texts of answers.
#include <algorithm>
#include <cctype>
#include <ctime>

#include "server/api/rest_call.h"

namespace Kelmir::Server::RestFields {

namespace {
// JSON integers that fit int64; an unsigned value above its range would wrap if read as one.
bool IsInt64(const RestJson& value) {
    if (value.is_number_unsigned()) return value.get<uint64_t>() <= static_cast<uint64_t>(INT64_MAX);
    return value.is_number_integer();
}
}  // namespace

std::string TextField(const RestJson& body, const char* key) {
    auto it = body.find(key);
    if (it == body.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (IsInt64(*it)) return std::to_string(it->get<int64_t>());
    throw FieldError{key};
}

// Whole numbers only: 101.9 is not the id 101, and a fraction or an out-of-range value is
// refused before anything casts it.
int64_t IntField(const RestJson& body, const char* key) {
    auto it = body.find(key);
    if (it == body.end() || it->is_null()) return 0;
    if (IsInt64(*it)) return it->get<int64_t>();
    if (it->is_string()) {
        const std::string& text = it->get_ref<const std::string&>();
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

std::string DateText(int64_t ms) {
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

}  // namespace Kelmir::Server::RestFields
