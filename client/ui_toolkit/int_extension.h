// IntExtension: numbers as English ordinals ("1st", "12th", "23<sup>rd").
// Thread safety: stateless; any thread.
#pragma once

#include <string>

namespace Kelmir::Extensions {

class IntExtension {
public:
    // The number followed by "st", "nd", "rd" or "th"; with isSup the suffix opens a rich-text
    // superscript ("<sup>rd"). Only 11, 12 and 13 themselves take "th" among the teens' endings
    // (111 is "111st"); negative numbers always take "th".
    static std::string ConvertToOrdinal(int number, bool isSup = false);
};

}  // namespace Kelmir::Extensions
