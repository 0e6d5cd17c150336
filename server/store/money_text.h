// Paise as the rupee text the service shows and sends: "85" for whole rupees, "12.50" otherwise.
#pragma once

#include <cstdint>
#include <string>

namespace Kelmir::Server {

std::string RupeeText(int64_t paise);

}  // namespace Kelmir::Server
