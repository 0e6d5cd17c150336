// Shortest fixed-notation number texts.
#include "client/match_screens/number_text.h"

#include "common/amount_text.h"

namespace Kelmir::Ludo::Gameplay::UI {

std::string FormatNumber(float value) {
    return Amount::RupeesDisplayText(value);
}

}  // namespace Kelmir::Ludo::Gameplay::UI
