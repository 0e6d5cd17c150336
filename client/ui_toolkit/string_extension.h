// StringExtension: text comparisons used across the client.
// Thread safety: stateless; any thread.
#pragma once

#include <string>
#include <string_view>

namespace Kelmir::Extensions {

class StringExtension {
public:
    // Both texts (UTF-8) lower-cased by the current locale's rules, then compared exactly.
    static bool EqualsIgnoreCase(std::string_view str, std::string_view str1);
    static std::string ToLower(std::string_view text);
};

}  // namespace Kelmir::Extensions
