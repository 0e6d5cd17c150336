// Numbers as the match screens print them: the shortest text that reads back as the same value,
// never in exponent form ("10", "12.5", "1000000").
// Thread safety: pure functions.
#pragma once
#include <string>

namespace Kelmir::Ludo::Gameplay::UI {

std::string FormatNumber(float value);

}  // namespace Kelmir::Ludo::Gameplay::UI
