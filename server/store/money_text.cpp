#include "server/store/money_text.h"

#include <cstdio>
#include <cstdlib>

namespace Kelmir::Server {

std::string RupeeText(int64_t paise) {
    char text[32];
    const char* sign = paise < 0 ? "-" : "";
    long long whole = std::llabs(paise) / 100;
    long long rest = std::llabs(paise) % 100;
    if (rest == 0)
        std::snprintf(text, sizeof text, "%s%lld", sign, whole);
    else
        std::snprintf(text, sizeof text, "%s%lld.%02lld", sign, whole, rest);
    return text;
}

}  // namespace Kelmir::Server
