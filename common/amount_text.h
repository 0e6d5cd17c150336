// Amounts as text, the same on the client and the service. Money is integer paise; these are the
// two forms a rupee amount takes:
//   DisplayText  how the screens show it: whole rupees alone, otherwise only the decimals that
//                count ("85", "12.5", "0.05", "-12.5"); the game socket's entry fee carries it.
//   WireText     the REST fields' and the service's messages' form: whole rupees alone,
//                otherwise two decimals ("85", "12.50", "0.05", "-12.50").
// Thread safety: pure functions.
#pragma once

#include <cstdint>
#include <string>

namespace Kelmir::Amount {

// Paise as rupees, for the JSON fields that carry a number.
double Rupees(std::int64_t paise);

std::string DisplayText(std::int64_t paise);
std::string WireText(std::int64_t paise);

// A rupee amount the client received as a number, in the display form: the shortest text that
// reads back as the same value, never in exponent form ("10", "12.5", "1000000"); "0" for -0 and
// for a value that is not finite.
std::string RupeesDisplayText(float rupees);

}  // namespace Kelmir::Amount
