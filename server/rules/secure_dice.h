// The dice of real matches: values from OpenSSL's RAND_bytes, falling back to /dev/urandom, reduced
// to a range by rejection so no face is more likely than another.
// Thread safety: stateless; one instance may be shared by every match on any thread.
#pragma once

#include "server/rules/dice_source.h"

namespace Kelmir::Server::Rules {

class SecureDice final : public DiceSource {
public:
    std::optional<uint32_t> Uniform(uint32_t bound) override;
};

}  // namespace Kelmir::Server::Rules
