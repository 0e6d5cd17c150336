#include "client/ui_toolkit/int_extension.h"

namespace Kelmir::Extensions {

std::string IntExtension::ConvertToOrdinal(int number, bool isSup) {
    // The remainder keeps the sign, so a negative number never ends in 1, 2 or 3 here.
    const int lastDigit = number % 10;
    const char* suffix = "th";
    if (number != 11 && number != 12 && number != 13) {
        if (lastDigit == 1)
            suffix = "st";
        else if (lastDigit == 2)
            suffix = "nd";
        else if (lastDigit == 3)
            suffix = "rd";
    }
    return std::to_string(number) + (isSup ? "<sup>" : "") + suffix;
}

}  // namespace Kelmir::Extensions
